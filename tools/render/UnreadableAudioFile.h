#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <string>

// Headers that cannot be trusted, or a layout the renderer cannot read. The message says what is
// wrong and is completed by the caller with the file's name.
class UnreadableAudioFile : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    static UnreadableAudioFile endsInsideHeader (juce::int64 fileSize)
    {
        return UnreadableAudioFile ("truncated: the file ends inside its header, after " + std::to_string (fileSize)
                                    + " bytes");
    }
};
