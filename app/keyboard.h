// The keyboard as GLUT reports it: GLUT's key codes translated for the game's key map, the quit keys,
// and the Shift state read at the end of every key event. The shell's GLUT callbacks hand each event
// here with the game it plays.
#pragma once

#include "game/game.h"
#include "planner/opponent.h"

// While the computer plays the turn the keys that aim, charge, place and confirm do nothing.
// Speeds the computer's visible aiming for the rest of its turn; the shot it plays stays the same. No
// other key uses it, so it does nothing in a game of two people.
constexpr unsigned char HurryKey = 's';

int handleKeyDown(Game& game, Opponent& opponent, unsigned char key); // 1 when the key quits
void handleKeyUp(Game& game, const Opponent& opponent, unsigned char key);
void handleSpecialDown(Game& game, const Opponent& opponent, int key);
void handleSpecialUp(Game& game, const Opponent& opponent, int key);
void updateShiftState(Keys& keys);
