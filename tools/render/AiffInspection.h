#pragma once

#include "tools/render/HeaderFields.h"
#include "tools/render/HeldAudio.h"

#include <optional>

// What an AIFF or AIFF-C file promises (the common chunk's frame count) and holds (the whole
// frames of the sound data chunk that the file really has, no more than promised). Chunks may
// come in any order. Empty if the file is no AIFF file; throws UnreadableAudioFile if its headers
// are cut off or declare no channels, or its data is compressed.
std::optional<HeldAudio> inspectAiffFile (HeaderFields& file);
