#include "controls/panels.h"

void togglePanel(Panel& panel)
{
    panel.open = 1 - panel.open;
    panel.target = panel.open ? panel.width : 0;
}

// Moves the offset one increment towards the target and never past it, so the offset stays
// between 0 and width however often the panel is toggled mid-slide.
void animatePanel(Panel& panel)
{
    if (panel.offset < panel.target)
    {
        panel.offset += PanelSlidePerStep;
        if (panel.offset > panel.target)
        {
            panel.offset = panel.target;
        }
    }
    else if (panel.offset > panel.target)
    {
        panel.offset -= PanelSlidePerStep;
        if (panel.offset < panel.target)
        {
            panel.offset = panel.target;
        }
    }
}
