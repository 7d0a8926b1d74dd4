#include "physics/ball_motion.h"

#include <cmath>
#include <numbers>

#include "base/frame_clock.h"
#include "physics/collisions.h"
#include "physics/rotation.h"

namespace
{

// A falling ball sinks with constant acceleration and leaves play once its progress passes the end.
void sinkBall(Ball& ball, double dt)
{
    ball.fallSpeed += FallAcceleration * dt;
    ball.fallProgress += dt * ball.fallSpeed;
    if (!(ball.fallProgress > FallEnd))
    {
        return;
    }
    ball.fallSpeed = 0.0;
    movingMask &= ~ball.mask;
    pocketedMask |= ball.mask;
    ball.onTable = 0;
    droppedMask |= ball.mask;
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
// rounds the same way.
//
// Together with turnBall this is buildRotation followed by multiplyMatrices(orientation, rotation,
// orientation), written out for an axis whose z is zero so that no general matrix is built and
// copied. Every element keeps its operations in the same order, including the terms with a zero
// factor (0 * v is -0 or NaN for some v, and 0 + -0 is +0), so the result is the same to the bit.
// Two inputs are known exactly: the axis length sqrt(vy^2 + (-vx)^2 + 0^2) is the rolling speed,
// and z / length is +0.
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

// The new turn is applied after the ball's present orientation.
void turnBall(double orientation[MatrixSize], const Turn& turn)
{
    // The identity, which a zero axis leaves in place; otherwise the axis-angle matrix.
    double r0 = 1.0, r1 = 0.0, r2 = 0.0;
    double r4 = 0.0, r5 = 1.0, r6 = 0.0;
    double r8 = 0.0, r9 = 0.0, r10 = 1.0;
    if (turn.hasAxis)
    {
        double x = turn.x;
        double y = turn.y;
        constexpr double z = 0.0;
        double c = turn.c;
        double s = turn.s;
        double t = 1.0 - c;
        r0 = x * x * t + c;
        r1 = y * x * t + z * s;
        r2 = x * z * t - y * s;
        r4 = x * y * t - z * s;
        r5 = y * y * t + c;
        r6 = y * z * t + x * s;
        r8 = x * z * t + y * s;
        r9 = y * z * t - x * s;
        r10 = z * z * t + c;
    }
    // Column-major product rotation x orientation; the last row and column of the rotation are those
    // of the identity, and each sum runs from 0 over k = 0..3 as in multiplyMatrices. A column of
    // the product needs only the same column of the orientation, so each is replaced in place.
    const double rotation[MatrixSize] = {
        r0,  r1,  r2,  0.0, // column 0
        r4,  r5,  r6,  0.0, // column 1
        r8,  r9,  r10, 0.0, // column 2
        0.0, 0.0, 0.0, 1.0, // column 3
    };
    for (int column = 0; column < 4; column++)
    {
        double* target = orientation + 4 * column;
        const double source[4] = {target[0], target[1], target[2], target[3]};
        for (int row = 0; row < 4; row++)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; k++)
            {
                sum += rotation[4 * k + row] * source[k];
            }
            target[row] = sum;
        }
    }
}

// The whole step of one ball except its rolling turn. Returns 1 when the ball rolled, with what
// the turn needs in roll; the turn touches nothing but the ball's orientation, which no other part
// of the step reads, so it may follow at any point before the step ends.
int advanceBall(Ball& ball, double dt, Roll& roll)
{
    if (ball.onTable == 0)
    {
        return 0;
    }
    if (ball.falling == 1)
    {
        sinkBall(ball, dt);
        return 0;
    }
    if (ball.vx == 0.0 && ball.vy == 0.0 && ball.fallSpeed == 0.0)
    {
        movingMask &= ~ball.mask;
        return 0;
    }
    collideCushions(ball);
    testPockets(ball);
    // A ball beyond a cushion line got there through a pocket mouth or past a jaw: it drops even
    // where no pocket captured it, and keeps whatever pocket it had.
    if (ball.x < -TableHalfLength || ball.x > TableHalfLength || ball.y < -TableHalfWidth ||
        ball.y > TableHalfWidth)
    {
        ball.falling = 1;
    }
    double speed = std::sqrt(ball.vx * ball.vx + ball.vy * ball.vy);
    ball.x += dt * ball.vx;
    ball.y += dt * ball.vy;
    if (ball.number == 0 && ball.x <= 0.0 && firstContact == 0)
    {
        cueCrossedHalf = 1;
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
        movingMask &= ~ball.mask;
    }
    else
    {
        double factor = newSpeed / speed;
        ball.vx *= factor;
        ball.vy *= factor;
        movingMask |= ball.mask;
    }
    // A ball that began to fall in this step must hold the shot open until its fall ends, even if it
    // was slow enough to stop here; otherwise the referee would judge while it is still sinking.
    if (ball.falling == 1)
    {
        movingMask |= ball.mask;
    }
    return 1;
}

} // namespace

void moveBall(Ball& ball)
{
    double dt = stepLength;
    Roll roll = {};
    if (advanceBall(ball, dt, roll))
    {
        turnBall(ball.orientation, measureTurn(dt, roll));
    }
}

// moveBall for balls 0 to 15 in this order, with the rolling turns gathered after the last ball has
// moved. Each turn begins with a long chain of divisions and the sine and cosine; gathered, the
// chains of different balls run side by side instead of each ball waiting for its own.
void moveBalls()
{
    double dt = stepLength;
    Roll rolls[BallCount] = {};
    int rolled[BallCount] = {};
    int rolledCount = 0;
    for (int i = 0; i < BallCount; i++)
    {
        if (advanceBall(balls[i], dt, rolls[rolledCount]))
        {
            rolled[rolledCount++] = i;
        }
    }
    Turn turns[BallCount] = {};
    for (int k = 0; k < rolledCount; k++)
    {
        turns[k] = measureTurn(dt, rolls[k]);
    }
    for (int k = 0; k < rolledCount; k++)
    {
        turnBall(balls[rolled[k]].orientation, turns[k]);
    }
}
