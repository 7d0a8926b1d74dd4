// One game as one value, made of every module's record: a fresh value is a reset game, a copy is a
// saved game, and two values share nothing, so games run side by side on any threads. Also what is
// done to a whole game as a value: comparing and hashing it bit for bit, packing it into bytes and
// back, and checking that a value from outside (a file, a pickle) is one the game can reach.
#pragma once

#include <cstdint>
#include <type_traits>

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
    auto& [clock, world, random, match, shot, referee, keys, camera, panels] = game;
    visit(clock, {"clock"}), visit(world, {"world"}), visit(random, {"random"}), visit(match, {"match"});
    visit(shot, {"shot"}), visit(referee, {"referee"}), visit(keys, {"keys"}), visit(camera, {"camera"});
    visit(panels, {"panels"});
}

// A member with a field list of its own is a record, walked into; anything else is a number.
template <class T>
concept Record = requires(T& record) { visitFields(record, [](auto&, const FieldRange&) {}); };

// Where a number sits in a game, as a chain of the members and indices above it on the stack of the
// walk; it is formed into text ("world.balls[3].x") only when a check fails.
struct FieldPath
{
    const FieldPath* parent = nullptr;
    const char* name = nullptr; // the member's name, or nullptr for an array element
    int index = -1;             // the element's index in its array
};

// Every number of a value, arrays element by element and records member by member, in their order,
// handed to leaf with the range its list gives it and its place. The padding between members never
// shows, so two values that walk alike are the same game; the walk is what packs, compares and
// hashes a game and what checks a loaded one.
template <class T, class Leaf>
constexpr void walkFields(T& value, const FieldRange& range, const FieldPath& path, Leaf& leaf)
{
    if constexpr (std::is_array_v<T>)
    {
        for (int i = 0; i < (int)std::extent_v<T>; i++)
        {
            const FieldPath element = {&path, nullptr, i};
            walkFields(value[i], range, element, leaf);
        }
    }
    else if constexpr (Record<T>)
    {
        visitFields(value, [&](auto& member, const FieldRange& field) {
            const FieldPath place = {&path, field.name, -1};
            walkFields(member, field, place, leaf);
        });
    }
    else
    {
        static_assert(std::is_arithmetic_v<T>, "a game holds numbers, arrays and records only");
        leaf(value, range, path);
    }
}

template <class Leaf>
constexpr void walkGame(Game& game, Leaf&& leaf)
{
    walkFields(game, FieldRange{"game"}, FieldPath{}, leaf);
}

int formatFieldPath(const FieldPath& path, char* text, int size);

constexpr int ReasonSize = 160; // bytes for a check's reason, with the terminating zero

int packedGameSize();
void packGame(const Game& game, unsigned char* bytes);
void unpackGame(Game& game, const unsigned char* bytes);
int sameGame(const Game& a, const Game& b);
std::uint64_t hashGame(const Game& game);
int validateGame(const Game& game, char* reason, int size);
int checkSetUpBall(const World& world, int number, char* reason, int size);
int checkSetUp(const World& world, char* reason, int size);
