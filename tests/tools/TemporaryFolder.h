#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

// A fresh folder for one test, removed with everything in it afterwards. Created under a unique
// name in one step, so tests running side by side in other processes never share one.
class TemporaryFolder
{
public:
    TemporaryFolder() : folder (createUniqueFolder()) {}

    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File file (const std::string& name) const { return folder.getChildFile (juce::String (name)); }
    std::string path (const std::string& name) const { return file (name).getFullPathName().toStdString(); }

    // Every name in the folder, hidden ones included: a leftover temporary file shows here.
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            found.insert (entry.getFile().getFileName().toStdString());
        return found;
    }

private:
    static juce::File createUniqueFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("render-test-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot create a folder like " + pattern);
        return juce::File (pattern);
    }

    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};
