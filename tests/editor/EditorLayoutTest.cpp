/*
 * Pins the editor's geometry to whole-pixel tables, for the single-section panel and for the full
 * one. Each test builds a panel, resizes it where needed and reads back the bounds of the
 * controls, windows and images. The tables are written out for each size instead of being scaled
 * from one another, because rounding makes the sizes differ by a pixel here and there. Two further
 * tests check the rounding rule itself and that controls follow their parameters.
 */
#include "EditorFixture.h"

#include "editor/layout/FullPanel.h"
#include "editor/painting/PanelFonts.h"

#include <iterator>

using Rect = juce::Rectangle<int>;

namespace
{
// The rectangles serve as sizes with their origin at zero, so the initial one can be compared
// directly with the editor's local bounds.
struct SizeRules
{
    int variant;
    Rect initial, minimum, maximum;
    double aspect;
    int children;   // controls in the layout
};

// Heights follow from width and aspect: the full panel's minimum is 820 / 3 = 273.3, kept as 273.
// Its ten controls are seven dials, the limiter switch and two faders.
const SizeRules sizeRules[] = {
    { tapeVariant, { 0, 0, 330, 440 }, { 0, 0, 240, 320 }, { 0, 0, 660, 880 }, 0.75, 1 },
    { 0, { 0, 0, 330, 440 }, { 0, 0, 240, 320 }, { 0, 0, 660, 880 }, 0.75, 1 },
    { 4, { 0, 0, 330, 440 }, { 0, 0, 240, 320 }, { 0, 0, 660, 880 }, 0.75, 1 },
    { fullVariant, { 0, 0, 1200, 400 }, { 0, 0, 820, 273 }, { 0, 0, 1920, 640 }, 3.0, 10 },
};

// Counts direct children of the layout only and leaves out hidden ones.
int visibleControls (HexleyEditor& editor)
{
    int count = 0;
    for (auto* child : editor.getLayout().getChildren())
        if (child->isVisible())
            ++count;
    return count;
}
}   // namespace

TEST (EditorLayout, SizesLimitsAndAspectOfEachLayout)
{
    for (const auto& rules : sizeRules)
    {
        SCOPED_TRACE (rules.variant);
        PanelUnderTest panel (rules.variant);
        auto& editor = *panel.editor;
        auto* constrainer = editor.getConstrainer();

        EXPECT_EQ (editor.getLocalBounds(), rules.initial);
        ASSERT_NE (constrainer, nullptr);
        EXPECT_EQ (constrainer->getMinimumWidth(), rules.minimum.getWidth());
        EXPECT_EQ (constrainer->getMinimumHeight(), rules.minimum.getHeight());
        EXPECT_EQ (constrainer->getMaximumWidth(), rules.maximum.getWidth());
        EXPECT_EQ (constrainer->getMaximumHeight(), rules.maximum.getHeight());
        EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), rules.aspect);
        EXPECT_TRUE (editor.isResizable());
        EXPECT_EQ (visibleControls (editor), rules.children);

        // The layout fills the editor under the resize corner, the topmost child.
        ASSERT_EQ (editor.getChildren().size(), 2);
        EXPECT_EQ (editor.getChildren().getFirst(), &editor.getLayout());
        EXPECT_EQ (editor.getLayout().getBounds(), rules.initial);
        // The corner has to come last among the children, since later children lie on top and get
        // the mouse first.
        EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (editor.getChildren().getLast()), nullptr);
    }
}

TEST (EditorLayout, SingleSectionTapePanelAtItsSizes)
{
    struct Row
    {
        int width, height;
        Rect dial, knob, window;
        int textWidth, textHeight;
    };
    // An empty rectangle means that the row does not check that item. The second row is not simply
    // twice the first: the dial's top goes from 244 to 489 and its height from 114 to 229, so each
    // size has to be rounded from unrounded values.
    const Row rows[] = {
        { 330, 440, { 101, 244, 132, 114 }, { 131, 248, 72, 72 }, { 57, 104, 219, 138 }, 112, 21 },
        { 660, 880, { 202, 489, 264, 229 }, {}, {}, 224, 41 },
        { 240, 320, { 73, 178, 96, 83 }, {}, {}, 82, 15 },
    };

    PanelUnderTest panel (tapeVariant);
    auto& editor = *panel.editor;
    // The dial index is the same as on the full panel, where 3 is also TAPE.
    auto& dial = editor.getDial (3);

    // One editor goes through all the sizes, up and then down, so nothing may be left over from
    // the size before.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.width);
        editor.setSize (row.width, row.height);
        EXPECT_EQ (dial.getBounds(), row.dial);
        EXPECT_EQ (dial.getName(), "TAPE");
        EXPECT_EQ (dial.getTextBoxWidth(), row.textWidth);
        EXPECT_EQ (dial.getTextBoxHeight(), row.textHeight);
        if (! row.knob.isEmpty())
        {
            // The knob area is relative to the dial, so the dial's position is added to compare it
            // in the layout's coordinates.
            EXPECT_EQ (dial.getKnobArea().toNearestInt() + dial.getPosition(), row.knob);
        }
        if (! row.window.isEmpty())
        {
            EXPECT_EQ (editor.getSectionRect (SectionId::tape), row.window);
        }

        // Only the shown section has a window; the others stay empty so their repaints are empty.
        for (auto section : { SectionId::body, SectionId::sheen, SectionId::attack, SectionId::density })
            EXPECT_TRUE (editor.getSectionRect (section).isEmpty());

        // The column's centre is on the editor's centre and its top at 14 % of the height.
        const auto column = editor.mapFromDesign (605, 195, 276, 364);
        // In design units the column's centre is 605 + 276 / 2 = 743. At 330 x 440 that has to
        // land near 165, with the top near 61.6; the tolerance of one pixel allows for rounding.
        EXPECT_NEAR (column.getCentreX(), row.width / 2, 1);
        EXPECT_NEAR (column.getY(), 0.14 * row.height, 1);
    }
}

TEST (EditorLayout, SingleSectionValueTextIsMarkedAndSized)
{
    PanelUnderTest panel (tapeVariant);
    auto* textBox = panel.editor->getDial (3).getTextBox();
    ASSERT_NE (textBox, nullptr);
    EXPECT_TRUE ((bool) textBox->getProperties()["hexley-percent"]);
    EXPECT_EQ (textBox->getFont().getTypefacePtr(), panelTypeface (true));
    // At 440 high this is 17.16 pixels.
    EXPECT_NEAR (textBox->getFont().getHeight(), 0.039f * 440.0f, 0.01f);
}

TEST (EditorLayout, FullPanelChildrenAtTheInitialSize)
{
    PanelUnderTest panel (fullVariant);
    auto& editor = *panel.editor;

    const Rect dialBounds[] = {
        { 55, 261, 52, 61 },  { 135, 261, 52, 61 }, { 236, 235, 93, 88 }, { 391, 235, 93, 88 },
        { 545, 235, 93, 88 }, { 690, 235, 93, 88 }, { 841, 235, 93, 88 },
    };
    const char* names[] = { "INPUT", "OUTPUT", "BODY", "TAPE", "SHEEN", "ATTACK", "DENSITY" };
    // A section added to the registry adds a dial: the tables here must grow with it.
    ASSERT_EQ ((size_t) panel::numDials, std::size (dialBounds));
    ASSERT_EQ ((size_t) panel::numDials, std::size (names));
    // Index order is fixed by these tables: the two gain dials first, then the sections.
    for (int i = 0; i < panel::numDials; ++i)
    {
        SCOPED_TRACE (names[i]);
        EXPECT_EQ (editor.getDial (i).getBounds(), dialBounds[i]);
        EXPECT_EQ (editor.getDial (i).getName(), names[i]);
    }

    EXPECT_EQ (editor.getLimiterSwitch().getBounds(), Rect (1108, 119, 35, 18));
    EXPECT_EQ (editor.getFader (0).getBounds(), Rect (981, 167, 52, 148));
    EXPECT_EQ (editor.getFader (1).getBounds(), Rect (1046, 167, 52, 148));
    ASSERT_NE (editor.getFullPanel(), nullptr);
    EXPECT_EQ (editor.getFullPanel()->getMeterRect(), Rect (1109, 148, 36, 165));
    EXPECT_EQ (editor.getFullPanel()->getLimiterRect(), Rect (974, 115, 177, 212));

    // The meter segments are made at their final size, and the backdrop at the editor's.
    EXPECT_EQ (editor.getImages().segmentOnImage.getBounds(), Rect (0, 0, 25, 19));
    EXPECT_EQ (editor.getImages().scaledBackdrop.getBounds(), Rect (0, 0, 1200, 400));

    // The layout's children from bottom to top: dials in index order, the switch, the faders.
    const auto& children = editor.getLayout().getChildren();
    // The literal indices below rest on seven dials: 7 is the first child after them, and 7 + 1 +
    // 2 makes ten.
    ASSERT_EQ (children.size(), 10);
    for (int i = 0; i < panel::numDials; ++i)
        EXPECT_EQ (children[i], &editor.getDial (i));
    EXPECT_EQ (children[7], &editor.getLimiterSwitch());
    EXPECT_EQ (children[8], &editor.getFader (0));
    EXPECT_EQ (children[9], &editor.getFader (1));
}

TEST (EditorLayout, FullPanelRescalesItsImagesOnResize)
{
    PanelUnderTest panel (fullVariant);
    panel.editor->setSize (1920, 640);
    EXPECT_EQ (panel.editor->getImages().scaledBackdrop.getBounds(), Rect (0, 0, 1920, 640));
    ASSERT_NE (panel.editor->getFullPanel(), nullptr);
    // Scaling the initial meter by 1920 / 1200 = 1.6 would give a width of 57.6 and a height of
    // 264, yet 57 and 263 are expected: the rectangle has to be mapped anew, not scaled from its
    // rounded form.
    EXPECT_EQ (panel.editor->getFullPanel()->getMeterRect(), Rect (1775, 237, 57, 263));
}

TEST (EditorLayout, MapFromDesignRoundsHalvesToEven)
{
    // At 1024 x 341.5 every odd design unit lands on a half pixel horizontally.
    PanelUnderTest panel (fullVariant);
    panel.editor->setSize (1024, 341);

    struct Row
    {
        int x;
        int expected;
    };
    // The exact results are 0.5, 1.5, 2.5 and 3.5. Rounding halves up would give 1, 2, 3 and 4, so
    // the rows for 1 and 5 tell the two rules apart.
    for (auto row : { Row { 1, 0 }, Row { 3, 2 }, Row { 5, 2 }, Row { 7, 4 } })
    {
        SCOPED_TRACE (row.x);
        EXPECT_EQ (panel.editor->mapFromDesign (row.x, 0, row.x, 0).getX(), row.expected);
        // The width is rounded on its own, not taken between rounded edges: for 1 the edges at 0.5
        // and 1.0 would round to 0 and 1 and give a width of 1, not 0.
        EXPECT_EQ (panel.editor->mapFromDesign (row.x, 0, row.x, 0).getWidth(), row.expected);
    }
}

TEST (EditorLayout, EveryControlIsAttachedToItsParameter)
{
    PanelUnderTest panel (fullVariant);
    auto& editor = *panel.editor;

    struct Row
    {
        int dial;
        const char* id;
        float plain;
    };
    // Each row has a different plain value, so a dial attached to another row's parameter would
    // not match by chance.
    const Row rows[] = { { 0, "in", -6.0f }, { 1, "out", 3.0f },   { 2, "weight", 0.3f }, { 3, "heat", 0.4f },
                         { 4, "air", 0.5f }, { 5, "punch", 0.6f }, { 6, "ignite", 0.7f } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto& parameter = panel.parameter (row.id);
        // Parameters take normalised values while the dials show plain ones, so this also checks
        // that both use the same range.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (row.plain));
        EXPECT_NEAR (editor.getDial (row.dial).getValue(), row.plain, 1e-3);
    }

    auto& threshold = panel.parameter ("limiter_threshold");
    threshold.setValueNotifyingHost (threshold.convertTo0to1 (-12.0f));
    auto& limiter = panel.parameter ("limiter_enabled");
    limiter.setValueNotifyingHost (1.0f);
    EXPECT_NEAR (editor.getFader (0).getValue(), -12.0, 1e-3);
    EXPECT_TRUE (editor.getLimiterSwitch().getToggleState());
}
