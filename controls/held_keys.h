// The keyboard as the game sees it: the key map that turns presses and releases into actions and
// held-key bits, the two cheat switches, the Shift state, and the per-step effects of held keys on
// the aim, the power, the cue ball in hand and the chase view. Platform key codes are translated by
// the shell, so all of it runs without a window.
#pragma once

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

// The held keys and cheat switches as one value, so several tables can take turns in the one game.
struct KeysState
{
    int heldKeys, showAimHelp, showVelocities;
};

extern int heldKeys;       // Held* bits
extern int showAimHelp;    // 0 or 1: aiming lines while aiming
extern int showVelocities; // 0 or 1: velocity lines while the balls roll

void resetHeldKeys();
void saveKeys(KeysState& state);
void restoreKeys(const KeysState& state);
int pressKey(unsigned char key); // 1 when the key quits the program
void releaseKey(unsigned char key);
void pressSpecial(SpecialKey key);
void releaseSpecial(SpecialKey key);
void setShiftHeld(int held);
void applyHeldKeys();
void applyViewKeys();
