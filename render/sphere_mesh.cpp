#include "render/sphere_mesh.h"

#include <cassert>
#include <cmath>

namespace
{

constexpr double Pi = 3.14159265358979323846;

// Thirteen points of a ring at 36 degree steps, measured from +y towards +x and starting at -36
// degrees; the odd ones form the upper ring, the even ones the lower, and the ends repeat so that
// every start triangle can name its neighbours without wrapping.
constexpr int RingPoints = 13;

struct Ring
{
    double x[RingPoints];
    double y[RingPoints];
};

Ring makeRing()
{
    Ring ring = {};
    for (int j = 0; j < RingPoints; j++)
    {
        const double angle = (j - 1) * Pi / 5.0;
        ring.x[j] = SphereRingRadius * std::sin(angle);
        ring.y[j] = SphereRingRadius * std::cos(angle);
    }
    return ring;
}

void normalize(double& x, double& y, double& z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
}

} // namespace

void buildSphere(SphereCorners& sphere, double radius, int depth)
{
    assert(depth >= 0 && depth <= MaxSphereDepth);
    const Ring ring = makeRing();
    const double* x = ring.x;
    const double* y = ring.y;
    const double h = SphereRingHeight;
    sphere.count = 0;
    for (int i = 1; i <= 9; i += 2)
    {
        subdivideTriangle(sphere, radius, depth, 0.0, 0.0, 1.0, x[i], y[i], h, x[i + 2], y[i + 2], h);
        subdivideTriangle(sphere, radius, depth, x[i], y[i], h, x[i + 1], y[i + 1], -h, x[i + 2], y[i + 2],
                          h);
        subdivideTriangle(sphere, radius, depth, x[i], y[i], h, x[i - 1], y[i - 1], -h, x[i + 1], y[i + 1],
                          -h);
        subdivideTriangle(sphere, radius, depth, x[i - 1], y[i - 1], -h, 0.0, 0.0, -1.0, x[i + 1], y[i + 1],
                          -h);
    }
}

void subdivideTriangle(SphereCorners& sphere, double radius, int depth, double ax, double ay, double az,
                       double bx, double by, double bz, double cx, double cy, double cz)
{
    if (depth > 0)
    {
        // Edge midpoints pushed back onto the unit sphere: four triangles of about equal size.
        double abx = (ax + bx) / 2.0, aby = (ay + by) / 2.0, abz = (az + bz) / 2.0;
        double bcx = (bx + cx) / 2.0, bcy = (by + cy) / 2.0, bcz = (bz + cz) / 2.0;
        double cax = (cx + ax) / 2.0, cay = (cy + ay) / 2.0, caz = (cz + az) / 2.0;
        normalize(abx, aby, abz);
        normalize(bcx, bcy, bcz);
        normalize(cax, cay, caz);
        subdivideTriangle(sphere, radius, depth - 1, ax, ay, az, abx, aby, abz, cax, cay, caz);
        subdivideTriangle(sphere, radius, depth - 1, abx, aby, abz, bx, by, bz, bcx, bcy, bcz);
        subdivideTriangle(sphere, radius, depth - 1, cax, cay, caz, bcx, bcy, bcz, cx, cy, cz);
        subdivideTriangle(sphere, radius, depth - 1, abx, aby, abz, bcx, bcy, bcz, cax, cay, caz);
        return;
    }
    // A triangle across y = 0 would interpolate s across the jump of atan2 (or across s = 1); giving
    // it the constant s = 0, the same column as s = 1 and s = 2 under repetition, hides the seam.
    const int seam = (ay * by < 0.0 || by * cy < 0.0 || cy * ay < 0.0) ? 1 : 0;
    // Near the poles the longitude means nothing; such triangles take one texel.
    const int pole =
        (std::fabs(az) > SpherePoleZ || std::fabs(bz) > SpherePoleZ || std::fabs(cz) > SpherePoleZ) ? 1 : 0;
    // The start triangles are listed clockwise from outside; A, C, B turns them for back-face culling.
    sphereVertex(sphere, radius, ax, ay, az, seam, pole);
    sphereVertex(sphere, radius, cx, cy, cz, seam, pole);
    sphereVertex(sphere, radius, bx, by, bz, seam, pole);
}

void sphereVertex(SphereCorners& sphere, double radius, double x, double y, double z, int seam, int pole)
{
    assert(sphere.count < MaxSphereCorners);
    if (sphere.count >= MaxSphereCorners)
    {
        return;
    }
    SphereCorner& corner = sphere.corners[sphere.count++];
    corner.s = 0.0;
    corner.t = 0.0;
    if (!pole)
    {
        // The texture wraps twice around the ball: s runs 0..2 over one turn, t linear in latitude.
        corner.s = seam ? 0.0 : std::atan2(y, x) / Pi + 1.0;
        corner.t = std::asin(z) / Pi + 0.5;
    }
    corner.nx = x;
    corner.ny = y;
    corner.nz = z;
    corner.x = radius * x;
    corner.y = radius * y;
    corner.z = radius * z;
}
