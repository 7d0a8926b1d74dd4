/*
 * Checks the fixed table geometry: the cushion segment table and the pocket table. Segments come
 * in groups of three per cushion, so index i belongs to cushion i / 3, and the tests rely on that
 * layout. They check unit normals, end points shared inside a cushion, which side of each face the
 * centre and the pocket mouths lie on, and the pockets' point symmetry. The literal segment table
 * is also compared bit for bit with what formCushionSegment computes.
 */
#include "physics/world.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "support/game_support.h"

TEST(World, SegmentsShareEndPointsWithinACushion)
{
    for (int i = 0; i < CushionSegmentCount; i++)
    {
        const CushionSegment& segment = CushionSegments[i];
        EXPECT_NEAR(segment.nx * segment.nx + segment.ny * segment.ny, 1.0, 1e-15) << "segment " << i;
        // Segment 7, for example, belongs to cushion 2, so it must carry bit 1 << 2 = 4.
        EXPECT_EQ(segment.cushionBit, 1 << (i / 3)) << "segment " << i;
        // The last segment of a cushion ends at a pocket mouth, not at the next cushion's start,
        // so its end point is not checked.
        if (i % 3 == 2)
        {
            continue;
        }
        const CushionSegment& next = CushionSegments[i + 1];
        // A segment's end point is its start plus the unit direction times the length, and it must
        // equal the next segment's start.
        EXPECT_NEAR(segment.x0 + segment.ux * segment.length, next.x0, 1e-15) << "segment " << i;
        EXPECT_NEAR(segment.y0 + segment.uy * segment.length, next.y0, 1e-15) << "segment " << i;
    }
}

TEST(World, TableCentreLiesOnTheInnerSideOfEveryFace)
{
    struct Face
    {
        int segment;
        double distance; // n . (centre - start)
    };
    // Each entry is the middle segment of a cushion. The negative values put the centre on the
    // side opposite the normal: 0.71 from faces 1, 4, 10 and 13, and 1.42 from faces 7 and 16.
    const Face faces[] = {{1, -0.71}, {4, -0.71}, {7, -1.42}, {10, -0.71}, {13, -0.71}, {16, -1.42}};
    for (const Face& face : faces)
    {
        const CushionSegment& s = CushionSegments[face.segment];
        EXPECT_NEAR(s.nx * (0.0 - s.x0) + s.ny * (0.0 - s.y0), face.distance, 1e-12) << face.segment;
    }
}

// A point in each pocket mouth lies on the negative side of both jaws of that pocket, so the jaws
// turn balls back into the mouth rather than out of it.
TEST(World, PocketMouthsLieBehindTheirJaws)
{
    struct Mouth
    {
        double x, y;
        int jawA, jawB;
    };
    // The jaws are the last segment of one cushion and the first of the next; the mouth at pocket
    // 1 wraps round to segment 17.
    const Mouth mouths[] = {
        {1.40, 0.70, 0, 17},  {0.0, 0.72, 2, 3},    {-1.40, 0.70, 5, 6},
        {-1.40, -0.70, 8, 9}, {0.0, -0.72, 11, 12}, {1.40, -0.70, 14, 15},
    };
    for (const Mouth& mouth : mouths)
    {
        for (int jaw : {mouth.jawA, mouth.jawB})
        {
            const CushionSegment& s = CushionSegments[jaw];
            EXPECT_LT(s.nx * (mouth.x - s.x0) + s.ny * (mouth.y - s.y0), 0.0) << "jaw " << jaw;
        }
    }
}

TEST(World, PocketsAreSymmetricThroughTheCentre)
{
    for (int k = 1; k <= PocketCount; k++)
    {
        const Pocket& pocket = Pockets[k - 1];
        // Index 7 - k - 1 pairs pocket 1 with 6, 2 with 5 and 3 with 4.
        const Pocket& opposite = Pockets[7 - k - 1];
        EXPECT_EQ(pocket.x, -opposite.x) << k;
        EXPECT_EQ(pocket.y, -opposite.y) << k;
        EXPECT_EQ(pocket.radius, opposite.radius) << k;
    }
}

TEST(World, SegmentLengthsAndNormalsMatchTheTable)
{
    EXPECT_NEAR(CushionSegments[1].length, 1.27299, 1e-12);
    EXPECT_NEAR(CushionSegments[7].length, 1.24798, 1e-12);
    // The corner jaw spans 0.0255 along both axes, so its length is 0.0255 times the square root
    // of 2.
    EXPECT_NEAR(CushionSegments[0].length, 0.0255 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(CushionSegments[2].length, 0.0255, 1e-12);
    EXPECT_NEAR(CushionSegments[0].nx, -1.0 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(CushionSegments[0].ny, 1.0 / std::sqrt(2.0), 1e-12);
    EXPECT_EQ(CushionSegments[2].nx, 1.0);
    EXPECT_EQ(CushionSegments[3].nx, -1.0);
    EXPECT_EQ(CushionSegments[16].nx, 1.0);
    EXPECT_EQ(CushionSegments[10].ny, -1.0);
}

// The literal table is what the outline forms, to the bit: a retyped digit or a sign lost from a
// zero would move a cushion unnoticed by the tolerant checks above.
TEST(World, LiteralSegmentsEqualTheFormedOnesBitForBit)
{
    for (int i = 0; i < CushionSegmentCount; i++)
    {
        const CushionSegment& literal = CushionSegments[i];
        const CushionSegment formed = formCushionSegment(i);
        EXPECT_EQ(literal.cushionBit, formed.cushionBit) << "segment " << i;
        const double literalNumbers[] = {literal.x0, literal.y0, literal.nx,    literal.ny,
                                         literal.ux, literal.uy, literal.length};
        const double formedNumbers[] = {formed.x0, formed.y0, formed.nx,    formed.ny,
                                        formed.ux, formed.uy, formed.length};
        for (int k = 0; k < 7; k++)
        {
            // EXPECT_EQ on doubles treats -0.0 and 0.0 as equal, so the 64-bit patterns are
            // compared instead.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(literalNumbers[k]),
                      std::bit_cast<std::uint64_t>(formedNumbers[k]))
                << "segment " << i << " number " << k << ": " << literalNumbers[k] << " against "
                << formedNumbers[k];
        }
    }
}
