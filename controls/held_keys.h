// The keyboard as the game sees it: the held-key bits, the two cheat switches, the Shift state, the
// special keys' map, and the per-step effects of held keys on the aim, the power, the cue ball in hand
// and the chase view. Platform key codes are translated by the shell, so all of it runs without a
// window; what a press does to the whole game is the game's input module's.
#pragma once

#include "controls/camera.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/world.h"

constexpr int HeldLeft = 0x1;
constexpr int HeldRight = 0x2;
constexpr int HeldUp = 0x4;
constexpr int HeldDown = 0x8;
constexpr int HeldSpace = 0x10;
constexpr int HeldPageUp = 0x20;
constexpr int HeldPageDown = 0x40;
constexpr int HeldPlus = 0x80;
constexpr int HeldMinus = 0x100;
constexpr int HeldShift = 0x8000;
constexpr int HeldViewKeys = HeldPageUp | HeldPageDown | HeldPlus | HeldMinus;
constexpr int HeldAnyKey = HeldLeft | HeldRight | HeldUp | HeldDown | HeldSpace | HeldViewKeys | HeldShift;
constexpr double FineFactor = 0.1; // every held-key rate is multiplied by this while Shift is held

constexpr double AimRate = 50.0;      // degrees per second while an arrow is held
constexpr double PowerRate = 0.5;     // m/s of shot power per second while space or down is held
constexpr double PlacementRate = 0.5; // m/s of the cue ball in hand while an arrow is held

constexpr unsigned char KeyEscape = 27;
constexpr unsigned char KeyEnter = 13;

// The non-character keys the game knows; the shell maps the platform's codes onto these.
enum SpecialKey
{
    SpecialOther, // any key without a meaning
    SpecialF1,
    SpecialF2,
    SpecialF3,
    SpecialF4,
    SpecialF5,
    SpecialLeft,
    SpecialRight,
    SpecialUp,
    SpecialDown,
    SpecialPageUp,
    SpecialPageDown,
    SpecialCount,
};

// The held keys and the cheat switches; a fresh value holds no key and shows no cheat.
struct Keys
{
    int heldKeys = 0;       // Held* bits
    int showAimHelp = 0;    // 0 or 1: aiming lines while aiming
    int showVelocities = 0; // 0 or 1: velocity lines while the balls roll
};

template <class Visit>
constexpr void visitFields(Keys& keys, Visit&& visit)
{
    auto& [heldKeys, showAimHelp, showVelocities] = keys;
    visit(heldKeys, {"heldKeys", 0, HeldAnyKey, HeldAnyKey}), visit(showAimHelp, {"showAimHelp", 0, 1});
    visit(showVelocities, {"showVelocities", 0, 1});
}

int heldBitOf(SpecialKey key);
int viewOf(SpecialKey key);
void setShiftHeld(Keys& keys, int held);
void applyHeldKeys(int heldKeys, int gamePhase, int viewMode, Shot& shot, Ball& cueBall, double stepLength);
void applyViewKeys(const Keys& keys, Camera& camera, int gamePhase, double stepLength);
