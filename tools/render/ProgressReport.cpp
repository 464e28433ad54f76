/*
 * Prints render progress, skipping updates that would repeat the last step shown.
 */
#include "tools/render/ProgressReport.h"

// A total of zero must stay hidden, as update divides by it. At 48000 Hz a log needs 2880000
// samples to report.
ProgressReport::ProgressReport (std::ostream& out, Style styleToUse, juce::int64 totalSamples, double sampleRate)
    : stream (out),
      style (styleToUse),
      shown (totalSamples > 0 && (style != Style::log || (double) totalSamples >= longRenderSeconds * sampleRate)),
      total (totalSamples)
{
}

void ProgressReport::update (juce::int64 samplesDone)
{
    if (! shown)
        return;

    const int percent = (int) (100 * std::min (samplesDone, total) / total);
    const int step = style == Style::log ? 10 : 1;

    // lastPercent starts at -1: in steps of 1 that lets 0% through, while in steps of 10 both give
    // 0, so a log starts at 10%.
    if (percent / step == lastPercent / step)
        return;

    lastPercent = percent;

    if (style == Style::terminal)
        stream << "\rrender: " << percent << "%" << std::flush;
    else
        stream << "render: " << percent << "%" << std::endl;
}

ProgressReport::~ProgressReport()
{
    if (shown && style == Style::terminal)
        stream << "\r              \r" << std::flush;
}
