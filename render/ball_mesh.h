// The ball: a subdivided icosahedron of unit normals and spherical texture coordinates, compiled
// once into a display list at the depth of the detail level.
#pragma once

void buildBallList();
void drawBall();
