// What a key press or release does to the whole game: quitting, confirming the cue ball in hand,
// charging and releasing the shot, the cheat switches, the panels, a new game, the rule options and
// the views. The shell translates the platform's key codes and hands them here.
#pragma once

#include "game/game.h"

int pressKey(Game& game, unsigned char key); // 1 when the key quits the program
void releaseKey(Game& game, unsigned char key);
void pressSpecial(Game& game, SpecialKey key);
void releaseSpecial(Game& game, SpecialKey key);
void startNewGame(Game& game);

// The keys a player aims, charges, places the cue ball and sets it down with; the shell ignores them
// while the computer plays the turn, and lets go of any still held.
constexpr int HeldPlayKeys = HeldLeft | HeldRight | HeldUp | HeldDown | HeldSpace;
int isPlayKey(unsigned char key);
int isPlaySpecial(SpecialKey key);
void releasePlayKeys(Keys& keys);
