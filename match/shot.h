// The cue ball between two shots: re-spotting with ball in hand, the placement limits, the start of
// a turn with the aim at the nearest legal ball (also the first turn of a new game), and the shot
// that turns aim and power into the cue ball's velocity.
#pragma once

#include "physics/world.h"

// The cue ball in hand stays one radius inside the cushion lines and must not reach over the capture
// circle of a head-end corner pocket.
constexpr double HandMaxX = TableHalfLength - BallRadius;   // metres
constexpr double HandMaxAbsY = TableHalfWidth - BallRadius; // metres
constexpr double CornerKeepOutSquared = (CornerPocketRadius + BallRadius) * (CornerPocketRadius + BallRadius);
static_assert(HandMaxX == 1.3895 && HandMaxAbsY == 0.6795 && CornerKeepOutSquared == 0.0135745801,
              "the placement limits to the bit");
constexpr double NearestSearchStart = 99999.9; // square metres, larger than any distance on the table
constexpr double MaxShotPower = 7.5;           // m/s

// The aim and the cue ball in hand as one value, so several tables can take turns in the one game.
struct ShotState
{
    double aimAngle, shotPower, aimOriginX, aimOriginY, shotTime;
    int placementValid;
};

extern double aimAngle;   // degrees from +x towards +y, cue ball to cue stick; never wrapped
extern double shotPower;  // m/s charged so far; cut to MaxShotPower by the shot
extern double aimOriginX; // cue ball position when aiming began, metres
extern double aimOriginY;
extern double shotTime;    // clockNow of the last shot, seconds
extern int placementValid; // 1 while the cue ball in hand stands on an allowed spot

void resetShot();
void saveShot(ShotState& state);
void restoreShot(const ShotState& state);
void respotCueBall();
void checkPlacement();
void confinePlacement();
void startAiming();
void placeCueBall(double x, double y);
int confirmPlacement();
void newGame();
void shoot();
