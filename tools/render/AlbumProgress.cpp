/*
 * Keeps a single progress line on a terminal by rewriting it after a carriage return, and writes
 * plain lines to other streams. What stands on the terminal is remembered in shownLine, which show
 * compares and pads against and clear blanks out. Off a terminal shownLine stays empty, so clear
 * does nothing there.
 */
#include "tools/render/AlbumProgress.h"

namespace
{
// Wider lines would wrap, and "\r" returns only to the start of the last row.
constexpr size_t terminalLineWidth = 79;
}   // namespace

AlbumProgress::AlbumProgress (std::ostream& out, bool streamIsTerminal, int files)
    : stream (out), onTerminal (streamIsTerminal), numFiles (files)
{
}

AlbumProgress::~AlbumProgress()
{
    clear();
}

void AlbumProgress::show (int filesDone, const std::vector<RunningFile>& running)
{
    if (! onTerminal)
        return;

    std::string line = "render: " + std::to_string (filesDone) + " of " + std::to_string (numFiles) + " files done";
    for (const auto& file : running)
        line += ", " + file.name + " " + std::to_string (file.percent) + "%";

    // Keeps 76 characters and adds three dots, 79 in all.
    if (line.size() > terminalLineWidth)
        line = line.substr (0, terminalLineWidth - 3) + "...";

    if (line == shownLine)
        return;

    // Overwritten in place; spaces cover what a longer line left.
    const auto leftOver = shownLine.size() > line.size() ? shownLine.size() - line.size() : 0;
    stream << "\r" << line << std::string (leftOver, ' ') << std::flush;
    shownLine = line;
}

void AlbumProgress::clear()
{
    if (shownLine.empty())
        return;

    // The second return leaves the cursor in the first column, where the next report begins.
    stream << "\r" << std::string (shownLine.size(), ' ') << "\r" << std::flush;
    shownLine.clear();
}

void AlbumProgress::fileDone (int filesDone)
{
    if (! onTerminal)
        stream << "render: " << filesDone << " of " << numFiles << " files done" << std::endl;
}
