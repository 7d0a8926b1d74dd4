// The generated textures: the ball shadow, the cloth, the fifteen numbered balls and the atlas of
// ball icons, built at start-up from a generator with a fixed seed and never changed.
#pragma once

#include "base/build_config.h"

// Slot n of textures holds ball n's texture for n = 1..15 (TexBall + n - 1 = n); the cue ball has
// none, its slot 0 holds the shadow.
enum TextureSlot
{
    TexShadow = 0,
    TexBall = 1,
    TexGreen = 16,
    TexBallOverview = 17,
    TexCount = 18,
};

void buildTextures(unsigned (&textures)[TexCount], DetailLevel detail);
