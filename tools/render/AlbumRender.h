#pragma once

#include "tools/render/RenderOptions.h"

#include <ostream>

// The album form: renders every input into the output folder under its own file name, up to
// options.jobs at a time, each by a child process running this program's one-file form with the
// same product and settings. A file that fails does not stop the others. Each file's result is
// printed as it ends (levels to `out`, its messages to `err`), then a summary. Returns 0 if every
// file was rendered, else the exit status of the first file, in the order given, that failed.
// Throws RenderError for what fails the whole album before a file starts: an unknown product or
// parameter, two inputs with the same name, an output folder that is a file.
int renderAlbum (const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal);
