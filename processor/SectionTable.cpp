/*
 * Holds the section rows in product order and finds one by its processing slot.
 */
#include "processor/SectionTable.h"

#include <stdexcept>

const std::array<SectionInfo, 5> sectionTable { {
    { "Body",    "weight", "body_enabled",    1 },
    { "Tape",    "heat",   "tape_enabled",    3 },
    { "Sheen",   "air",    "sheen_enabled",   4 },
    { "Attack",  "punch",  "attack_enabled",  5 },
    { "Density", "ignite", "density_enabled", 2 },
} };

const SectionInfo& sectionInSlot (int slot)
{
    // Rows are not in slot order: slot 2 is the last row. Slots 0 and 6 throw.
    for (const auto& row : sectionTable)
        if (row.slot == slot)
            return row;

    throw std::out_of_range ("no section in that slot");
}
