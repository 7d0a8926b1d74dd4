#include "match/shot.h"

#include "match/match_state.h"

double aimAngle;
double shotPower;
double aimOriginX;
double aimOriginY;
double shotTime;
int placementValid;

void respotCueBall()
{
}

void checkPlacement()
{
}

void confinePlacement()
{
}

void startAiming()
{
    gamePhase = PhaseAiming;
}

void shoot()
{
}
