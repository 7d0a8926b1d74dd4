#include "render/ball_mesh.h"

#include <GL/gl.h>

#include <cstdio>

#include "base/build_config.h"
#include "physics/world.h"
#include "render/sphere_mesh.h"

unsigned ballList;

namespace
{

// Subdivision depth per detail level: 320, 1280 or 5120 triangles.
constexpr int SphereDepths[] = {
    2, // Low
    3, // Medium
    4, // High
};
static_assert(sizeof(SphereDepths) / sizeof(SphereDepths[0]) == DetailLevelCount);

} // namespace

void buildBallList()
{
    printf(" Ball");
    buildSphere(BallRadius, SphereDepths[(int)detailLevel]);
    ballList = glGenLists(1);
    // Geometry only: the caller chooses colour, material, texture and transform for each ball.
    glNewList(ballList, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < sphereCornerCount; i++)
    {
        const SphereCorner& corner = sphereCorners[i];
        glTexCoord2d(corner.s, corner.t);
        glNormal3d(corner.nx, corner.ny, corner.nz);
        glVertex3d(corner.x, corner.y, corner.z);
    }
    glEnd();
    glEndList();
}

void drawBall()
{
    glCallList(ballList);
}
