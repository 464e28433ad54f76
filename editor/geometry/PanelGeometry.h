#pragma once

#include "artwork/ArtworkGeometry.h"
#include "processor/interface/SectionRegistry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the panel's own elements lie, in the artwork's 2048 x 683 design grid. The rectangles are
// the panel's design (artwork/PanelDesign.json, made into constants in namespace design); the
// sections' titles come from the section registry; the backdrop's columns, windows, label bands
// and the reels are the artwork's tables (artwork/ArtworkGeometry.h).
namespace panel
{
using Rect = juce::Rectangle<int>;

// The dials in panel order: INPUT, OUTPUT, then the sections in table order.
constexpr int numDials = 2 + (int) numSections;
constexpr int inputDial = 0;
constexpr int outputDial = 1;
constexpr int dialIndexOf (SectionId id) noexcept
{
    return 2 + (int) indexOf (id);
}

inline const Rect inputKnob = toRectangle (design::inputKnob);
inline const Rect outputKnob = toRectangle (design::outputKnob);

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
inline const Rect inputDialBounds = toRectangle (design::inputDial);
inline const Rect outputDialBounds = toRectangle (design::outputDial);

// Single-section panel: the dial spans from just above its knob to this design y.
constexpr int singleDialBottom = 556;

inline const Rect limiterSwitchBounds = toRectangle (design::limiterSwitch);
inline const std::array<Rect, 2> faderBounds { { toRectangle (design::faders[0]), toRectangle (design::faders[1]) } };
inline const Rect meterArea = toRectangle (design::meter);
inline const Rect limiterArea = toRectangle (design::limiterPanel);

inline const Rect thresholdLabel = toRectangle (design::thresholdLabel);
inline const Rect releaseLabel = toRectangle (design::releaseLabel);
inline const Rect makerBadge = toRectangle (design::badge);
inline const Rect badgeLogo = toRectangle (design::badgeLogo);
inline const Rect badgeText = toRectangle (design::badgeText);
inline const Rect badgeLed = toRectangle (design::badgeLamp);
inline const Rect inputLed = toRectangle (design::inputLamp);
inline const Rect cardClipArea = toRectangle (design::cardClip);
inline const Rect card = toRectangle (design::card);

constexpr int meterSegments = 14;
}   // namespace panel
