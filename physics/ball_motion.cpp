#include "physics/ball_motion.h"

void moveBall(Ball& ball)
{
    if (ball.onTable == 0)
    {
        return;
    }
    movingMask &= ~ball.mask;
}
