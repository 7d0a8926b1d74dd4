#include "physics/ball_motion.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "physics/collisions.h"
#include "physics/rotation.h"

namespace
{

// The open table: a rectangle a margin inside the box that the corner capture circles reach into
// (1.35949 along and 0.64949 across). Every cushion segment and the middle circles stay farther
// out, so the rectangle lies within the bounds inside which the cushion and the pocket tests return
// at once; a ball that starts its step there is left alone by both and lies inside every cushion
// line, so the edge tests can be skipped.
constexpr double OpenTableMargin = 0.01; // metres
constexpr double OpenTableHalfLength =
    TableHalfLength + PocketOffset - CornerPocketRadius - OpenTableMargin; // 1.34949
constexpr double OpenTableHalfWidth =
    TableHalfWidth + PocketOffset - CornerPocketRadius - OpenTableMargin; // 0.63949

// A falling ball sinks with constant acceleration and leaves play once its progress passes the end.
void sinkBall(World& world, Ball& ball, double dt, StepEvents& events)
{
    ball.fallSpeed += FallAcceleration * dt;
    ball.fallProgress += dt * ball.fallSpeed;
    if (!(ball.fallProgress > FallEnd))
    {
        return;
    }
    ball.fallSpeed = 0.0;
    world.movingMask &= ~ball.mask;
    ball.onTable = 0;
    events.droppedMask |= ball.mask;
}

// What the rolling turn of one step needs: the velocity the ball rolled with, before friction, and
// its magnitude.
struct Roll
{
    double speed;  // m/s
    double vx, vy; // m/s
};

// The cosine and sine of one rolling turn's angle and its unit axis (x, y, 0), worked out for every
// ball before any matrix is formed.
struct Turn
{
    int hasAxis; // 0 when the velocity gives no direction: the turn is then the identity
    double c, s; // cosine and sine of the angle, when hasAxis
    double x, y; // unit axis, when hasAxis
};

// Rolling without slipping: a ball that travels a distance s turns by s / BallRadius radians about
// the horizontal axis perpendicular to its path. With z pointing down, (vy, -vx, 0) is that axis
// taken right-handed. The angle goes to degrees and back as it does through buildRotation, so it
// rounds the same way. Two inputs of buildRotation are known exactly: the axis length
// sqrt(vy^2 + (-vx)^2 + 0^2) is the rolling speed, and z / length is +0.
Turn measureTurn(double dt, const Roll& roll)
{
    Turn turn = {0, 0.0, 0.0, 0.0, 0.0};
    double theta = dt * roll.speed / BallRadius;
    double degrees = 180.0 * theta / std::numbers::pi;
    if (roll.speed > 0.0)
    {
        turn.hasAxis = 1;
        turn.x = roll.vy / roll.speed;
        turn.y = -roll.vx / roll.speed;
        double radians = degrees * std::numbers::pi / 180.0;
        turn.c = std::cos(radians);
        turn.s = std::sin(radians);
    }
    return turn;
}

// 1 when the last row and column are +0 but for the corner, which is not -0: then the product of a
// turn, sums of zero products starting from +0 there and 0 + corner in the corner, leaves them as
// they are.
[[maybe_unused]] int hasZeroEdge(const double matrix[MatrixSize])
{
    constexpr int EdgeZeros[] = {3, 7, 11, 12, 13, 14};
    for (int i : EdgeZeros)
    {
        if (std::bit_cast<uint64_t>(matrix[i]) != 0)
        {
            return 0;
        }
    }
    return !(matrix[15] == 0.0 && std::signbit(matrix[15]));
}

// Two doubles operated on lane by lane, as the compilers' vector extension provides them.
using RowPair = double __attribute__((vector_size(2 * sizeof(double))));

// The new turn is applied after the ball's present orientation: buildRotation followed by
// multiplyMatrices(orientation, rotation, orientation), for an axis whose z is zero, with the terms
// that hold an exact zero factor left out. Every value here is finite (an orientation starts as the
// identity and is only ever turned, and the axis and angle come from a finite speed), and for finite
// values leaving them out gives the same bits: a zero factor makes the product a zero of either sign; adding
// a zero to a nonzero sum changes nothing; and a sum that starts from +0 can never become -0 (an exact
// cancellation rounds to +0), so adding a zero of either sign to a zero sum leaves +0. For the same reason
// the sign of a zero element, such as x * z * t - y * s when y * s is zero, never shows. What stays keeps its
// order: each sum still starts from +0 and runs over k = 0..2 as in multiplyMatrices.
//
// The last row and column are left as they are, which needs them +0 but for the corner, not -0.
// Every orientation the game holds is so: setIdentity and clearTable give the identity's, the
// rack's products of such matrices keep them (each sum there is +0 plus zeros, or 0 + 1), and so
// does this turn. (A ball placed on a table that was reset but neither racked nor cleared has the
// zero matrix, which meets the condition as well and stays zero, as it always did.)
void turnBall(double orientation[MatrixSize], const Turn& turn)
{
    assert(hasZeroEdge(orientation));
    // The identity, which a zero axis leaves in place; otherwise the axis-angle matrix, in which the
    // elements of rows 0..2 in columns 0..2 are r[4 * column + row] of buildRotation.
    double r0 = 1.0, r1 = 0.0, r2 = 0.0;
    double r4 = 0.0, r5 = 1.0, r6 = 0.0;
    double r8 = 0.0, r9 = 0.0, r10 = 1.0;
    if (turn.hasAxis)
    {
        double x = turn.x;
        double y = turn.y;
        double c = turn.c;
        double s = turn.s;
        double t = 1.0 - c;
        // x * y and y * x round alike, so the two off-diagonal elements share one product.
        double xyt = x * y * t;
        double xs = x * s;
        double ys = y * s;
        r0 = x * x * t + c;
        r1 = xyt;
        r2 = -ys;
        r4 = xyt;
        r5 = y * y * t + c;
        r6 = xs;
        r8 = ys;
        r9 = -xs;
        r10 = c;
    }
    // A column of the product needs only the same column of the orientation, so each is replaced in
    // place. Rows 0 and 1 go through the same operations with different rotation elements, so they
    // are formed side by side in the two lanes of one register: each lane rounds exactly as the
    // single operation would, and the pair needs half the multiplications and additions.
    const RowPair top0 = {r0, r1};
    const RowPair top1 = {r4, r5};
    const RowPair top2 = {r8, r9};
    for (int column = 0; column < 3; column++)
    {
        double* target = orientation + 4 * column;
        double s0 = target[0];
        double s1 = target[1];
        double s2 = target[2];
        RowPair top = RowPair{0.0, 0.0} + top0 * s0 + top1 * s1 + top2 * s2;
        target[0] = top[0];
        target[1] = top[1];
        target[2] = 0.0 + r2 * s0 + r6 * s1 + r10 * s2;
    }
}

// The whole step of one ball except its rolling turn. Returns 1 when the ball rolled, with what
// the turn needs in roll; the turn touches nothing but the ball's orientation, which no other part
// of the step reads, so it may follow at any point before the step ends. With skipOpenTable a ball
// on the open table goes straight to its move; without it every ball takes the edge tests, which
// is the plain form the shortcut is checked against.
int advanceBall(World& world, Ball& ball, double dt, Roll& roll, int skipOpenTable, StepEvents& events)
{
    if (ball.onTable == 0)
    {
        return 0;
    }
    if (ball.falling == 1)
    {
        sinkBall(world, ball, dt, events);
        return 0;
    }
    if (ball.vx == 0.0 && ball.vy == 0.0 && ball.fallSpeed == 0.0)
    {
        world.movingMask &= ~ball.mask;
        return 0;
    }
    if (!skipOpenTable ||
        !(std::fabs(ball.x) < OpenTableHalfLength && std::fabs(ball.y) < OpenTableHalfWidth))
    {
        collideCushions(ball, events);
        testPockets(ball, dt, events);
        // A ball beyond a cushion line got there through a pocket mouth or past a jaw: it drops
        // even where no pocket captured it, and keeps whatever pocket it had.
        if (ball.x < -TableHalfLength || ball.x > TableHalfLength || ball.y < -TableHalfWidth ||
            ball.y > TableHalfWidth)
        {
            ball.falling = 1;
        }
    }
    double speed = std::sqrt(ball.vx * ball.vx + ball.vy * ball.vy);
    ball.x += dt * ball.vx;
    ball.y += dt * ball.vy;
    if (ball.number == 0 && ball.x <= 0.0)
    {
        events.cueReachedHalf = 1;
    }
    roll = Roll{speed, ball.vx, ball.vy};
    // Constant deceleration: the speed falls by the same amount every second whatever the step
    // length, and a ball that would overshoot zero stops exactly. A speed whose square underflowed
    // to zero also stops the ball, as there is no direction left to scale.
    double newSpeed = speed - RollingDeceleration * dt;
    if (newSpeed < 0.0 || !(speed > 0.0))
    {
        ball.vx = 0.0;
        ball.vy = 0.0;
        world.movingMask &= ~ball.mask;
    }
    else
    {
        double factor = newSpeed / speed;
        ball.vx *= factor;
        ball.vy *= factor;
        world.movingMask |= ball.mask;
    }
    // A ball that began to fall in this step must hold the shot open until its fall ends, even if it
    // was slow enough to stop here; otherwise the referee would judge while it is still sinking.
    if (ball.falling == 1)
    {
        world.movingMask |= ball.mask;
    }
    return 1;
}

} // namespace

void moveBall(World& world, Ball& ball, double stepLength, StepEvents& events)
{
    double dt = stepLength;
    Roll roll = {};
    if (advanceBall(world, ball, dt, roll, 0, events))
    {
        turnBall(ball.orientation, measureTurn(dt, roll));
    }
}

// moveBall for balls 0 to 15 in this order, with the rolling turns gathered after the last ball has
// moved and the edge tests left out on the open table. Each turn begins with a long chain of
// divisions and the sine and cosine; gathered, the divisions of all turns run as one loop of the
// same operations for every ball, which the compiler can pair up, and the chains of different balls
// run side by side instead of each ball waiting for its own. The operations are those of
// measureTurn, in its order.
void moveBalls(World& world, double stepLength, StepEvents& events)
{
    // The rolling turns of this step, for the balls that rolled, in the order they rolled. Entry k of
    // each array is written before it is read, so they are left uninitialised: clearing them on every
    // step costs a measurable share of it.
    int rolledBalls[BallCount];    // index into balls
    Roll rolls[BallCount];         // as advanceBall left them
    double turnRadians[BallCount]; // the angle, through degrees as in measureTurn
    double turnAxisX[BallCount];   // unit axis; meaningless, and unused, when the speed is zero
    double turnAxisY[BallCount];   // likewise
    double turnCosines[BallCount]; // written only where the speed is positive
    double turnSines[BallCount];   // likewise
    double dt = stepLength;
    int rolledCount = 0;
    for (int i = 0; i < BallCount; i++)
    {
        if (advanceBall(world, world.balls[i], dt, rolls[rolledCount], 1, events))
        {
            rolledBalls[rolledCount++] = i;
        }
    }
    for (int k = 0; k < rolledCount; k++)
    {
        double theta = dt * rolls[k].speed / BallRadius;
        double degrees = 180.0 * theta / std::numbers::pi;
        turnRadians[k] = degrees * std::numbers::pi / 180.0;
        turnAxisX[k] = rolls[k].vy / rolls[k].speed;
        turnAxisY[k] = -rolls[k].vx / rolls[k].speed;
    }
    // The sine and cosine are stored where the turns read them one by one: read straight from the
    // library's two stores as one pair, they would wait for both stores to complete.
    for (int k = 0; k < rolledCount; k++)
    {
        if (rolls[k].speed > 0.0)
        {
            turnCosines[k] = std::cos(turnRadians[k]);
            turnSines[k] = std::sin(turnRadians[k]);
        }
    }
    for (int k = 0; k < rolledCount; k++)
    {
        Turn turn = {0, 0.0, 0.0, 0.0, 0.0};
        if (rolls[k].speed > 0.0)
        {
            turn = Turn{1, turnCosines[k], turnSines[k], turnAxisX[k], turnAxisY[k]};
        }
        turnBall(world.balls[rolledBalls[k]].orientation, turn);
    }
}

// All contacts of a step act on the positions reached in the previous step; only then does every
// ball move, with its updated velocity. The pair order is fixed so a step is reproducible.
StepEvents stepWorld(World& world, double stepLength)
{
    StepEvents events;
    collideBallPairs(world, events);
    moveBalls(world, stepLength, events);
    return events;
}
