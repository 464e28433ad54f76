// The panel's rectangles are written once, in artwork/PanelDesign.json: the build makes the C++
// constants from it and the scene scripts read it (artwork/scenes/design.py). Where either side
// drifts from the file, a window shows the wrong part of the sheet or a title sits on its frame.
#include "artwork/ArtworkGeometry.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

namespace
{
juce::String fileText (const char* path)
{
    return juce::File (path).loadFileAsString();
}

std::vector<int> asTuple (const juce::var& json)
{
    std::vector<int> values;
    if (const auto* array = json.getArray())
        for (const auto& value : *array)
            values.push_back ((int) value);
    return values;
}

std::vector<int> asTuple (DesignRect r)
{
    return { r.x, r.y, r.width, r.height };
}
std::vector<int> asTuple (juce::Rectangle<int> r)
{
    return { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
}

class PanelDesign : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (design.isObject()) << TOVREL_PANEL_DESIGN; }

    const juce::var design = juce::JSON::parse (fileText (TOVREL_PANEL_DESIGN));
};
}   // namespace

TEST_F (PanelDesign, SectionRowsFollowTheRegistryWithItsTitles)
{
    const auto* sections = design["sections"].getArray();
    ASSERT_NE (sections, nullptr);
    ASSERT_EQ ((size_t) sections->size(), numSections);

    for (size_t row = 0; row < numSections; ++row)
    {
        const auto& json = sections->getReference ((int) row);
        const auto& place = sectionPlaces[row];
        SCOPED_TRACE (sectionTable[row].title);
        // The scenes print these titles; the panel erases them and draws the registry's.
        EXPECT_EQ (json["title"].toString(), juce::String (sectionTable[row].title));
        EXPECT_EQ (asTuple (json["column"]), asTuple (place.column));
        EXPECT_EQ (asTuple (json["window"]), asTuple (place.window));
        EXPECT_EQ (asTuple (json["title_band"]), asTuple (place.titleBand));
        EXPECT_EQ (asTuple (json["knob"]), asTuple (place.knob));
        EXPECT_EQ ((int) json["full_dial_centre"], place.fullDialCentre);
    }
}

TEST_F (PanelDesign, TheArtworksTablesAreTheFilesRectangles)
{
    EXPECT_EQ (asTuple (design["design_size"]), (std::vector<int> { designWidth, designHeight }));
    const auto& lists = design["rect_lists"];
    for (size_t i = 0; i < reelRects.size(); ++i)
        EXPECT_EQ (asTuple (lists["reels"][(int) i]), asTuple (reelRects[i]));
    EXPECT_EQ (asTuple (lists["fader_caps"][0]), asTuple (faderCapRect));
    EXPECT_EQ (asTuple (design["rects"]["threshold_band"]), asTuple (labelBands[(size_t) thresholdLabelBand]));
    EXPECT_EQ (asTuple (design["rects"]["card_area"]), asTuple (labelBands[(size_t) cardLabelBand]));
}

// A rectangle written into the script again would be a second copy to drift from the file.
TEST (DesignScript, TakesEveryRectangleFromTheDesignFile)
{
    const auto script = fileText (TOVREL_DESIGN_SCRIPT).toStdString();
    ASSERT_FALSE (script.empty()) << TOVREL_DESIGN_SCRIPT;
    const std::regex rectangle (R"(\(\s*\d+\s*,\s*\d+\s*,\s*\d+\s*,\s*\d+\s*\))");
    std::smatch found;
    EXPECT_FALSE (std::regex_search (script, found, rectangle)) << found.str();
    EXPECT_NE (script.find ("PanelDesign.json"), std::string::npos);
}
