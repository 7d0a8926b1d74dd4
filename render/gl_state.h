// The GL state the scene is drawn under: capabilities, lights per detail level, colour material,
// texture environment and coordinate generation, the one GLU quadric; plus the colour and specular
// helpers, the ball colours and the light positions the scene loads every frame.
#pragma once

#include "render/colors.h"

struct GLUquadric;

// Rows of lightPositions, four floats each, for glLightfv right after the camera's look-at so that
// the lights stay fixed to the table. z points down, so "above the table" is negative z.
enum LightRow
{
    LightSpot0Position,  // GL_LIGHT0 at Medium and High: over the +x half
    LightSpot0Direction, // straight down
    LightSpot1Position,  // GL_LIGHT1 at Medium and High: over the -x half
    LightSpot1Direction, // straight down
    LightFillPosition,   // GL_LIGHT2 at Medium and High: directional, from below the table
    LightLowPosition,    // GL_LIGHT0 at Low: high over the centre
    LightLowDirection,   // straight down
    LightRowCount,
};

extern const float lightPositions[LightRowCount][4];
extern GLUquadric* quadric; // smooth normals; pocket disks, shadow disks and the cue stick

void initGraphics();
void setColor(PackedColor color);
void setSpecular(float level, int shininess);
