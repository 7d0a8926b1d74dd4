// The body of every frame: the physics steps that cover the elapsed time, the scene, the overlay,
// and the frame and physics rates in the window title twice a second.
#pragma once

#include "game/game.h"
#include "render/gl_state.h"

void drawFrame(Game& game, const RenderState& render);
