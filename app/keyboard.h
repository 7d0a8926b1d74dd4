// The four GLUT keyboard callbacks: they translate GLUT's key codes for the key map, end the
// program when a quit key asks for it, and read the Shift state at the end of every key event.
#pragma once

void onKeyDown(unsigned char key, int x, int y);
void onKeyUp(unsigned char key, int x, int y);
void onSpecialDown(int key, int x, int y);
void onSpecialUp(int key, int x, int y);
void updateShiftState();
