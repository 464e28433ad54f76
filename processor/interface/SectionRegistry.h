#pragma once

// The colouring sections, one row each, and the products made of them. Apart from its sound
// (processor/sections/NAME.h and its place in ChainOrder.h), its place on the panel
// (artwork/SectionGeometry.h), its window (editor/windows/), its presets and its artwork, all a
// section is to the rest of the code base is written here: the parameter layout, the state's root
// names, the panel's dials and titles, the tools' product catalogue, the benchmarks and the build's
// products (cmake/Products.cmake reads the rows) follow it. Outside the tests and the documents,
// no other file lists the sections, counts them or names one, except where one product is picked
// on purpose as the example (the Tape product in the benchmarks, the scripts and the package's
// standalone program); docs/adding-a-section.md lists every place a new section is written.
//
// Plain constexpr data without the framework, so the processor, the artwork and the editor can
// all include it. Row order is the single-section products' variant index; hosts and saved
// projects see the ids, names and plug-in codes, which must never change.

#include <array>
#include <cstddef>
#include <cstdint>

// A section's row in sectionTable. A new section adds its name here and its row below, in the
// same place.
// cmake/Products.cmake reads this line and the table's rows as written.
// clang-format off
enum class SectionId : int { body, tape, sheen, attack, density };
// clang-format on

struct SectionInfo
{
    SectionId id;
    const char* displayName;   // the product and parameter name: "Tovrel Brannoch " + displayName
    const char* title;         // printed above the section's window and under its dial
    const char* amountId;
    const char* enabledId;
    float defaultAmount;
    int slot;                 // 1..numSections, the position in processing order
    const char* pluginCode;   // the product's plug-in code, which hosts store in projects
};

// cmake/Products.cmake reads the rows as written here, one to a line, to build the products.
// clang-format off
inline constexpr std::array sectionTable {
    SectionInfo { SectionId::body,    "Body",    "BODY",    "weight", "body_enabled",    0.0f, 1, "TBbd" },
    SectionInfo { SectionId::tape,    "Tape",    "TAPE",    "heat",   "tape_enabled",    0.0f, 3, "TBtp" },
    SectionInfo { SectionId::sheen,   "Sheen",   "SHEEN",   "air",    "sheen_enabled",   0.0f, 4, "TBsh" },
    SectionInfo { SectionId::attack,  "Attack",  "ATTACK",  "punch",  "attack_enabled",  0.0f, 5, "TBat" },
    SectionInfo { SectionId::density, "Density", "DENSITY", "ignite", "density_enabled", 0.0f, 2, "TBdn" },
};
// clang-format on

constexpr size_t numSections = sectionTable.size();

// The processing slots: the input gain, the sections in processing order (1..numSections), the
// output gain.
constexpr int inputSlot = 0;
constexpr int firstSectionSlot = 1;
constexpr int lastSectionSlot = (int) numSections;
constexpr int outputSlot = lastSectionSlot + 1;
constexpr int numSlots = outputSlot + 1;

// Each row's id is its index, so tables indexed by SectionId line up with this one.
constexpr bool rowsAreInIdOrder() noexcept
{
    for (size_t row = 0; row < sectionTable.size(); ++row)
        if ((size_t) sectionTable[row].id != row)
            return false;
    return true;
}
static_assert (rowsAreInIdOrder(), "sectionTable lists the sections in SectionId order");

constexpr const SectionInfo& sectionInfo (SectionId id) noexcept
{
    return sectionTable[(size_t) id];
}
constexpr size_t indexOf (SectionId id) noexcept
{
    return (size_t) id;
}

// The products: a single-section product's variant index is its section's row; the full chain,
// the Hexley Master, has a negative one.
constexpr int fullChainVariant = -1;
constexpr int variantOf (SectionId id) noexcept
{
    return (int) indexOf (id);
}

// The full chain's product, which no row holds (cmake/Products.cmake reads these two lines too).
inline constexpr const char* fullChainDisplayName = "Hexley Master";
inline constexpr const char* fullChainPluginCode = "TBhm";

// The single-section product that is also a standalone program.
constexpr SectionId standaloneSection = SectionId::tape;

// The products' variant indices by name, for tables that list products.
namespace productVariants
{
constexpr int body = variantOf (SectionId::body);
constexpr int tape = variantOf (SectionId::tape);
constexpr int sheen = variantOf (SectionId::sheen);
constexpr int attack = variantOf (SectionId::attack);
constexpr int density = variantOf (SectionId::density);
constexpr int master = fullChainVariant;
}   // namespace productVariants

// The section in a processing slot (firstSectionSlot..lastSectionSlot).
constexpr const SectionInfo& sectionInSlot (int slot) noexcept
{
    size_t found = 0;
    for (size_t row = 0; row < sectionTable.size(); ++row)
        if (sectionTable[row].slot == slot)
            found = row;
    return sectionTable[found];
}

// Every section slot holds exactly one section.
constexpr bool slotsAreAPermutation() noexcept
{
    for (int slot = firstSectionSlot; slot <= lastSectionSlot; ++slot)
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
