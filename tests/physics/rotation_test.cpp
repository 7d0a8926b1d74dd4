#include "physics/rotation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/maths.h"

namespace
{

Vector apply(const double m[MatrixSize], Vector v)
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

void expectVector(Vector actual, Vector expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-15);
    EXPECT_NEAR(actual.y, expected.y, 1e-15);
    EXPECT_NEAR(actual.z, expected.z, 1e-15);
}

} // namespace

// Right-handed about the axis, which is scaled to unit length first: a quarter turn about +z carries
// +x to +y whatever the axis length.
TEST(Rotation, TurnsRightHandedAboutTheNormalisedAxis)
{
    double m[MatrixSize];
    buildRotation(m, 90.0, 0.0, 0.0, 2.5);
    expectVector(apply(m, {1, 0, 0}), {0, 1, 0});
    buildRotation(m, 90.0, -3.0, 0.0, 0.0);
    expectVector(apply(m, {0, 1, 0}), {0, 0, -1});
    buildRotation(m, 120.0, 1.0, 1.0, 1.0);
    expectVector(apply(m, {1, 0, 0}), {0, 1, 0});
    EXPECT_EQ(m[3] + m[7] + m[11] + m[12] + m[13] + m[14], 0.0);
    EXPECT_EQ(m[15], 1.0);
}

TEST(Rotation, ZeroAxisGivesTheIdentity)
{
    double m[MatrixSize];
    buildRotation(m, 37.0, 0.0, 0.0, 0.0);
    for (int i = 0; i < MatrixSize; i++)
    {
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0) << i;
    }
}

// left x right applies right first; the product may overwrite either operand.
TEST(Rotation, ProductAppliesTheRightFactorFirst)
{
    double aboutZ[MatrixSize];
    double aboutX[MatrixSize];
    buildRotation(aboutZ, 90.0, 0.0, 0.0, 1.0);
    buildRotation(aboutX, 90.0, 1.0, 0.0, 0.0);
    double product[MatrixSize];
    multiplyMatrices(product, aboutZ, aboutX);
    expectVector(apply(product, {0, 1, 0}), {0, 0, 1});
    multiplyMatrices(aboutX, aboutX, aboutZ);
    expectVector(apply(aboutX, {0, 1, 0}), {-1, 0, 0});
}
