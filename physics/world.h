// The simulated world every other module measures against: the sixteen ball records, the eighteen
// cushion segments, the pockets, the physical constants and the per-shot records the physics fills
// in for the referee. Coordinates are metres with x along the table (head end +x), y across and z
// pointing down; ball centres lie in the plane z = 0, the cloth in z = +BallRadius.
#pragma once

struct Ball
{
    int number;             // 0..15, always equal to the index in balls
    int mask;               // 1 << number: the ball's bit in movingMask and pocketedMask
    int onTable;            // 1 while in play; 0 after its fall ends and while the cue ball is in hand
    int falling;            // 1 from capture (or leaving the playing area) until the fall ends
    int pocket;             // 1..6 of the pocket that captured it, 0 = none
    double x;               // centre, metres
    double y;               // centre, metres
    double fallProgress;    // 0 upwards; the ball leaves play once it exceeds 1
    double vx;              // metres per second
    double vy;              // metres per second
    double fallSpeed;       // growth of fallProgress per second while falling
    double orientation[16]; // rotation, column-major 4x4 (row r, column c at 4c + r), no translation
};

struct CushionSegment
{
    int cushionBit; // 1 << index (0..5) of the cushion the segment belongs to
    double x0, y0;  // start point, metres
    double nx, ny;  // unit normal, pointing away from where balls roll
    double ux, uy;  // unit direction from start to end
    double length;  // metres
};

constexpr double TableHalfLength = 1.42;       // end cushion lines at x = +-1.42
constexpr double TableHalfWidth = 0.71;        // side cushion lines at y = +-0.71
constexpr double BallRadius = 0.0305;          // the diameter 0.061 is twice this
constexpr double PocketOffset = 0.0255;        // pocket centres beyond the cushion lines; cushion depth
constexpr double CornerPocketRadius = 0.08601; // capture radius; also where a straight face stops
constexpr double MiddlePocketRadius = 0.061;   // capture radius; half-width of the middle mouth
constexpr double ContactDistanceSquared = (2.0 * BallRadius) * (2.0 * BallRadius); // centres touching
constexpr double RollingDeceleration = 0.1; // m/s of speed lost per second
constexpr double CushionLoss = 0.2;         // speed-loss factor, weighted by how directly it strikes
constexpr double BallRestitution = 0.925;   // applied to both whole velocities after a contact
constexpr double PocketPull = 1.0;          // per second, towards the pocket centre
constexpr double FallAcceleration = 15.0;   // growth of fallSpeed per second
constexpr double FallEnd = 1.0;             // fallProgress beyond which a ball leaves play

static_assert(ContactDistanceSquared == 0.003721, "the contact limit is 0.061^2 to the bit");

constexpr int BallCount = 16;
constexpr int CushionCount = 6;
constexpr int CushionSegmentCount = 18;
constexpr int PocketCount = 6;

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

// Everything of this module that a game changes, as one value, so several tables can take turns in
// the one world. The cushion segments are built once from constants and are not part of it.
struct WorldState
{
    Ball balls[BallCount];
    int movingMask, pocketedMask, firstContact, cueCushionMask, cueCushionCount;
    int capturedMask, droppedMask, cueCrossedHalf;
};

extern Ball balls[BallCount];
extern CushionSegment cushionSegments[CushionSegmentCount];

// The shot's records: reset by the shot, filled by the physics, read by the referee (which also
// enters the ball that decided the groups as the first contact).
extern int movingMask;      // bit of every ball still moving
extern int pocketedMask;    // bit of every ball whose fall ended during this shot
extern int firstContact;    // first ball the cue ball touched (or the ball that decided the groups)
extern int cueCushionMask;  // cushionBit of every cushion the cue ball struck
extern int cueCushionCount; // number of different cushions the cue ball struck

// What happened within the current step, for the rules to weigh once the step is over: the physics
// knows nothing of groups or legal balls. They accumulate until the reader clears them.
extern int capturedMask;   // bit of every ball a pocket captured (ball.pocket says which pocket)
extern int droppedMask;    // bit of every ball whose fall ended
extern int cueCrossedHalf; // 1 when the cue ball reached x <= 0 before it touched any ball

void initSegment(CushionSegment& segment, int cushion, double xStart, double yStart, double xEnd,
                 double yEnd);
void resetWorld();
void saveWorld(WorldState& state);
void restoreWorld(const WorldState& state);
void buildCushionSegments();
void clearTable();
void placeBall(int number, double x, double y, double vx = 0.0, double vy = 0.0);
