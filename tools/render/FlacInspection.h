#pragma once

#include "tools/render/HeaderFields.h"
#include "tools/render/HeldAudio.h"

#include <optional>

// What a FLAC file promises (its stream information's length; when that is unknown, what
// decodes) and holds (the sample frames that decode, found by decoding all of it: FLAC frames
// carry no sizes, so only the decoder can tell where the audio really ends). Empty if the file is
// no FLAC file; throws UnreadableAudioFile if its header is cut off or a frame fails to decode
// before the end.
std::optional<HeldAudio> inspectFlacFile (const juce::File& file, HeaderFields& fields);
