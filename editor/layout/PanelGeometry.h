#pragma once

#include "artwork/ArtworkGeometry.h"
#include "processor/interface/SectionRegistry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the panel's own elements lie, in the artwork's 2048 x 683 design grid. The sections'
// knobs, dial centres and titles come from the section registry; the backdrop's columns, windows,
// label bands and the Tape reels are the artwork's tables (artwork/ArtworkGeometry.h).
namespace panel
{
using Rect = juce::Rectangle<int>;

// The dials in panel order: INPUT, OUTPUT, then the sections in table order.
constexpr int numDials = 2 + (int) numSections;
constexpr int inputDial = 0;
constexpr int outputDial = 1;
constexpr int dialIndexOf (SectionId id) noexcept { return 2 + (int) indexOf (id); }

inline const Rect inputKnob { 104, 481, 68, 68 };
inline const Rect outputKnob { 240, 481, 68, 68 };

// The knob face of each dial, in panel order.
inline const std::array<Rect, numDials> knobAreas = []
{
    std::array<Rect, numDials> areas;
    areas[inputDial] = inputKnob;
    areas[outputDial] = outputKnob;
    for (const auto& row : sectionTable)
        areas[(size_t) dialIndexOf (row.id)] = toRectangle (sectionPlace (row.id).knob);
    return areas;
}();

inline const std::array<const char*, numDials> dialNames = []
{
    std::array<const char*, numDials> names {};
    names[inputDial] = "INPUT";
    names[outputDial] = "OUTPUT";
    for (const auto& row : sectionTable)
        names[(size_t) dialIndexOf (row.id)] = row.title;
    return names;
}();

// Full panel: the rows the section dials share (each centred on its row's fullDialCentre).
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

constexpr int meterSegments = 14;
}
