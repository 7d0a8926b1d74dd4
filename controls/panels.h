// The two overlay panels (key help and rules menu) as state: whether each is open, its size and how
// far it has slid in from the left edge. The simulation step slides them; the overlay draws them.
#pragma once

struct Panel
{
    int open;   // 1 when the panel is (or is becoming) open
    int width;  // pixels: widest line + 30
    int bottom; // pixels: lower edge of the box, 56 + 16 per line
    int target; // offset the panel slides towards: width when open, 0 when closed
    int offset; // 0 (hidden) to width (fully in); the left edge is at offset - width
};

constexpr int PanelSlidePerStep = 3; // pixels per simulation step

// Both panels as one value, so several tables can take turns in the one game.
struct PanelsState
{
    Panel helpPanel, rulesPanel;
};

extern Panel helpPanel;
extern Panel rulesPanel;

void resetPanels();
void savePanels(PanelsState& state);
void restorePanels(const PanelsState& state);
void togglePanel(Panel& panel);
void animatePanel(Panel& panel);
