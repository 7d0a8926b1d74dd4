// One physics step of the whole game: by phase the ball physics or the held keys, then in every
// phase the view keys, the panel slide and the camera. Being the one place that reaches every
// module, it also takes and puts back the whole game as one value.
#pragma once

#include "app/camera.h"
#include "app/frame_clock.h"
#include "app/held_keys.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "overlay/panels.h"
#include "physics/world.h"

// Every global a step reaches, module by module: a few kilobytes, nearly all of them the balls.
struct CoreState
{
    WorldState world;
    MatchState match;
    ShotState shot;
    RefereeState referee;
    ClockState clock;
    KeysState keys;
    CameraState camera;
    PanelsState panels;
};

void simulationStep();
void runHeadlessStep(double length);
void saveCore(CoreState& state);
void restoreCore(const CoreState& state);
