// The four GLUT keyboard callbacks: they turn key presses and releases into actions and held-key
// bits, and read the Shift state at the end of every key event.
#pragma once

void onKeyDown(unsigned char key, int x, int y);
void onKeyUp(unsigned char key, int x, int y);
void onSpecialDown(int key, int x, int y);
void onSpecialUp(int key, int x, int y);
