// The whole core back to its state before the first new game, module by module: every global a
// simulation step reaches. The game's start-up, the tests and the simulator all begin here and state
// only where they differ. The same globals, saved as one value and put back, let several games take
// turns in the one core; the random generator is not part of that value, since only a rack draws from
// it and whoever racks seeds it first.
#pragma once

#include "base/frame_clock.h"
#include "controls/camera.h"
#include "controls/held_keys.h"
#include "controls/panels.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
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

void resetCore();
void saveCore(CoreState& state);
void restoreCore(const CoreState& state);
