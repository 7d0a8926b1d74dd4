// The program's frame of life: opening the display (a window, or a game mode with a full-screen
// window as fallback), the initialisation sequence with its console progress line, the display,
// reshape, idle and close callbacks, and the exit hook that gives the display back.
#pragma once

extern int mainWindow; // GLUT window id when a window was opened (also the full-screen fallback), else 0

int runGame(int argc, char** argv);
void initGame();
void onDisplay();
void onReshape(int width, int height);
void onIdle();
void onClose(); // the window manager asked to close the window (or the game mode's window)
void onExit();
