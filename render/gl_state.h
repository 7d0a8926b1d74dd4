// The GL state the scene is drawn under: capabilities, lights per detail level, colour material,
// texture environment and coordinate generation, the one GLU quadric; plus the colour and specular
// helpers, the ball colours and the light positions the scene loads every frame.
#pragma once

#include <cstdint>

struct GLUquadric;

using PackedColor = std::uint32_t; // 0xAARRGGBB

extern GLUquadric* quadric;

void initGraphics();
void setColor(PackedColor color);
void setSpecular(float level, int shininess);
