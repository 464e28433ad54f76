#pragma once

#include "processor/interface/SectionRegistry.h"

#include <array>

// A rectangle in the panel's 2048 x 683 design grid.
struct DesignRect
{
    int x, y, width, height;
};

// Where each section sits on the panel: the backdrop's column, the animated window (where the
// sprite sheet holds the section's artwork), the band where the backdrop's printed title was
// erased, the knob face and, on the full panel, the centre x of the dial. The scene scripts that
// render the pictures use the same numbers (artwork/scenes/design.py; a test compares them).
struct SectionPlace
{
    SectionId id;
    DesignRect column, window, titleBand, knob;
    int fullDialCentre;
};

// One row per section of the registry, in its order.
inline constexpr std::array<SectionPlace, numSections> sectionPlaces { {
    { SectionId::body,    { 365, 195, 229, 364 }, { 377, 233, 211, 170 }, { 385, 198, 188, 39 }, { 434, 402, 94, 94 }, 482 },
    { SectionId::tape,    { 605, 195, 276, 364 }, { 614, 246, 263, 165 }, { 631, 198, 224, 39 }, { 702, 419, 86, 86 }, 746 },
    { SectionId::sheen,   { 893, 195, 231, 364 }, { 900, 233, 222, 167 }, { 913, 198, 191, 39 }, { 963, 405, 92, 92 }, 1009 },
    { SectionId::attack,  { 1135, 195, 245, 364 }, { 1144, 234, 228, 163 }, { 1155, 198, 205, 39 }, { 1210, 403, 94, 94 }, 1257 },
    { SectionId::density, { 1390, 195, 245, 364 }, { 1399, 233, 231, 165 }, { 1410, 198, 205, 39 }, { 1468, 403, 94, 94 }, 1514 },
} };

constexpr bool everySectionIsPlaced() noexcept
{
    for (size_t row = 0; row < sectionPlaces.size(); ++row)
        if (sectionPlaces[row].id != sectionTable[row].id || sectionPlaces[row].window.width <= 0)
            return false;
    return true;
}
static_assert (everySectionIsPlaced(), "sectionPlaces has a row for every section of the registry, in its order");

constexpr const SectionPlace& sectionPlace (SectionId id) noexcept { return sectionPlaces[indexOf (id)]; }
