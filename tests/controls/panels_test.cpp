#include "controls/panels.h"

#include <gtest/gtest.h>

namespace
{

Panel panelOfWidth(int width)
{
    Panel panel{};
    panel.width = width;
    return panel;
}

} // namespace

TEST(Panels, ToggleOpensTowardsTheWidthAndClosesTowardsZero)
{
    Panel panel = panelOfWidth(200);
    togglePanel(panel);
    EXPECT_EQ(panel.open, 1);
    EXPECT_EQ(panel.target, 200);
    togglePanel(panel);
    EXPECT_EQ(panel.open, 0);
    EXPECT_EQ(panel.target, 0);
    EXPECT_EQ(panel.offset, 0);
}

// 3 pixels per step; a width that is not a multiple of 3 ends exactly at the width, not past it.
TEST(Panels, SlidesThreePixelsPerStepAndStopsAtItsTarget)
{
    Panel panel = panelOfWidth(100);
    togglePanel(panel);
    for (int step = 1; step <= 40; step++)
    {
        animatePanel(panel);
        EXPECT_EQ(panel.offset, step * 3 < 100 ? step * 3 : 100) << "step " << step;
    }
    togglePanel(panel);
    for (int step = 1; step <= 40; step++)
    {
        animatePanel(panel);
        EXPECT_EQ(panel.offset, 100 - step * 3 > 0 ? 100 - step * 3 : 0) << "step " << step;
    }
}

// Toggling in the middle of a slide turns it round from where it is, and however the toggles and
// steps interleave, the offset stays within 0..width and settles on the last target.
TEST(Panels, ToggleMidSlideReversesFromTheCurrentOffset)
{
    Panel panel = panelOfWidth(91);
    togglePanel(panel);
    for (int step = 0; step < 5; step++)
    {
        animatePanel(panel);
    }
    togglePanel(panel);
    animatePanel(panel);
    EXPECT_EQ(panel.offset, 12);

    const int stepsBetweenToggles[] = {1, 2, 29, 31, 0, 7, 40, 3, 3, 100};
    for (int steps : stepsBetweenToggles)
    {
        togglePanel(panel);
        for (int step = 0; step < steps; step++)
        {
            animatePanel(panel);
            ASSERT_GE(panel.offset, 0);
            ASSERT_LE(panel.offset, panel.width);
        }
    }
    EXPECT_EQ(panel.offset, panel.target);
}
