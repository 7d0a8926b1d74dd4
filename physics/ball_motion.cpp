#include "physics/ball_motion.h"

#include <cmath>
#include <numbers>

#include "app/frame_clock.h"
#include "match/match_state.h"
#include "physics/collisions.h"
#include "physics/rotation.h"

namespace
{

// A falling ball sinks with constant acceleration and leaves play once its progress passes the end.
// The first object ball other than the eight to finish dropping gives its group to the shooter,
// whatever the rule options, and counts as the ball the cue ball touched first.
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
    if (groupBall == 0 && ball.number != 0 && ball.number != 8)
    {
        groupBall = ball.number ^ (currentPlayer << 3);
        firstContact = ball.number;
    }
}

// Rolling without slipping: a ball that travels a distance s turns by s / BallRadius radians about
// the horizontal axis perpendicular to its path. With z pointing down, (vy, -vx, 0) is that axis
// taken right-handed. The new turn is applied after the ball's present orientation.
void rollBall(Ball& ball, double dt, double speed)
{
    double theta = dt * speed / BallRadius;
    double rotation[MatrixSize];
    buildRotation(rotation, 180.0 * theta / std::numbers::pi, ball.vy, -ball.vx, 0.0);
    multiplyMatrices(ball.orientation, rotation, ball.orientation);
}

} // namespace

void moveBall(Ball& ball)
{
    if (ball.onTable == 0)
    {
        return;
    }
    double dt = stepLength;
    if (ball.falling == 1)
    {
        sinkBall(ball, dt);
        return;
    }
    if (ball.vx == 0.0 && ball.vy == 0.0 && ball.fallSpeed == 0.0)
    {
        movingMask &= ~ball.mask;
        return;
    }
    collideCushions(ball);
    // Every pocket is tested even after one has acted; the capture circles are far apart, so at
    // most one of them can hold the ball.
    for (int pocket = 1; pocket <= PocketCount; pocket++)
    {
        const Pocket& p = Pockets[pocket - 1];
        testPocket(ball, pocket, p.x, p.y, p.radius);
    }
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
    if (mustCross != 0 && ball.number == 0 && ball.x <= 0.0 && firstContact == 0)
    {
        mustCross = 0;
    }
    rollBall(ball, dt, speed);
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
}
