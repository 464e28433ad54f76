#include "tools/render/ProgressReport.h"

ProgressReport::ProgressReport (std::ostream& out, bool streamIsTerminal, juce::int64 totalSamples, double sampleRate)
    : stream (out),
      onTerminal (streamIsTerminal),
      shown (totalSamples > 0 && (streamIsTerminal || (double) totalSamples >= longRenderSeconds * sampleRate)),
      total (totalSamples)
{
}

void ProgressReport::update (juce::int64 samplesDone)
{
    if (! shown)
        return;

    const int percent = (int) (100 * std::min (samplesDone, total) / total);
    const int step = onTerminal ? 1 : 10;

    if (percent / step == lastPercent / step)
        return;

    lastPercent = percent;

    if (onTerminal)
        stream << "\rrender: " << percent << "%" << std::flush;
    else
        stream << "render: " << percent << "%" << std::endl;
}

ProgressReport::~ProgressReport()
{
    if (shown && onTerminal)
        stream << "\r              \r" << std::flush;
}
