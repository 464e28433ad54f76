// A panel that is not on screen must not count as showing: the processor then skips the work
// that only feeds the panel, and the panel stops animating.
#include "editor/layout/ShowingCheck.h"

#include <gtest/gtest.h>

TEST (ShowingCheck, APanelOutsideAnyWindowOrUnderAHiddenParentIsNotShowing)
{
    juce::Component parent, panel;
    parent.addAndMakeVisible (panel);
    ShowingCheck check;

    parent.setVisible (true);
    EXPECT_FALSE (check.isShowing (panel, 0.0)) << "visible, but in no window";

    parent.setVisible (false);
    EXPECT_FALSE (check.isShowing (panel, 1000.0)) << "under a hidden parent";
}
