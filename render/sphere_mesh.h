// The ball's triangles as plain data: a twelve-point start solid subdivided to a given depth, each
// corner with its texture coordinate, unit normal and position, ready for the ball's display list.
// Corners are not shared: every triangle carries its own three, counter-clockwise from outside.
#pragma once

struct SphereCorner
{
    double s, t;       // texture coordinate: s 0..2 around the z axis, t 0..1 from -z to +z
    double nx, ny, nz; // unit normal, equal to the direction of the corner from the centre
    double x, y, z;    // position, metres
};

constexpr int SphereStartTriangles = 20;
constexpr int MaxSphereDepth = 4;
// 20 * 4^depth triangles of three corners at the deepest level.
constexpr int MaxSphereCorners = SphereStartTriangles * (1 << (2 * MaxSphereDepth)) * 3;

// Height and ring radius of the two staggered rings of the start solid: the sine and cosine of
// 2 pi / 13, close to but not exactly a regular icosahedron (whose rings lie at 1 / sqrt 5).
constexpr double SphereRingHeight = 0.46472317204376856;
constexpr double SphereRingRadius = 0.8854560256532099;
// Corners beyond this |z| belong to a polar cap, where the longitude degenerates.
constexpr double SpherePoleZ = 0.8;

// The corners of one built sphere, three per triangle; the ball's arrays are made from them.
struct SphereCorners
{
    SphereCorner corners[MaxSphereCorners];
    int count = 0; // corners filled
};

void buildSphere(SphereCorners& sphere, double radius, int depth);
void subdivideTriangle(SphereCorners& sphere, double radius, int depth, double ax, double ay, double az,
                       double bx, double by, double bz, double cx, double cy, double cz);
void sphereVertex(SphereCorners& sphere, double radius, double x, double y, double z, int seam, int pole);
