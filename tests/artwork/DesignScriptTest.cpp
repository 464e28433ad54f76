// The scene scripts draw the backdrop and the sprite sheet from their own copy of the panel's
// geometry (artwork/scenes/design.py). The panel cuts, erases and places by the C++ tables; where
// the two differ, a window shows the wrong part of the sheet or a title sits on its frame.
#include "artwork/ArtworkGeometry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string designScript()
{
    std::ifstream file (TOVREL_DESIGN_SCRIPT);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text of `NAME = [...]` from its opening bracket to the matching closing one.
std::string listText (const std::string& script, const std::string& name)
{
    const auto start = script.find ("\n" + name + " = [");
    if (start == std::string::npos)
        return {};
    const auto open = script.find ('[', start);
    int depth = 0;
    for (auto i = open; i < script.size(); ++i)
    {
        depth += script[i] == '[' ? 1 : script[i] == ']' ? -1 : 0;
        if (depth == 0)
            return script.substr (open, i - open + 1);
    }
    return {};
}

// Each parenthesised group of a list as its whole numbers: [(1, 2), (3, 4)] -> {{1, 2}, {3, 4}}.
std::vector<std::vector<int>> tuplesOf (const std::string& script, const std::string& name)
{
    std::vector<std::vector<int>> tuples;
    const auto text = listText (script, name);
    const std::regex group (R"(\(([^()]*)\))"), number (R"(-?\d+)");
    for (std::sregex_iterator g (text.begin(), text.end(), group), end; g != end; ++g)
    {
        const auto inside = (*g)[1].str();
        std::vector<int> values;
        for (std::sregex_iterator n (inside.begin(), inside.end(), number); n != end; ++n)
            values.push_back (std::stoi (n->str()));
        tuples.push_back (values);
    }
    return tuples;
}

std::vector<std::string> stringsOf (const std::string& script, const std::string& name)
{
    std::vector<std::string> strings;
    const auto text = listText (script, name);
    const std::regex quoted (R"rx("([^"]*)")rx");
    for (std::sregex_iterator s (text.begin(), text.end(), quoted), end; s != end; ++s)
        strings.push_back ((*s)[1].str());
    return strings;
}

std::vector<int> asTuple (DesignRect r)
{
    return { r.x, r.y, r.width, r.height };
}

std::vector<int> asTuple (juce::Rectangle<int> r)
{
    return { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
}
} // namespace

TEST (DesignScript, HoldsTheSectionGeometryOfThePanel)
{
    const auto script = designScript();
    ASSERT_FALSE (script.empty()) << TOVREL_DESIGN_SCRIPT;

    const auto titles = stringsOf (script, "SECTIONS");
    const auto columns = tuplesOf (script, "SECTION_COLUMNS");
    const auto windows = tuplesOf (script, "SECTION_WINDOWS");
    const auto bands = tuplesOf (script, "TITLE_BANDS");
    const auto knobs = tuplesOf (script, "KNOBS");   // INPUT, OUTPUT, then the sections
    ASSERT_EQ (titles.size(), numSections);
    ASSERT_EQ (columns.size(), numSections);
    ASSERT_EQ (windows.size(), numSections);
    ASSERT_EQ (bands.size(), numSections);
    ASSERT_EQ (knobs.size(), numSections + 2);

    std::smatch columnSpan;
    ASSERT_TRUE (std::regex_search (script, columnSpan, std::regex (R"(COLUMN_TOP, COLUMN_HEIGHT = (\d+), (\d+))")));

    for (size_t row = 0; row < numSections; ++row)
    {
        const auto& place = sectionPlaces[row];
        SCOPED_TRACE (sectionTable[row].title);
        EXPECT_EQ (titles[row], sectionTable[row].title);
        EXPECT_EQ (columns[row], (std::vector<int> { place.column.x, place.column.width }));
        EXPECT_EQ (std::stoi (columnSpan[1].str()), place.column.y);
        EXPECT_EQ (std::stoi (columnSpan[2].str()), place.column.height);
        EXPECT_EQ (windows[row], asTuple (place.window));
        EXPECT_EQ (bands[row], asTuple (place.titleBand));
        EXPECT_EQ (knobs[row + 2], asTuple (place.knob));
    }

    const auto reels = tuplesOf (script, "REELS");
    ASSERT_EQ (reels.size(), reelRects.size());
    for (size_t i = 0; i < reels.size(); ++i)
        EXPECT_EQ (reels[i], asTuple (reelRects[i]));
}
