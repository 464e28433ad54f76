#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the panel's own elements lie, in the artwork's 2048 x 683 design grid. The backdrop's
// columns, section windows and label bands are the artwork's tables (artwork/ArtworkGeometry.h).
namespace panel
{
using Rect = juce::Rectangle<int>;

// The knob face of each dial: INPUT, OUTPUT, then the sections in table order.
inline const std::array<Rect, 7> knobAreas { {
    { 104, 481, 68, 68 },
    { 240, 481, 68, 68 },
    { 434, 402, 94, 94 },
    { 702, 419, 86, 86 },
    { 963, 405, 92, 92 },
    { 1210, 403, 94, 94 },
    { 1468, 403, 94, 94 },
} };

// Full panel: the centre x of each section dial, and the rows they share.
inline const std::array<int, 5> sectionDialCentres { 482, 746, 1009, 1257, 1514 };
constexpr int sectionDialTop = 402, sectionDialWidth = 158, sectionDialHeight = 151;
inline const Rect inputDialBounds { 94, 446, 88, 105 };
inline const Rect outputDialBounds { 230, 446, 88, 105 };

// Single-section panel: the dial spans from just above its knob to this design y.
constexpr int singleDialBottom = 556;

inline const Rect limiterSwitchBounds { 1891, 203, 60, 30 };
inline const std::array<Rect, 2> faderBounds { { { 1674, 285, 89, 253 }, { 1785, 285, 88, 253 } } };
inline const Rect meterArea { 1893, 253, 61, 281 };
inline const Rect limiterArea { 1662, 196, 302, 362 };

inline const Rect thresholdLabel { 1666, 250, 109, 31 };
inline const Rect releaseLabel { 1787, 250, 92, 31 };
inline const Rect makerBadge { 1447, 580, 136, 30 };
inline const Rect badgeLogo { 1467, 586, 19, 18 };
inline const Rect badgeText { 1490, 583, 72, 24 };
inline const Rect badgeLed { 1561, 587, 16, 16 };
inline const Rect inputLed { 187, 543, 39, 38 };
inline const Rect cardClipArea { 115, 163, 185, 216 };
inline const Rect card { 146, 190, 125, 175 };

// Tape window: the two reels and the two lamps.
inline const std::array<Rect, 2> tapeReels { { { 617, 249, 125, 125 }, { 748, 249, 125, 125 } } };
inline const std::array<Rect, 2> tapeLamps { { { 634, 377, 36, 36 }, { 823, 377, 36, 36 } } };

// The section titles, written where the backdrop's printed ones were erased.
inline const std::array<const char*, 5> sectionTitles { "BODY", "TAPE", "SHEEN", "ATTACK", "DENSITY" };
inline const std::array<const char*, 7> dialNames { "INPUT", "OUTPUT", "BODY", "TAPE", "SHEEN", "ATTACK", "DENSITY" };

constexpr int meterSegments = 14;
}
