// One game as one value, made of every module's record: a fresh value is a reset game, a copy is a
// saved game, and two values share nothing, so games run side by side on any threads. Also what is
// done to a whole game as a value: comparing and hashing it bit for bit, packing it into bytes and
// back, and checking that a value from outside (a file, a pickle) is one the game can reach.
#pragma once

#include <cstdint>

#include "base/frame_clock.h"
#include "base/random.h"
#include "controls/camera.h"
#include "controls/held_keys.h"
#include "controls/panels.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/world.h"

struct Game
{
    Clock clock;                     // simulated time, step length
    World world;                     // the balls
    Random random = UnseededRandom;  // what racks draw from; reseeded by whoever wants a given rack
    Match match;                     // phase, turn, groups, fouls, options
    Shot shot;                       // aim, ball in hand, the running shot's records
    Referee referee;                 // message and the weighing of the running shot
    Keys keys;                       // held keys and cheat switches
    Camera camera;                   // view and poses
    Panels panels;                   // help and rules panels
};

template <class Visit>
constexpr void visitFields(Game& game, Visit&& visit)
{
    visit(game.clock), visit(game.world), visit(game.random), visit(game.match), visit(game.shot);
    visit(game.referee), visit(game.keys), visit(game.camera), visit(game.panels);
}

constexpr int ReasonSize = 160; // bytes for validateGame's reason, with the terminating zero

int packedGameSize();
void packGame(const Game& game, unsigned char* bytes);
void unpackGame(Game& game, const unsigned char* bytes);
int sameGame(const Game& a, const Game& b);
std::uint64_t hashGame(const Game& game);
int validateGame(const Game& game, char* reason, int size);
