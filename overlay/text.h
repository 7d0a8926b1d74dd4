// Drawing in window pixels over the finished scene: the switch into and out of pixel mode, text in
// GLUT's bitmap fonts (plain, bold label, right-aligned, centred, measured) and the textured square
// of one ball icon. Pixel coordinates start at the top-left corner with y pointing down; a text
// position is the left edge of its first glyph cell on the baseline.
#pragma once

constexpr int BallIconSize = 32; // pixels, side of one icon quad
constexpr char LabelEnd = '\t';  // ends the bold label of a help line and takes no room

void begin2D(int windowWidth, int windowHeight);
void end2D();
void drawText(int x, int y, void* font, const char* text);
void drawLabelledText(int x, int y, void* font, const char* text);
int textWidth(void* font, const char* text);
void drawTextRight(int x, int y, void* font, const char* text);
void drawTextCentred(int x, int y, void* font, const char* text);
void drawBallIcon(int x, int y, int number);
