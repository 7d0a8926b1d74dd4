#include "render/ball_mesh.h"

#include <GL/gl.h>

#include <cstdio>

void buildBallList()
{
    printf(" Ball");
}

void drawBall()
{
}
