// The window of each section, one row per section of the registry.
#include "editor/windows/AttackWindow.h"
#include "editor/windows/BodyWindow.h"
#include "editor/windows/DensityWindow.h"
#include "editor/windows/SheenWindow.h"
#include "editor/windows/TapeWindow.h"

namespace
{
// Pairs each section with a function that makes its window, and creates a window by looking up the
// section's row. The lookup goes by position and not by searching for the id, so the rows must
// follow the registry's order, which is checked at compile time.
struct WindowRow
{
    SectionId id;
    std::unique_ptr<SectionWindow> (*make)();
};

// Every instance has the same function type whatever its Window, so its address fits the table.
template <class Window>
std::unique_ptr<SectionWindow> make()
{
    return std::make_unique<Window>();
}

constexpr std::array<WindowRow, numSections> windowTable { {
    { SectionId::body, &make<BodyWindow> },
    { SectionId::tape, &make<TapeWindow> },
    { SectionId::sheen, &make<SheenWindow> },
    { SectionId::attack, &make<AttackWindow> },
    { SectionId::density, &make<DensityWindow> },
} };

// Swapping the tape and sheen rows, for instance, stops the build at row 1 instead of giving each
// section the other's window.
constexpr bool everySectionHasAWindow() noexcept
{
    for (size_t row = 0; row < windowTable.size(); ++row)
        if (windowTable[row].id != sectionTable[row].id)
            return false;
    return true;
}
static_assert (everySectionHasAWindow(), "windowTable has a row for every section of the registry, in its order");
}   // namespace

std::unique_ptr<SectionWindow> makeSectionWindow (SectionId id)
{
    return windowTable[indexOf (id)].make();
}
