// The ball: a subdivided twelve-point sphere of unit normals and spherical texture coordinates,
// compiled once into a display list at the depth of the detail level.
#pragma once

extern unsigned ballList; // GL display list: one GL_TRIANGLES primitive, no state of its own

void buildBallList();
void drawBall();
