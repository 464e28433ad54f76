#pragma once

// The five colouring sections, one row each: everything the rest of the code base needs to know
// about a section apart from its sound (processor/sections/) and its window's drawing
// (editor/windows/). The parameter layout, the chain's order, the state's root names, the
// panel's dials, titles and windows, the renderer's catalogue, the benchmarks and the tests all
// read it, so no name, id, number or place of a section is written anywhere else.
//
// Plain constexpr data without the framework, so the processor, the artwork and the editor can
// all include it. Row order is the single-section products' variant index; hosts and saved
// projects see the ids and names, which must never change.

#include <array>
#include <cstddef>
#include <cstdint>

enum class SectionId : int { body, tape, sheen, attack, density };

constexpr size_t numSections = 5;

// The input gain runs before the sections and the output gain after them.
constexpr int inputSlot = 0;
constexpr int outputSlot = 6;
constexpr int numSlots = 7;

// A rectangle in the panel's 2048 x 683 design grid.
struct DesignRect
{
    int x, y, width, height;
};

struct SectionInfo
{
    SectionId id;
    const char* displayName;   // the product and parameter name: "Tovrel Brannoch " + displayName
    const char* title;         // printed above the section's window and under its dial
    const char* amountId;
    const char* enabledId;
    float defaultAmount;
    int slot;                  // 1..5, the position in processing order

    // On the panel: the backdrop's column, the animated window (where the sprite sheet holds the
    // section's artwork), the band where the backdrop's printed title was erased, the knob face
    // and, on the full panel, the centre x of the dial.
    DesignRect column, window, titleBand, knob;
    int fullDialCentre;
};

inline constexpr std::array<SectionInfo, numSections> sectionTable { {
    { SectionId::body,    "Body",    "BODY",    "weight", "body_enabled",    0.0f, 1,
      { 365, 195, 229, 364 }, { 377, 233, 211, 170 }, { 385, 198, 188, 39 }, { 434, 402, 94, 94 }, 482 },
    { SectionId::tape,    "Tape",    "TAPE",    "heat",   "tape_enabled",    0.0f, 3,
      { 605, 195, 276, 364 }, { 614, 246, 263, 165 }, { 631, 198, 224, 39 }, { 702, 419, 86, 86 }, 746 },
    { SectionId::sheen,   "Sheen",   "SHEEN",   "air",    "sheen_enabled",   0.0f, 4,
      { 893, 195, 231, 364 }, { 900, 233, 222, 167 }, { 913, 198, 191, 39 }, { 963, 405, 92, 92 }, 1009 },
    { SectionId::attack,  "Attack",  "ATTACK",  "punch",  "attack_enabled",  0.0f, 5,
      { 1135, 195, 245, 364 }, { 1144, 234, 228, 163 }, { 1155, 198, 205, 39 }, { 1210, 403, 94, 94 }, 1257 },
    { SectionId::density, "Density", "DENSITY", "ignite", "density_enabled", 0.0f, 2,
      { 1390, 195, 245, 364 }, { 1399, 233, 231, 165 }, { 1410, 198, 205, 39 }, { 1468, 403, 94, 94 }, 1514 },
} };

constexpr const SectionInfo& sectionInfo (SectionId id) noexcept { return sectionTable[(size_t) id]; }
constexpr size_t indexOf (SectionId id) noexcept { return (size_t) id; }

// The products: a single-section product's variant index is its section's row; the full chain,
// the Hexley Master, has a negative one.
constexpr int fullChainVariant = -1;
constexpr int variantOf (SectionId id) noexcept { return (int) indexOf (id); }

// The products' variant indices by name, for tables that list products.
namespace productVariants
{
constexpr int body = variantOf (SectionId::body);
constexpr int tape = variantOf (SectionId::tape);
constexpr int sheen = variantOf (SectionId::sheen);
constexpr int attack = variantOf (SectionId::attack);
constexpr int density = variantOf (SectionId::density);
constexpr int master = fullChainVariant;
} // namespace productVariants

// The section in a processing slot (1..5).
constexpr const SectionInfo& sectionInSlot (int slot) noexcept
{
    size_t found = 0;
    for (size_t row = 0; row < sectionTable.size(); ++row)
        if (sectionTable[row].slot == slot)
            found = row;
    return sectionTable[found];
}

// Every slot from 1 to 5 holds exactly one section.
constexpr bool slotsAreAPermutation() noexcept
{
    for (int slot = 1; slot <= (int) numSections; ++slot)
    {
        int holders = 0;
        for (const auto& row : sectionTable)
            holders += row.slot == slot ? 1 : 0;
        if (holders != 1)
            return false;
    }
    return true;
}
static_assert (slotsAreAPermutation(), "each processing slot holds one section");
