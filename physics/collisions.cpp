#include "physics/collisions.h"

#include <cmath>

#include "app/frame_clock.h"
#include "match/match_state.h"
#include "physics/maths.h"

// Segments are examined in their stored order and only the first that the ball reaches, within its
// length and while moving towards it, responds. The ball is not pushed back: a ball that still
// overlaps the line after bouncing is moving away from it and so is left alone.
void collideCushions(Ball& ball)
{
    for (int i = 0; i < CushionSegmentCount; i++)
    {
        const CushionSegment& segment = cushionSegments[i];
        double dx = ball.x - segment.x0;
        double dy = ball.y - segment.y0;
        double d = segment.nx * dx + segment.ny * dy;
        if (!(d > -BallRadius))
        {
            continue;
        }
        double t = segment.ux * dx + segment.uy * dy;
        if (t < 0.0 || t > segment.length)
        {
            continue;
        }
        double vn = segment.nx * ball.vx + segment.ny * ball.vy;
        if (!(vn > 0.0))
        {
            continue;
        }
        // Mirror the velocity at the segment and scale all of it by a loss that grows with how
        // directly the ball strikes: vn / speed is the cosine of the angle of incidence, so a
        // head-on impact keeps 0.8 of the speed and a grazing one nearly all of it. vn > 0 makes
        // the speed positive unless both components are so small that their squares underflow;
        // such a ball is mirrored without loss rather than divided by zero.
        double speed = std::sqrt(ball.vx * ball.vx + ball.vy * ball.vy);
        double k = speed > 0.0 ? 1.0 - CushionLoss * vn / speed : 1.0;
        ball.vx = (ball.vx - 2.0 * vn * segment.nx) * k;
        ball.vy = (ball.vy - 2.0 * vn * segment.ny) * k;
        if (ball.number == 0 && (cueCushionMask & segment.cushionBit) == 0)
        {
            cueCushionMask |= segment.cushionBit;
            cueCushionCount++;
        }
        return;
    }
}

// Inside the capture circle a ball that has come within one radius of the inner edge drops; in the
// band nearer the rim it is drawn towards the centre while it still rolls. The pull changes only the
// position, so it needs no energy bookkeeping.
void testPocket(Ball& ball, int pocket, double px, double py, double radius)
{
    double dist = std::sqrt(square(ball.x - px) + square(ball.y - py));
    if (dist > radius)
    {
        return;
    }
    if (dist < radius - BallRadius)
    {
        ball.falling = 1;
        ball.pocket = pocket;
        if (isLegalBall(ball.number, 0))
        {
            legalPocket = pocket;
        }
        return;
    }
    double f = PocketPull * stepLength;
    ball.x = (1.0 - f) * ball.x + f * px;
    ball.y = (1.0 - f) * ball.y + f * py;
}

// Equal masses: the components of the two velocities along the line of centres are exchanged, which
// is h times the centre offset added to one and taken from the other, and both whole velocities then
// lose the same fraction. Positions are never separated; overlapping balls that already move apart
// (h <= 0) are left alone, and so are balls whose centres coincide, which have no line of centres.
void collideBalls(Ball& a, Ball& b)
{
    if (a.onTable == 0 || b.onTable == 0 || a.falling == 1 || b.falling == 1)
    {
        return;
    }
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double d2 = dx * dx + dy * dy;
    if (d2 > ContactDistanceSquared)
    {
        return;
    }
    // Recorded on overlap alone, so a cue ball shot away from a ball it touches still touched it.
    if (a.number == 0 && firstContact == 0)
    {
        firstContact = b.number;
    }
    if (!(d2 > 0.0))
    {
        return;
    }
    double h = ((a.vx - b.vx) * dx + (a.vy - b.vy) * dy) / d2;
    if (h <= 0.0)
    {
        return;
    }
    a.vx = (a.vx - h * dx) * BallRestitution;
    a.vy = (a.vy - h * dy) * BallRestitution;
    b.vx = (b.vx + h * dx) * BallRestitution;
    b.vy = (b.vy + h * dy) * BallRestitution;
}
