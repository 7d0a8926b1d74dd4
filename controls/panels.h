// The two overlay panels (key help and rules menu) as state: whether each is open, its size and how
// far it has slid in from the left edge. The simulation step slides them; the overlay draws them.
#pragma once

#include "base/frame_clock.h"
#include "match/match_state.h"

struct Panel
{
    int open = 0;   // 1 when the panel is (or is becoming) open
    int width = 0;  // pixels: widest line + PanelMargin
    int bottom = 0; // pixels: lower edge of the box, PanelTop + PanelLineHeight per line
    int target = 0; // offset the panel slides towards: width when open, 0 when closed
    int offset = 0; // 0 (hidden) to width (fully in); the left edge is at offset - width
};

template <class Visit>
constexpr void visitFields(Panel& panel, Visit&& visit)
{
    auto& [open, width, bottom, target, offset] = panel;
    visit(open, {"open", 0, 1}), visit(width, {"width", 0, MaxWindowSide}), visit(bottom, {"bottom", 0, MaxWindowSide});
    visit(target, {"target", 0, MaxWindowSide}), visit(offset, {"offset", 0, MaxWindowSide});
}

constexpr int PanelSlidePerStep = 3; // pixels per simulation step

// The panels' layout in the overlay's 12-pixel Helvetica: the widest line plus a margin, and a box
// that grows by one line height per line. The overlay checks its measured layout against these, so
// a fresh game is laid out without a window.
constexpr int PanelMargin = 30;       // pixels added to the widest line
constexpr int PanelTop = 56;          // pixels: bottom of a panel without lines
constexpr int PanelLineHeight = 16;   // pixels per panel line
constexpr int HelpLineCount = 9;
constexpr int HelpPanelWidth = 357;   // pixels
constexpr int RulesPanelWidth = 413;  // pixels; not a multiple of the slide per step, so its last step is short
constexpr int HelpPanelBottom = PanelTop + PanelLineHeight * HelpLineCount;
constexpr int RulesPanelBottom = PanelTop + PanelLineHeight * RuleCount; // a line per rule option

// Both panels, closed and laid out.
struct Panels
{
    Panel helpPanel = {0, HelpPanelWidth, HelpPanelBottom, 0, 0};
    Panel rulesPanel = {0, RulesPanelWidth, RulesPanelBottom, 0, 0};
};

template <class Visit>
constexpr void visitFields(Panels& panels, Visit&& visit)
{
    auto& [helpPanel, rulesPanel] = panels;
    visit(helpPanel, {"helpPanel"}), visit(rulesPanel, {"rulesPanel"});
}

void togglePanel(Panel& panel);
void animatePanel(Panel& panel);
