// The screens drawn over the scene in window pixels: the referee message or the welcome lines (or, in
// the computer's turn, what it is doing), the key help and rules panels, and the ball overview with
// the players and their groups.
#pragma once

#include "controls/panels.h"
#include "game/game.h"
#include "match/match_state.h"
#include "planner/computer.h"
#include "render/gl_state.h"

// Each help line is a label, a tab and a description; each list ends with a null entry.
extern const char* const helpLines[HelpLineCount + 1];
extern const char* const ruleLines[RuleCount + 1];

void checkPanelLayout();
void layoutPanel(Panel& panel, const char* const* lines);
int isLaidOutByFont(const Panels& panels);
int drawPanelBox(const Panel& panel);
void drawMessage(const Game& game, const RenderState& render);
int formatComputerLine(const ComputerTurnView& computer, const char* name, char* text, int size);
void drawComputerLines(const Game& game, const RenderState& render, const ComputerTurnView& computer);
void drawHelpScreen(const Panel& panel);
void drawRulesScreen(const Panel& panel, int ruleFlags);
void drawBallOverview(const Game& game, const RenderState& render);
// Without the computer's view (a game of two people) the overlay is the same picture as ever.
void overlayPass(const Game& game, const RenderState& render, const ComputerTurnView& computer = {});
