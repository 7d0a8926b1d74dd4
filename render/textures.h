// The generated textures: the ball shadow, the cloth, the fifteen numbered balls and the atlas of
// ball icons, built at start-up from a fixed random seed.
#pragma once

// Slot n of textures holds ball n's texture for n = 1..15; the cue ball has none.
enum TextureSlot
{
    TexShadow = 0,
    TexGreen = 16,
    TexBallOverview = 17,
    TexCount = 18,
};

extern unsigned textures[TexCount]; // GL texture names

void buildTextures();
