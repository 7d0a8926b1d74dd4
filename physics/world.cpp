#include "physics/world.h"

#include <cassert>
#include <cmath>

namespace
{

struct SegmentRow
{
    int cushion;
    double xStart, yStart, xEnd, yEnd;
};

constexpr double A = TableHalfLength;
constexpr double B = TableHalfWidth;
constexpr double C = CornerPocketRadius;
constexpr double M = MiddlePocketRadius;
constexpr double P = PocketOffset;

// The outline the literal segment table was formed from, kept so the tests can form it again. The
// outline runs counter-clockwise (x right, y up), so every normal, the direction turned a
// quarter clockwise, points away from the cloth and from the pocket mouths.
constexpr SegmentRow SegmentRows[CushionSegmentCount] = {
    {0, A - C + P, B + P, A - C, B},           // corner jaw at pocket 1
    {0, A - C, B, M, B},                       // face
    {0, M, B, M, B + P},                       // middle jaw at pocket 2
    {1, -M, B + P, -M, B},                     // middle jaw at pocket 2
    {1, -M, B, -(A - C), B},                   // face
    {1, -(A - C), B, -(A - C + P), B + P},     // corner jaw at pocket 3
    {2, -(A + P), B - C + P, -A, B - C},       // corner jaw at pocket 3
    {2, -A, B - C, -A, -(B - C)},              // face
    {2, -A, -(B - C), -(A + P), -(B - C + P)}, // corner jaw at pocket 6
    {3, -(A - C + P), -(B + P), -(A - C), -B}, // corner jaw at pocket 6
    {3, -(A - C), -B, -M, -B},                 // face
    {3, -M, -B, -M, -(B + P)},                 // middle jaw at pocket 5
    {4, M, -(B + P), M, -B},                   // middle jaw at pocket 5
    {4, M, -B, A - C, -B},                     // face
    {4, A - C, -B, A - C + P, -(B + P)},       // corner jaw at pocket 4
    {5, A + P, -(B - C + P), A, -(B - C)},     // corner jaw at pocket 4
    {5, A, -(B - C), A, B - C},                // face
    {5, A, B - C, A + P, B - C + P},           // corner jaw at pocket 1
};

} // namespace

void initSegment(CushionSegment& segment, int cushion, double xStart, double yStart, double xEnd, double yEnd)
{
    double dx = xEnd - xStart;
    double dy = yEnd - yStart;
    segment.length = std::sqrt(dx * dx + dy * dy);
    segment.cushionBit = 1 << cushion;
    segment.x0 = xStart;
    segment.y0 = yStart;
    segment.ux = dx / segment.length;
    segment.uy = dy / segment.length;
    segment.nx = dy / segment.length;
    segment.ny = -dx / segment.length;
}

// Segment index formed from the outline, as the literal table holds it.
CushionSegment formCushionSegment(int index)
{
    assert(index >= 0 && index < CushionSegmentCount);
    const SegmentRow& row = SegmentRows[index];
    CushionSegment segment = {};
    initSegment(segment, row.cushion, row.xStart, row.yStart, row.xEnd, row.yEnd);
    return segment;
}

// Every ball off the table and at rest, with no pocket and an identity orientation: the empty table
// that scripted situations and tests set balls onto.
void clearTable(World& world)
{
    for (int i = 0; i < BallCount; i++)
    {
        Ball& ball = world.balls[i];
        ball = Ball{};
        ball.number = i;
        ball.mask = 1 << i;
        for (int k = 0; k < 4; k++)
        {
            ball.orientation[5 * k] = 1.0;
        }
    }
}

// A ball in play at rest or rolling at the given velocity, whatever it was doing before; its number,
// mask, orientation and pocket stay as they were.
void placeBall(World& world, int number, double x, double y, double vx, double vy)
{
    assert(number >= 0 && number < BallCount);
    Ball& ball = world.balls[number];
    ball.onTable = 1;
    ball.falling = 0;
    ball.fallProgress = 0.0;
    ball.fallSpeed = 0.0;
    ball.x = x;
    ball.y = y;
    ball.vx = vx;
    ball.vy = vy;
}
