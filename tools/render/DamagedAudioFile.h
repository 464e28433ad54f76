#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <string>

// Headers that cannot be trusted. The message says what is wrong and is completed by the caller
// with the file's name.
class DamagedAudioFile : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    static DamagedAudioFile endsInsideHeader (juce::int64 fileSize)
    {
        return DamagedAudioFile ("truncated: the file ends inside its header, after " + std::to_string (fileSize)
                                 + " bytes");
    }
};
