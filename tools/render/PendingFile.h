#pragma once

#include <juce_core/juce_core.h>

// A file written under a temporary name in its target's folder and renamed onto the target only
// once complete, so the target never holds a partial file. Unless committed, the temporary file
// is removed when this object goes, or when SIGINT or SIGTERM stops the program. Temporary files
// of the same target left by an earlier run that was killed outright are removed on creation.
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);
    ~PendingFile();

    const juce::File& temporaryFile() const noexcept { return temporary; }

    // Replaces the target with the temporary file in one rename; throws RenderError (output).
    void commit();

private:
    juce::File target;
    juce::File temporary;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE (PendingFile)
};
