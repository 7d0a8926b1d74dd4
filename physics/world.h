// The simulated world every other module measures against: the sixteen ball records, the eighteen
// cushion segments, the pockets, the physical constants and the events a physics step hands back
// for the rules to weigh. Coordinates are metres with x along the table (head end +x), y across and z
// pointing down; ball centres lie in the plane z = 0, the cloth in z = +BallRadius.
#pragma once

#include "base/fields.h"

constexpr int BallCount = 16;
constexpr int PocketCount = 6;
constexpr double TableHalfLength = 1.42;       // end cushion lines at x = +-1.42
constexpr double TableHalfWidth = 0.71;        // side cushion lines at y = +-0.71
constexpr double FallAcceleration = 15.0;   // growth of fallSpeed per second
constexpr double FallEnd = 1.0;             // fallProgress beyond which a ball leaves play
// Where a ball can be, for the check of a saved game: a ball checks the cushion lines before it moves,
// so it is flagged falling at most one step beyond a line, and falls where it is (a pocket's capture
// circle ends 0.0555 m beyond the corner lines); 0.1 m beyond the lines holds both with room.
constexpr double BallReach = 0.1;
constexpr double BallReachX = TableHalfLength + BallReach; // metres
constexpr double BallReachY = TableHalfWidth + BallReach;  // metres
// A fall from rest to FallEnd at FallAcceleration reaches sqrt(2 * 15 * 1) = 5.48 per second, and the
// step that ends it adds at most one step's worth (5 ms at that speed) beyond FallEnd.
constexpr double MaxFallSpeed = 6.0;       // per second
constexpr double MaxFallProgress = 1.05;   // the progress a finished fall can stop at
constexpr double MaxRotationEntry = 1.0 + 1e-9; // an orientation entry, with the rounding of its updates

struct Ball
{
    int number = 0;              // 0..15, always equal to the index in balls
    int mask = 1;                // 1 << number: the ball's bit in movingMask and the event masks
    int onTable = 0;             // 1 while in play; 0 after its fall ends and while the cue ball is in hand
    int falling = 0;             // 1 from capture (or leaving the playing area) until the fall ends
    int pocket = 0;              // 1..6 of the pocket that captured it, 0 = none
    double x = 0.0;              // centre, metres
    double y = 0.0;              // centre, metres
    double fallProgress = 0.0;   // 0 upwards; the ball leaves play once it exceeds 1
    double vx = 0.0;             // metres per second
    double vy = 0.0;             // metres per second
    double fallSpeed = 0.0;      // growth of fallProgress per second while falling
    double orientation[16] = {}; // rotation, column-major 4x4 (row r, column c at 4c + r), no translation
};

template <class Visit>
constexpr void visitFields(Ball& ball, Visit&& visit)
{
    auto& [number, mask, onTable, falling, pocket, x, y, fallProgress, vx, vy, fallSpeed, orientation] = ball;
    visit(number, {"number", 0, BallCount - 1}), visit(mask, {"mask", 1, 1 << (BallCount - 1)});
    visit(onTable, {"onTable", 0, 1}), visit(falling, {"falling", 0, 1}), visit(pocket, {"pocket", 0, PocketCount});
    visit(x, {"x", -BallReachX, BallReachX}), visit(y, {"y", -BallReachY, BallReachY});
    visit(fallProgress, {"fallProgress", 0.0, MaxFallProgress}), visit(vx, {"vx"}), visit(vy, {"vy"});
    visit(fallSpeed, {"fallSpeed", 0.0, MaxFallSpeed}), visit(orientation, {"orientation", -MaxRotationEntry, MaxRotationEntry});
}

struct CushionSegment
{
    int cushionBit; // 1 << index (0..5) of the cushion the segment belongs to
    double x0, y0;  // start point, metres
    double nx, ny;  // unit normal, pointing away from where balls roll
    double ux, uy;  // unit direction from start to end
    double length;  // metres
};

constexpr double BallRadius = 0.0305;          // the diameter 0.061 is twice this
constexpr double PocketOffset = 0.0255;        // pocket centres beyond the cushion lines; cushion depth
constexpr double CornerPocketRadius = 0.08601; // capture radius; also where a straight face stops
constexpr double MiddlePocketRadius = 0.061;   // capture radius; half-width of the middle mouth
constexpr double ContactDistanceSquared = (2.0 * BallRadius) * (2.0 * BallRadius); // centres touching
constexpr double RollingDeceleration = 0.1; // m/s of speed lost per second
constexpr double CushionLoss = 0.2;         // speed-loss factor, weighted by how directly it strikes
constexpr double BallRestitution = 0.925;   // applied to both whole velocities after a contact
constexpr double PocketPull = 1.0;          // per second, towards the pocket centre

static_assert(ContactDistanceSquared == 0.003721, "the contact limit is 0.061^2 to the bit");

constexpr int CushionCount = 6;
constexpr int AllBallBits = (1 << BallCount) - 1;
constexpr int AllCushionBits = (1 << CushionCount) - 1;
constexpr int CushionSegmentCount = 18;

struct Pocket
{
    double x, y;   // centre, metres
    double radius; // capture radius, metres
};

// Pocket k (1..6) is row k - 1; pocket 7 - k is the point reflection of pocket k through the centre.
constexpr Pocket Pockets[PocketCount] = {
    {TableHalfLength + PocketOffset, TableHalfWidth + PocketOffset, CornerPocketRadius},       // 1
    {0.0, TableHalfWidth + PocketOffset, MiddlePocketRadius},                                  // 2
    {-(TableHalfLength + PocketOffset), TableHalfWidth + PocketOffset, CornerPocketRadius},    // 3
    {TableHalfLength + PocketOffset, -(TableHalfWidth + PocketOffset), CornerPocketRadius},    // 4
    {0.0, -(TableHalfWidth + PocketOffset), MiddlePocketRadius},                               // 5
    {-(TableHalfLength + PocketOffset), -(TableHalfWidth + PocketOffset), CornerPocketRadius}, // 6
};

// The eighteen segments built from the outline's corner points, to the bit as initSegment forms
// them (the physics tests check that): kept literal so the table is constant data.
constexpr CushionSegment CushionSegments[CushionSegmentCount] = {
    // cushionBit, x0, y0, nx, ny, ux, uy, length
    {0x01, 0x1.5c0789613d31cp+0, 0x1.789374bc6a7efp-1, -0x1.6a09e667f3bbfp-1, 0x1.6a09e667f3bdap-1, -0x1.6a09e667f3bdap-1, -0x1.6a09e667f3bbfp-1, 0x1.276c6e2ff5febp-5},
    {0x01, 0x1.55805e5f30e8p+0, 0x1.6b851eb851eb8p-1, 0x0p+0, 0x1p+0, -0x1p+0, 0x0p+0, 0x1.45e2ac322292p+0},
    {0x01, 0x1.f3b645a1cac08p-5, 0x1.6b851eb851eb8p-1, 0x1p+0, -0x0p+0, 0x0p+0, 0x1p+0, 0x1.a1cac083126ep-6},
    {0x02, -0x1.f3b645a1cac08p-5, 0x1.789374bc6a7efp-1, -0x1p+0, -0x0p+0, 0x0p+0, -0x1p+0, 0x1.a1cac083126ep-6},
    {0x02, -0x1.f3b645a1cac08p-5, 0x1.6b851eb851eb8p-1, 0x0p+0, 0x1p+0, -0x1p+0, 0x0p+0, 0x1.45e2ac322292p+0},
    {0x02, -0x1.55805e5f30e8p+0, 0x1.6b851eb851eb8p-1, 0x1.6a09e667f3bbfp-1, 0x1.6a09e667f3bdap-1, -0x1.6a09e667f3bdap-1, 0x1.6a09e667f3bbfp-1, 0x1.276c6e2ff5febp-5},
    {0x04, -0x1.720c49ba5e354p+0, 0x1.4c89f40a2877ep-1, -0x1.6a09e667f3bbfp-1, -0x1.6a09e667f3bdap-1, 0x1.6a09e667f3bdap-1, -0x1.6a09e667f3bbfp-1, 0x1.276c6e2ff5febp-5},
    {0x04, -0x1.6b851eb851eb8p+0, 0x1.3f7b9e060fe47p-1, -0x1p+0, -0x0p+0, 0x0p+0, -0x1p+0, 0x1.3f7b9e060fe47p+0},
    {0x04, -0x1.6b851eb851eb8p+0, -0x1.3f7b9e060fe47p-1, -0x1.6a09e667f3bbfp-1, 0x1.6a09e667f3bdap-1, -0x1.6a09e667f3bdap-1, -0x1.6a09e667f3bbfp-1, 0x1.276c6e2ff5febp-5},
    {0x08, -0x1.5c0789613d31cp+0, -0x1.789374bc6a7efp-1, 0x1.6a09e667f3bbfp-1, -0x1.6a09e667f3bdap-1, 0x1.6a09e667f3bdap-1, 0x1.6a09e667f3bbfp-1, 0x1.276c6e2ff5febp-5},
    {0x08, -0x1.55805e5f30e8p+0, -0x1.6b851eb851eb8p-1, 0x0p+0, -0x1p+0, 0x1p+0, 0x0p+0, 0x1.45e2ac322292p+0},
    {0x08, -0x1.f3b645a1cac08p-5, -0x1.6b851eb851eb8p-1, -0x1p+0, -0x0p+0, 0x0p+0, -0x1p+0, 0x1.a1cac083126ep-6},
    {0x10, 0x1.f3b645a1cac08p-5, -0x1.789374bc6a7efp-1, 0x1p+0, -0x0p+0, 0x0p+0, 0x1p+0, 0x1.a1cac083126ep-6},
    {0x10, 0x1.f3b645a1cac08p-5, -0x1.6b851eb851eb8p-1, 0x0p+0, -0x1p+0, 0x1p+0, 0x0p+0, 0x1.45e2ac322292p+0},
    {0x10, 0x1.55805e5f30e8p+0, -0x1.6b851eb851eb8p-1, -0x1.6a09e667f3bbfp-1, -0x1.6a09e667f3bdap-1, 0x1.6a09e667f3bdap-1, -0x1.6a09e667f3bbfp-1, 0x1.276c6e2ff5febp-5},
    {0x20, 0x1.720c49ba5e354p+0, -0x1.4c89f40a2877ep-1, 0x1.6a09e667f3bbfp-1, 0x1.6a09e667f3bdap-1, -0x1.6a09e667f3bdap-1, 0x1.6a09e667f3bbfp-1, 0x1.276c6e2ff5febp-5},
    {0x20, 0x1.6b851eb851eb8p+0, -0x1.3f7b9e060fe47p-1, 0x1p+0, -0x0p+0, 0x0p+0, 0x1p+0, 0x1.3f7b9e060fe47p+0},
    {0x20, 0x1.6b851eb851eb8p+0, 0x1.3f7b9e060fe47p-1, 0x1.6a09e667f3bbfp-1, -0x1.6a09e667f3bdap-1, 0x1.6a09e667f3bdap-1, 0x1.6a09e667f3bbfp-1, 0x1.276c6e2ff5febp-5},
};

// The balls, numbered by their index, and which of them still move. A fresh value has every ball out
// of play at the origin with a zero orientation, as before the first rack or cleared table.
struct World
{
    Ball balls[BallCount] = {
        {0, 0x1},    {1, 0x2},    {2, 0x4},    {3, 0x8},    {4, 0x10},   {5, 0x20},   {6, 0x40},   {7, 0x80},
        {8, 0x100},  {9, 0x200},  {10, 0x400}, {11, 0x800}, {12, 0x1000}, {13, 0x2000}, {14, 0x4000}, {15, 0x8000},
    };
    int movingMask = 0; // bit of every ball still moving
};

template <class Visit>
constexpr void visitFields(World& world, Visit&& visit)
{
    auto& [balls, movingMask] = world;
    visit(balls, {"balls"}), visit(movingMask, {"movingMask", 0, AllBallBits, AllBallBits});
}

// What one physics step did that the rules care about; the physics knows nothing of groups or legal
// balls. The step returns it and the referee weighs it once the step is over.
struct StepEvents
{
    int capturedMask = 0;   // bit of every ball a pocket captured (ball.pocket says which pocket)
    int droppedMask = 0;    // bit of every ball whose fall ended
    int firstContact = 0;   // first ball the cue ball touched in this step, 0 = none
    int cueCushionMask = 0; // cushionBit of every cushion the cue ball struck in this step
    int cueReachedHalf = 0; // 1 when the cue ball's move in this step ended at x <= 0
};

void initSegment(CushionSegment& segment, int cushion, double xStart, double yStart, double xEnd,
                 double yEnd);
CushionSegment formCushionSegment(int index);
void clearTable(World& world);
void placeBall(World& world, int number, double x, double y, double vx = 0.0, double vy = 0.0);
