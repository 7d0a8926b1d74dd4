#include "physics/collisions.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "physics/maths.h"

namespace
{

// While the centre lies more than one radius and this margin inside both cushion lines, no segment
// can be a candidate: a face needs the centre within BallRadius of its line, a middle jaw lies
// wholly beyond the line, and a corner jaw's strip (within BallRadius of the jaw, between its ends)
// reaches only to about 0.688 across and 1.398 along. The margin dwarfs any rounding of the
// segment data, so skipping the loop there changes nothing.
constexpr double CushionFreeMargin = 0.01;                                                 // metres
constexpr double CushionFreeHalfLength = TableHalfLength - BallRadius - CushionFreeMargin; // 1.3795
constexpr double CushionFreeHalfWidth = TableHalfWidth - BallRadius - CushionFreeMargin;   // 0.6695

// The capture circles reach in to 0.64949 across and 1.35949 along (corner circles) and to 0.6745
// across (middle circles). A centre nearer the long axis than the corner circles reach, or between
// the corner circles and nearer than the middle ones reach, less a margin, lies outside every
// circle, and every pocket test leaves it alone.
constexpr double PocketFreeMargin = 0.005;                                               // metres
constexpr double CornerReachAlong = TableHalfLength + PocketOffset - CornerPocketRadius; // 1.35949
constexpr double CornerReachAcross = TableHalfWidth + PocketOffset - CornerPocketRadius; // 0.64949
constexpr double MiddleReachAcross = TableHalfWidth + PocketOffset - MiddlePocketRadius; // 0.6745
constexpr double PocketFreeBand = CornerReachAcross - PocketFreeMargin;                  // |y| below this
constexpr double PocketFreeHalfLength = CornerReachAlong - PocketFreeMargin;             // or |x| below this
constexpr double PocketFreeHalfWidth = MiddleReachAcross - PocketFreeMargin;             // and |y| below this

// Most of the 120 ball pairs are far apart. The pair pass first sorts the balls into strips across
// the table by x and into strips along it by y: two balls whose strips are not neighbours in either
// direction lie more than a strip width apart along it, so the squared distance collideBalls
// computes exceeds the contact limit and the pair can be left out. The strip width exceeds the ball
// diameter by far more than any rounding of the strip index, and being a power of two it divides
// exactly. The strips run over the same span both ways, which along y reaches far beyond the table.
// A strip holds the bits of its balls in 16 bits, so that clearing all strips on every pass takes a
// few stores.
constexpr double StripWidth = 0.125; // metres, about twice the contact distance 0.061
constexpr int StripCount = 24;
constexpr double StripStart = -0.5 * StripCount * StripWidth; // -1.5 m, beyond the end pockets
static_assert(BallCount <= 16, "a strip keeps its ball bits in 16 bits");

// Equal masses: the components of the two velocities along the line of centres are exchanged, which
// is h times the centre offset added to one and taken from the other, and both whole velocities then
// lose the same fraction. Positions are never separated; overlapping balls that already move apart
// (h <= 0) are left alone, and so are balls whose centres coincide, which have no line of centres.
// The pair pass calls this directly, as it pairs only balls in play.
void collideBallsInPlay(Ball& a, Ball& b, StepEvents& events)
{
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double d2 = dx * dx + dy * dy;
    if (d2 > ContactDistanceSquared)
    {
        return;
    }
    // Recorded on overlap alone, so a cue ball shot away from a ball it touches still touched it.
    if (a.number == 0 && events.firstContact == 0)
    {
        events.firstContact = b.number;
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

} // namespace

// Segments are examined in their stored order and only the first that the ball reaches, within its
// length and while moving towards it, responds. The ball is not pushed back: a ball that still
// overlaps the line after bouncing is moving away from it and so is left alone.
void collideCushions(Ball& ball, StepEvents& events)
{
    if (std::fabs(ball.x) < CushionFreeHalfLength && std::fabs(ball.y) < CushionFreeHalfWidth)
    {
        return;
    }
    collideEverySegment(ball, events);
}

// The response without the free-bounds shortcut: every segment in order, wherever the ball is.
void collideEverySegment(Ball& ball, StepEvents& events)
{
    for (int i = 0; i < CushionSegmentCount; i++)
    {
        const CushionSegment& segment = CushionSegments[i];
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
        if (ball.number == 0)
        {
            events.cueCushionMask |= segment.cushionBit;
        }
        return;
    }
}

// Inside the capture circle a ball that has come within one radius of the inner edge drops; in the
// band nearer the rim it is drawn towards the centre while it still rolls. The pull changes only the
// position, so it needs no energy bookkeeping.
void testPocket(Ball& ball, int pocket, double px, double py, double radius, double stepLength,
                StepEvents& events)
{
    // The referee and the drawing index their tables by it; 0 means "no pocket".
    assert(pocket >= 1 && pocket <= PocketCount);
    double dist = std::sqrt(square(ball.x - px) + square(ball.y - py));
    if (dist > radius)
    {
        return;
    }
    if (dist < radius - BallRadius)
    {
        ball.falling = 1;
        ball.pocket = pocket;
        events.capturedMask |= ball.mask;
        return;
    }
    double f = PocketPull * stepLength;
    ball.x = (1.0 - f) * ball.x + f * px;
    ball.y = (1.0 - f) * ball.y + f * py;
}

// A ball out of play or falling takes no part in contacts.
void collideBalls(Ball& a, Ball& b, StepEvents& events)
{
    if (a.onTable == 0 || b.onTable == 0 || a.falling == 1 || b.falling == 1)
    {
        return;
    }
    collideBallsInPlay(a, b, events);
}

// Every pocket is tested, in pocket order, even after one has acted; the capture circles are far
// apart, so at most one of them can hold the ball. A test that finds its circle out of reach leaves
// the ball where it is, so a ball that starts inside the free bounds meets no circle at all.
void testPockets(Ball& ball, double stepLength, StepEvents& events)
{
    double ax = std::fabs(ball.x);
    double ay = std::fabs(ball.y);
    if (ay < PocketFreeBand || (ax < PocketFreeHalfLength && ay < PocketFreeHalfWidth))
    {
        return;
    }
    for (int pocket = 1; pocket <= PocketCount; pocket++)
    {
        const Pocket& p = Pockets[pocket - 1];
        testPocket(ball, pocket, p.x, p.y, p.radius, stepLength, events);
    }
}

// The pairs (0, 1), (0, 2), ... (14, 15) in this order, as if collideBalls were called for each:
// only pairs that cannot touch are skipped, and contacts change velocities only, so the strips stay
// valid for the whole pass. A ball outside the strips, or with a coordinate that is not a finite
// number, is paired with every other ball. The balls go into the strips from the last to the first,
// so when a ball is sorted in, the strips hold exactly the balls after it: its partners are read
// off there and then, and the contacts follow in order once every ball is sorted.
void collideBallPairs(World& world, StepEvents& events)
{
    std::uint16_t columns[StripCount + 2] = {}; // ball bits per strip by x, an empty strip at either end
    std::uint16_t rows[StripCount + 2] = {};    // ball bits per strip by y, likewise
    int partnersAfter[BallCount] = {};          // balls after each ball that it may touch
    int later = 0;                              // balls in play after the one being sorted in
    int laterEverywhere = 0;                    // those of them outside the strips
    int paired = 0;                             // balls with a partner after them
    for (int i = BallCount - 1; i >= 0; i--)
    {
        const Ball& ball = world.balls[i];
        if (ball.onTable == 0 || ball.falling == 1)
        {
            continue;
        }
        double column = (ball.x - StripStart) / StripWidth;
        double row = (ball.y - StripStart) / StripWidth;
        int partners = later;
        if (column >= 0.0 && column < StripCount && row >= 0.0 && row < StripCount)
        {
            std::uint16_t* strip = columns + 1 + (int)column;
            std::uint16_t* band = rows + 1 + (int)row;
            int nearAlong = strip[-1] | strip[0] | strip[1];
            int nearAcross = band[-1] | band[0] | band[1];
            partners = laterEverywhere | (nearAlong & nearAcross);
            strip[0] |= 1 << i;
            band[0] |= 1 << i;
        }
        else
        {
            laterEverywhere |= 1 << i;
        }
        later |= 1 << i;
        partnersAfter[i] = partners;
        if (partners != 0)
        {
            paired |= 1 << i;
        }
    }
    while (paired != 0)
    {
        int i = std::countr_zero((unsigned)paired);
        paired &= paired - 1;
        int near = partnersAfter[i];
        while (near != 0)
        {
            int j = std::countr_zero((unsigned)near);
            near &= near - 1;
            // Each pair once, lower index first: the order the results depend on.
            assert(j > i && j < BallCount);
            collideBallsInPlay(world.balls[i], world.balls[j], events);
        }
    }
}
