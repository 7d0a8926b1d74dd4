#include "match/match_state.h"

#include "match/shot.h"
#include "physics/world.h"

int gamePhase;
int currentPlayer;
int groupBall;
int foulCount[PlayerCount];
int targetPocket[PlayerCount];
int mustCross;
int ruleFlags;

int mayPlayEight()
{
    return 0;
}

int isLegalBall(int, int)
{
    return 0;
}

void newGame()
{
    for (int i = 0; i < BallCount; i++)
    {
        Ball& ball = balls[i];
        ball = Ball{};
        ball.number = i;
        ball.mask = 1 << i;
        ball.onTable = 1;
        for (int k = 0; k < 4; k++)
        {
            ball.orientation[5 * k] = 1.0;
        }
    }
    balls[0].x = HeadSpotX;
    balls[0].y = HeadSpotY;
    movingMask = 0;
    startAiming();
}
