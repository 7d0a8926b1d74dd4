// The generated textures: the ball shadow, the cloth, the fifteen numbered balls and the atlas of
// ball icons, built at start-up from a fixed random seed.
#pragma once

void buildTextures();
