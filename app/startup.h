// The program's frame of life: opening the display (a window, or a game mode with a full-screen
// window as fallback), the initialisation sequence with its console progress line, the display,
// reshape, idle and close callbacks, and the exit hook that gives the display back.
#pragma once

#include "app/options.h"
#include "game/game.h"
#include "planner/opponent.h"
#include "render/gl_state.h"

int runGame(int argc, char** argv);
void buildResourcesAndRack(Game& game, RenderState& render, const Options& options);
void seatComputer(Opponent& opponent, RenderState& render, const Options& options, unsigned clockSeed);
void reshapeView(RenderState& render, int width, int height);
