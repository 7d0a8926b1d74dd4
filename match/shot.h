// The cue ball between two shots: re-spotting with ball in hand, the placement limits, the start of
// a turn with the aim at the nearest legal ball (also the first turn of a new game), and the shot
// that turns aim and power into the cue ball's velocity.
#pragma once

#include "base/random.h"
#include "match/match_state.h"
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
// A hand's error as computer-pool tournaments put it on every shot: Gaussian errors on the angle
// and the speed with these deviations at noise 1, the standard level; noise n multiplies both, so
// 5 is the tournaments' high level and 0 plays the shot exactly.
constexpr double NoiseAngleSigma = 0.125; // degrees
constexpr double NoiseSpeedSigma = 0.075; // m/s
// The aim is never wrapped, but the arrows turn it by 50 degrees a second: a century of holding one
// stays far below this, and up to it the conversion to radians keeps the angle.
constexpr double AimAngleLimit = 1e12; // degrees

// The aim, the cue ball in hand and what the running shot has done so far. The shot's records start
// afresh when it is played and gather each physics step's events until the referee judges them.
struct Shot
{
    double aimAngle = 0.0;   // degrees from +x towards +y, cue ball to cue stick; never wrapped
    double shotPower = 0.0;  // m/s charged so far; cut to MaxShotPower by the shot
    double aimOriginX = 0.0; // cue ball position when aiming began, metres
    double aimOriginY = 0.0;
    double shotTime = -9.9;  // clockNow of the last shot, seconds; long before a new game starts, so no
                             // stick is seen fading out at the first frame
    int placementValid = 0;  // 1 while the cue ball in hand stands on an allowed spot
    int pocketedMask = 0;    // bit of every ball whose fall ended during this shot
    int firstContact = 0;    // first ball the cue ball touched in this shot, 0 = none yet
    int cueCushionMask = 0;  // cushionBit of every cushion the cue ball struck
    int cueCushionCount = 0; // number of different cushions the cue ball struck
};

template <class Visit>
constexpr void visitFields(Shot& shot, Visit&& visit)
{
    auto& [aimAngle, shotPower, aimOriginX, aimOriginY, shotTime, placementValid, pocketedMask, firstContact,
           cueCushionMask, cueCushionCount] = shot;
    visit(aimAngle, {"aimAngle", -AimAngleLimit, AimAngleLimit}), visit(shotPower, {"shotPower", 0.0});
    visit(aimOriginX, {"aimOriginX", -BallReachX, BallReachX}), visit(aimOriginY, {"aimOriginY", -BallReachY, BallReachY});
    visit(shotTime, {"shotTime"}), visit(placementValid, {"placementValid", 0, 1});
    visit(pocketedMask, {"pocketedMask", 0, AllBallBits, AllBallBits}), visit(firstContact, {"firstContact", 0, BallCount - 1});
    visit(cueCushionMask, {"cueCushionMask", 0, AllCushionBits, AllCushionBits});
    visit(cueCushionCount, {"cueCushionCount", 0, CushionCount});
}

// The hand that plays the shots of one player or one study: its noise and the generator its errors
// draw from, which a seed makes replay the same errors.
struct ShotNoise
{
    double scale = 0.0;             // multiplier of both deviations; 0 = exact shots
    Random random = UnseededRandom; // advances with every shot played with noise
};

void recordStepEvents(Shot& shot, const StepEvents& events);
void addShotNoise(Shot& shot, ShotNoise& noise);
void addAimNoise(double& angle, double& speed, ShotNoise& noise);
void respotCueBall(World& world, Match& match, Shot& shot);
void checkPlacement(const World& world, Shot& shot);
void confinePlacement(World& world, Shot& shot);
void startAiming(World& world, Match& match, Shot& shot);
void placeCueBall(World& world, Shot& shot, double x, double y);
int confirmPlacement(World& world, Match& match, Shot& shot);
void newGame(World& world, Match& match, Shot& shot, Random& random);
void shoot(World& world, Match& match, Shot& shot, double now);
