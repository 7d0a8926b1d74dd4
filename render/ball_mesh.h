// The ball: a subdivided twelve-point sphere of unit normals and spherical texture coordinates, built
// once at the depth of the detail level into vertex arrays, and drawn without the triangles that the
// back-face culling would certainly discard from where the camera stands. Building it switches on
// the vertex, normal and texture-coordinate client arrays for the rest of the run.
#pragma once

#include "base/build_config.h"
#include "render/sphere_mesh.h"

// One vertex as GL reads it: a corner of the sphere rounded to float once, at build time.
struct BallVertex
{
    float x, y, z;    // position, metres
    float nx, ny, nz; // unit normal
    float s, t;       // texture coordinate
};

// One triangle's plane, from the rounded corners: N = (B - A) x (C - A) for its corners A, B, C in
// drawing order, so N points outwards, and offset = N . A. An eye at E sees the front exactly
// when N . E - offset > 0.
struct BallFace
{
    double nx, ny, nz; // square metres: twice the area along the outward normal
    double offset;     // cubic metres
};

extern BallVertex ballVertices[MaxSphereCorners]; // ballVertexCount distinct corners
extern int ballVertexCount;
extern unsigned short ballCorners[MaxSphereCorners]; // vertex of each corner, three per triangle
extern BallFace ballFaces[MaxSphereCorners / 3];
extern int ballTriangleCount;
extern double ballBoundRadius; // metres: no corner lies further from the centre
extern double ballLongestEdge; // metres: no triangle has a longer edge
extern int ballTrianglesSent;  // of the last drawBall call, for tests and benchmarks

void buildBallMesh(DetailLevel detail);
void drawBall();
void drawWholeBall();
