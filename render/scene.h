// The three-dimensional scene of one frame, drawn in a fixed order with each layer's GL states.
// Any subset of the layers can be drawn, in the same order, so that a benchmark can tell what each
// one costs.
#pragma once

#include "game/game.h"
#include "planner/computer.h"
#include "render/gl_state.h"

enum SceneLayer
{
    LayerCloth = 0x1,       // the clear, the camera, the lights and the cloth
    LayerShadows = 0x2,     // ball shadows on the cloth
    LayerCushions = 0x4,    // shading bands, pocket disks and cushions
    LayerMarker = 0x8,      // the target-pocket arrow
    LayerBalls = 0x10,      // the balls on the table
    LayerHand = 0x20,       // the see-through cue ball in hand
    LayerVelocities = 0x40, // velocity lines
    LayerStick = 0x80,      // the cue stick
    LayerAimLines = 0x100,  // aiming lines
    LayerCalledShot = 0x200, // the rings at the ball and pocket the computer plays for
    LayerAll = 0x3ff,
};

// Without the computer's view (a game of two people) the scene is the same picture as ever.
void drawScene(const Game& game, const RenderState& render, const ComputerTurnView& computer = {});
void drawSceneLayers(const Game& game, const RenderState& render, int layers,
                     const ComputerTurnView& computer = {});
