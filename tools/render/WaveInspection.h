#pragma once

#include "tools/render/HeaderFields.h"
#include "tools/render/HeldAudio.h"

#include <optional>

// What a RIFF, RF64 or BW64 WAVE file's data chunk promises and holds: the chunk's declared size,
// and that size cut to the bytes the file really has. Empty if the file is no WAVE file; throws
// UnreadableAudioFile if its headers are cut off, declare no channels, or put the data before the
// format (which the framework's reader reads as empty).
std::optional<HeldAudio> inspectWaveFile (HeaderFields& file);
