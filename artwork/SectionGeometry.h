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
// erased, the knob face and, on the full panel, the centre x of the dial.
struct SectionPlace
{
    SectionId id;
    DesignRect column, window, titleBand, knob;
    int fullDialCentre;
};

// The panel's rectangles, this table's rows among them (one per section of the registry, in its
// order), made from artwork/PanelDesign.json.
#include "artwork/PanelDesign.h"

using design::sectionPlaces;

constexpr bool everySectionIsPlaced() noexcept
{
    for (size_t row = 0; row < sectionPlaces.size(); ++row)
        if (sectionPlaces[row].id != sectionTable[row].id || sectionPlaces[row].window.width <= 0)
            return false;
    return true;
}
static_assert (everySectionIsPlaced(), "sectionPlaces has a row for every section of the registry, in its order");

constexpr const SectionPlace& sectionPlace (SectionId id) noexcept
{
    return sectionPlaces[indexOf (id)];
}
