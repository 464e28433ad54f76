#include "tools/render/PendingFile.h"

#include "tools/render/InterruptCleanup.h"
#include "tools/render/RenderError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// A hidden name beside the target: the rename then stays within one file system. While an older
// one exists, a number follows ".partial" (".name.partial2.wav").
const juce::String partialMarker { ".partial" };

juce::String temporaryPrefix (const juce::File& target)
{
    return "." + target.getFileNameWithoutExtension() + partialMarker;
}

juce::File temporaryBeside (const juce::File& target)
{
    return target.getParentDirectory().getNonexistentChildFile (temporaryPrefix (target), target.getFileExtension(),
                                                                false);
}

bool isTemporaryOf (const juce::File& candidate, const juce::File& target)
{
    const auto name = candidate.getFileName();
    const auto prefix = temporaryPrefix (target);
    const auto extension = target.getFileExtension();

    if (! name.startsWith (prefix) || ! name.endsWith (extension)
        || name.length() < prefix.length() + extension.length())
        return false;

    const auto number = name.substring (prefix.length(), name.length() - extension.length());
    return number.isEmpty() || number.containsOnly ("0123456789");
}

// Only files last written before this run began: a render of the same target that is still
// writing keeps its file.
void removeStaleTemporaries (const juce::File& target, juce::Time runStart)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto& file = entry.getFile();
        if (isTemporaryOf (file, target) && ! file.isSymbolicLink() && file.getLastModificationTime() < runStart)
            file.deleteFile();
    }
}
}   // namespace

PendingFile::PendingFile (const juce::File& targetFile) : target (targetFile)
{
    removeStaleTemporaries (target, juce::Time::getCurrentTime());
    temporary = temporaryBeside (target);
    InterruptCleanup::removeOnInterrupt (temporary);
}

PendingFile::~PendingFile()
{
    if (! committed)
        temporary.deleteFile();

    InterruptCleanup::disarm();
}

void PendingFile::commit()
{
    // rename() replaces an existing target atomically, unlike deleting it first.
    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        throw RenderError (ExitCode::output,
                           "cannot write \"" + target.getFullPathName().toStdString() + "\": " + std::strerror (errno));
    committed = true;
    InterruptCleanup::disarm();
}
