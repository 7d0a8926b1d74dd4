// The keyboard state the simulation reads: one bit per held key plus the Shift state, the two cheat
// switches, and the per-step effects of held keys on the aim, the power and the cue ball in hand.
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

extern int heldKeys;       // Held* bits
extern int showAimHelp;    // 0 or 1: aiming lines while aiming
extern int showVelocities; // 0 or 1: velocity lines while the balls roll

void applyHeldKeys();
