#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// Progress of a render on the error stream, so it never mixes with the printed levels. On a
// terminal one line is rewritten in place; elsewhere (a log) only long renders report, a line
// every tenth of the way. For a program that reads it (an album's renders), a line per percent.
class ProgressReport
{
public:
    static constexpr double longRenderSeconds = 60.0;

    enum class Style
    {
        terminal,
        log,
        linePerPercent
    };

    static Style styleFor (bool streamIsTerminal) { return streamIsTerminal ? Style::terminal : Style::log; }

    ProgressReport (std::ostream& stream, Style style, juce::int64 totalSamples, double sampleRate);

    // Clears the terminal line, also when a render fails, so that the error reads cleanly.
    ~ProgressReport();

    void update (juce::int64 samplesDone);

private:
    std::ostream& stream;
    const Style style;
    const bool shown;
    const juce::int64 total;
    int lastPercent = -1;
};
