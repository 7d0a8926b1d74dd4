// The keyboard as GLUT reports it: GLUT's key codes translated for the game's key map, the quit keys,
// and the Shift state read at the end of every key event. The shell's GLUT callbacks hand each event
// here with the game it plays.
#pragma once

#include "game/game.h"

int handleKeyDown(Game& game, unsigned char key); // 1 when the key quits the program
void handleKeyUp(Game& game, unsigned char key);
void handleSpecialDown(Game& game, int key);
void handleSpecialUp(Game& game, int key);
void updateShiftState(Keys& keys);
