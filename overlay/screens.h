// The screens drawn over the scene in window pixels: the referee message or the welcome lines, the
// key help and rules panels, and the ball overview with the players and their groups.
#pragma once

#include "controls/panels.h"

constexpr int HelpLineCount = 9;
constexpr int RuleLineCount = 7;

// Each help line is a label, a tab and a description; each list ends with a null entry.
extern const char* const helpLines[HelpLineCount + 1];
extern const char* const ruleLines[RuleLineCount + 1];

void initOverlay();
void layoutPanel(Panel& panel, const char* const* lines);
int drawPanelBox(const Panel& panel);
void drawMessage();
void drawHelpScreen();
void drawRulesScreen();
void drawBallOverview();
void overlayPass();
