#include "render/sphere_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

constexpr double Radius = 0.0305;

// One leaf triangle of unit corners, given by its y and z; x makes the corner a unit vector on the
// -x side (where atan2 jumps) unless positiveX is set.
struct LeafCase
{
    double y[3];
    double z[3];
    bool positiveX;
    int seam, pole;
};

void emitLeaf(SphereCorners& sphere, const LeafCase& c)
{
    double x[3];
    for (int k = 0; k < 3; k++)
    {
        const double magnitude = std::sqrt(1.0 - c.y[k] * c.y[k] - c.z[k] * c.z[k]);
        x[k] = c.positiveX ? magnitude : -magnitude;
    }
    sphere.count = 0;
    subdivideTriangle(sphere, Radius, 0, x[0], c.y[0], c.z[0], x[1], c.y[1], c.z[1], x[2], c.y[2], c.z[2]);
}

} // namespace

TEST(SphereMesh, EveryCornerLiesOnTheBallWithAUnitNormal)
{
    SphereCorners sphere;
    for (int depth = 0; depth <= MaxSphereDepth; depth++)
    {
        buildSphere(sphere, Radius, depth);
        ASSERT_EQ(sphere.count, SphereStartTriangles * (1 << (2 * depth)) * 3) << depth;
        for (int i = 0; i < sphere.count; i++)
        {
            const SphereCorner& c = sphere.corners[i];
            ASSERT_NEAR(std::sqrt(c.nx * c.nx + c.ny * c.ny + c.nz * c.nz), 1.0, 1e-15) << depth << " " << i;
            ASSERT_NEAR(std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z), Radius, 1e-15) << depth << " " << i;
            ASSERT_NEAR(c.x, Radius * c.nx, 1e-18);
        }
    }
}

// The flags of a leaf triangle decide its texture coordinates: a triangle across y = 0 takes s = 0,
// one with a corner beyond |z| = 0.8 takes (0, 0) on all corners.
TEST(SphereMesh, SeamAndPoleTrianglesTakeFixedTextureCoordinates)
{
    const LeafCase cases[] = {
        {{0.2, 0.0, 0.3}, {0.1, -0.1, 0.0}, false, 0, 0},   // a corner on y = 0 sets no seam
        {{0.2, 0.1, -0.05}, {0.1, -0.1, 0.0}, false, 1, 0}, // across the jump of atan2
        {{0.2, 0.1, -0.05}, {0.1, -0.1, 0.0}, true, 1, 0},  // across s = 1
        {{0.1, 0.2, 0.15}, {0.81, 0.3, 0.5}, true, 0, 1},   // one corner in the cap
        {{0.1, -0.2, 0.15}, {-0.3, -0.81, 0.0}, false, 1, 1},
    };
    SphereCorners sphere;
    for (const LeafCase& c : cases)
    {
        emitLeaf(sphere, c);
        ASSERT_EQ(sphere.count, 3);
        for (int k = 0; k < 3; k++)
        {
            const SphereCorner& corner = sphere.corners[k];
            const double s = std::atan2(corner.ny, corner.nx) / std::numbers::pi + 1.0;
            const double t = std::asin(corner.nz) / std::numbers::pi + 0.5;
            EXPECT_DOUBLE_EQ(corner.s, c.pole ? 0.0 : c.seam ? 0.0 : s) << c.y[0] << " " << k;
            EXPECT_DOUBLE_EQ(corner.t, c.pole ? 0.0 : t) << c.y[0] << " " << k;
        }
    }
}

// The corners come out as A, C, B: the start triangles are listed clockwise from outside.
TEST(SphereMesh, LeafCornersAreEmittedCounterClockwiseFromOutside)
{
    SphereCorners sphere;
    buildSphere(sphere, Radius, 0);
    for (int i = 0; i < sphere.count; i += 3)
    {
        const SphereCorner& a = sphere.corners[i];
        const SphereCorner& b = sphere.corners[i + 1];
        const SphereCorner& c = sphere.corners[i + 2];
        const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
        const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        EXPECT_GT(n[0] * (a.x + b.x + c.x) + n[1] * (a.y + b.y + c.y) + n[2] * (a.z + b.z + c.z), 0.0)
            << i / 3;
    }
}

// The number disc at the image centre lands on the equator at -y, its second copy at +y.
TEST(SphereMesh, EquatorMapsOntoTheTextureTwice)
{
    struct PointCase
    {
        double x, y, z;
        double s, t;
    };
    const PointCase cases[] = {
        {0.0, -1.0, 0.0, 0.5, 0.5},                            // the centre of the image
        {0.0, 1.0, 0.0, 1.5, 0.5},                             // its second copy
        {1.0, 0.0, 0.0, 1.0, 0.5},  {0.0, 0.0, 1.0, 1.0, 1.0}, // a pole outside a cap triangle: t reaches 1
        {0.0, 0.0, -1.0, 1.0, 0.0},
    };
    SphereCorners sphere;
    for (const PointCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        sphere.count = 0;
        sphereVertex(sphere, Radius, c.x, c.y, c.z, 0, 0);
        EXPECT_NEAR(sphere.corners[0].s, c.s, 1e-15);
        EXPECT_NEAR(sphere.corners[0].t, c.t, 1e-15);
    }
}
