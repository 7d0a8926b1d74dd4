#include "render/textures.h"

#include <cstdio>

unsigned textures[TexCount];

void buildTextures()
{
    printf(" Textures [");
    printf(" Shadow");
    printf(" Green");
    printf(" Balls [");
    for (int n = 1; n <= 15; n++)
    {
        printf(" %d", n);
    }
    printf(" ]");
    printf(" BallOverview");
    printf(" ]");
}
