// Ending the game from outside: an interrupt, a termination request or a hang-up asks the game to
// quit as the quit keys do, through exit and so the exit hook that gives the display back. The
// handler only raises a flag; the GLUT thread acts on it between frames.
#pragma once

#include <csignal>

extern volatile std::sig_atomic_t quitSignalled; // the number of the signal that asked to quit, 0 = none

void installQuitSignals();
void ignoreQuitSignals(); // the game is ending: later signals must not cut the exit hook short
