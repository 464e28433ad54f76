#pragma once

#include <ostream>
#include <string>
#include <vector>

// Progress of an album on the error stream. On a terminal one line is rewritten in place: the
// files done and each running file's percentage; reports printed meanwhile clear it first and it
// is drawn again after them. Elsewhere (a log) a plain line each time a file is done.
class AlbumProgress
{
public:
    struct RunningFile
    {
        std::string name;
        int percent = 0;
    };

    AlbumProgress (std::ostream& stream, bool streamIsTerminal, int numFiles);
    ~AlbumProgress();

    // Redraws the terminal line if anything changed; nothing elsewhere.
    void show (int filesDone, const std::vector<RunningFile>& running);

    // Clears the terminal line before a report is printed.
    void clear();

    // One file is done; the plain line elsewhere.
    void fileDone (int filesDone);

private:
    std::ostream& stream;
    const bool onTerminal;
    const int numFiles;
    std::string shownLine;
};
