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

// The client-side arrays GL reads at every draw and what the culling needs to know of them, built
// once at the detail level; nothing in them is tied to a context, and drawing only reads them.
struct BallGeometry
{
    BallVertex vertices[MaxSphereCorners]; // vertexCount distinct corners
    int vertexCount = 0;
    unsigned short corners[MaxSphereCorners]; // vertex of each corner, three per triangle
    BallFace faces[MaxSphereCorners / 3];     // of each triangle
    int triangleCount = 0;
    double boundRadius = 0.0; // metres: no corner lies further from the centre
    double longestEdge = 0.0; // metres: no triangle has a longer edge
};

void buildBallMesh(BallGeometry& ball, DetailLevel detail);
int drawBall(const BallGeometry& ball);
int drawWholeBall(const BallGeometry& ball);
