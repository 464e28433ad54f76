#pragma once

#include <ostream>
#include <string>
#include <vector>

// The whole render command: reads the arguments after the program name, renders, prints the
// levels to `out` and any failure as one line starting with "render: " to `err`. Returns the
// exit status (see ExitCode). Expects the framework to be initialised by the caller.
int runRenderCommand (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                      bool errIsTerminal);
