#include "tools/render/PendingFile.h"

#include "tools/render/RenderError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// A hidden name beside the target: the rename then stays within one file system.
juce::File temporaryBeside (const juce::File& target)
{
    return target.getParentDirectory().getNonexistentChildFile ("." + target.getFileNameWithoutExtension() + ".partial",
                                                               target.getFileExtension(), false);
}
} // namespace

PendingFile::PendingFile (const juce::File& targetFile)
    : target (targetFile), temporary (temporaryBeside (targetFile))
{
}

PendingFile::~PendingFile()
{
    if (! committed)
        temporary.deleteFile();
}

void PendingFile::commit()
{
    // rename() replaces an existing target atomically, unlike deleting it first.
    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        throw RenderError (ExitCode::output, "cannot write \"" + target.getFullPathName().toStdString()
                                                 + "\": " + std::strerror (errno));
    committed = true;
}
