// The body of every frame: a new rack when a demonstration game is decided, the computer's turn (its
// search started, taken up or thrown away), the physics steps that cover the elapsed time with the
// computer's moves before each, the scene and the overlay with what the computer shows of its turn, and the frame and physics rates in the window title twice a second.
#pragma once

#include "app/frame_stats.h"
#include "game/game.h"
#include "planner/opponent.h"
#include "render/gl_state.h"

void drawFrame(Game& game, Opponent& opponent, const RenderState& render, FrameStats& stats);
