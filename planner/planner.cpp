#include "planner/planner.h"

#include <bit>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <thread>

#include "base/frame_clock.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/ball_motion.h"
#include "physics/maths.h"
#include "physics/world.h"

namespace
{

constexpr double Pi = std::numbers::pi;
constexpr double BallDiameter = 2.0 * BallRadius;

// Outcome values on one scale, so the mean over a shot's neighbours is its expected worth: a won
// game is the best and a lost one the worst; a foul hands the opponent ball in hand or a free shot,
// which is worse than any clean miss; a pot that keeps the turn is worth more than any miss, and the
// position it leaves adds up to PositionWeight on top.
constexpr double WinValue = 1000.0;
constexpr double LossValue = -1000.0;
constexpr double FoulValue = -300.0;
constexpr double PotValue = 200.0;
constexpr double PositionWeight = 60.0; // per easy pot the cue ball has next, at most LeaveCap of them
constexpr double LeaveCap = 3.0;
constexpr double UnplayableValue = -1.0e9; // a spot the cue ball in hand may not take

constexpr int MaxCandidates = 1536;
constexpr int MaxJobs = 512;            // ghost-ball shots whose aim is refined, one per ball, pocket and speed
constexpr int RobustCount = 10;         // best candidates whose neighbours are simulated too
constexpr int FinalistCount = 3;        // best of these by the mean, which get many more neighbours
constexpr int FinalistNeighbours = 18;
constexpr double NominalWeight = 0.25;   // share of a candidate's own run in its worth
// A little more and less angle, and a little more and less speed at two sizes, each run through its
// own frame lengths as the game would run it. A small change of speed also moves the cue ball's
// contact to another phase of the step, which is what differs most between two runs of one shot.
constexpr int NeighbourCount = 6;
constexpr double NeighbourAngles[NeighbourCount] = {0.1, -0.1, 0.0, 0.0, 0.0, 0.0};       // degrees
constexpr double NeighbourSpeeds[NeighbourCount] = {0.0, 0.0, 0.01, -0.01, 0.025, -0.025}; // fractions
// The neighbours run through frames of these lengths, as the game plays them.
constexpr double FrameMin = 0.008; // seconds
constexpr double FrameMax = 0.040; // seconds
constexpr double SafetyThreshold = 100.0; // below this expected value the safeties are searched too

// Speeds are chosen by what the object ball should have left at the pocket: slow shots repeat best
// when the step lengths vary, faster ones move the cue ball farther for position.
constexpr double ArrivalSpeeds[] = {0.2, 0.45, 0.8, 1.3, 2.0, 3.0}; // m/s of the object ball at the pocket
constexpr int SpeedCount = sizeof(ArrivalSpeeds) / sizeof(ArrivalSpeeds[0]);
constexpr int BankSpeedCount = 3; // banks take the slowest of them: the cushion and the longer path cost speed
constexpr double SafetySpeeds[] = {0.6, 1.3, 2.6, MaxShotPower};
constexpr int SafetySpeedCount = sizeof(SafetySpeeds) / sizeof(SafetySpeeds[0]);
constexpr int MaxSafetyBalls = 4;       // nearest legal balls tried for safeties, at a break too
constexpr double MaxCutDegrees = 78.0;  // thinner cuts send the object ball off by too much
constexpr double EasyCutDegrees = 60.0; // cuts that count towards the position left

// Aim refinement: the step finds a contact only once the balls overlap, by up to the distance the
// cue ball covers in one step, so the object ball leaves along a line of centres a little off the
// ghost-ball line. The aim is corrected until the object ball's mean direction, over contacts met
// at evenly spread phases of the step, points at the pocket.
constexpr int PhaseCount = 4;
constexpr int RefineRounds = 5;
constexpr double RefineTolerance = 0.005; // degrees of the object ball's direction
constexpr double RefineProbe = 0.05;      // degrees, the first secant step
constexpr double RefineMaxStep = 3.0;     // degrees a secant step may move the aim
constexpr int ContactStepLimit = 20000;

// Ball in hand: spots on rays from the ghost ball away from the pocket, straight and at these cut
// angles, at the first distance inside the head area and a little farther.
constexpr double SpotCuts[] = {0.0, 18.0, -18.0, 36.0, -36.0}; // degrees
constexpr int SpotCutCount = sizeof(SpotCuts) / sizeof(SpotCuts[0]);
constexpr double SpotExtra[] = {0.03, 0.3}; // metres beyond the head line
constexpr int SpotExtraCount = sizeof(SpotExtra) / sizeof(SpotExtra[0]);
constexpr int MaxSpots = 20;
constexpr double SpotMargin = 0.002; // metres inside the placement limits
constexpr double CrossClearance = 2.0 * BallDiameter; // a ball this far beyond x = 0 is met after crossing

// Level errors: the standard deviation of the angle in degrees and of the speed as a fraction.
constexpr double LevelAngleError[PlannerLevelCount] = {2.0, 0.6, 0.0};
constexpr double LevelSpeedError[PlannerLevelCount] = {0.2, 0.07, 0.0};

struct Candidate
{
    int hasPlace;  // the cue ball in hand goes to (cueX, cueY) first
    double cueX;   // metres, where the cue ball starts
    double cueY;
    double angle;  // aim angle, degrees
    double speed;  // m/s
    int ball;      // object ball meant to drop, 0 = none
    int pocket;    // its pocket, 0 = none
};

// One ghost-ball shot before its aim is refined: the first direction, and where the object ball
// should leave towards.
struct AimJob
{
    Candidate shot;
    double wanted; // radians, the object ball's direction to the pocket
};

// The work of one decision, kept in fixed arrays so that no candidate allocates.
struct Search
{
    const Game* game;
    AimJob jobs[MaxJobs];
    int jobCount;
    Candidate candidates[MaxCandidates];
    double values[MaxCandidates];
    int count;
    int simulations;
};

double degrees(double radians)
{
    return radians * 180.0 / Pi;
}

double radians(double degrees)
{
    return degrees * Pi / 180.0;
}

double wrapRadians(double angle)
{
    while (angle > Pi)
    {
        angle -= 2.0 * Pi;
    }
    while (angle < -Pi)
    {
        angle += 2.0 * Pi;
    }
    return angle;
}

double wrapDegrees(double angle)
{
    while (angle > 180.0)
    {
        angle -= 360.0;
    }
    while (angle <= -180.0)
    {
        angle += 360.0;
    }
    return angle;
}

// The aim angle that sends a cue ball at (fromX, fromY) towards (toX, toY): the stick lies behind it.
double aimTowards(double fromX, double fromY, double toX, double toY)
{
    return degrees(std::atan2(fromY - toY, fromX - toX));
}

// Squared distance from a point to the segment from a to b.
double segmentDistanceSquared(double px, double py, double ax, double ay, double bx, double by)
{
    double dx = bx - ax;
    double dy = by - ay;
    double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return square(px - ax - t * dx) + square(py - ay - t * dy);
}

// 1 when a ball rolling from a to b would touch a ball on the table other than the two skipped.
int pathBlocked(const World& world, double ax, double ay, double bx, double by, int skipA, int skipB)
{
    for (int i = 0; i < BallCount; i++)
    {
        const Ball& ball = world.balls[i];
        if (i == skipA || i == skipB || ball.onTable != 1)
        {
            continue;
        }
        if (segmentDistanceSquared(ball.x, ball.y, ax, ay, bx, by) < ContactDistanceSquared)
        {
            return 1;
        }
    }
    return 0;
}

// Ball in play and inside the cushion lines with room to roll: one radius in, as a ball at rest is.
int onCloth(double x, double y)
{
    return std::fabs(x) <= TableHalfLength - BallRadius && std::fabs(y) <= TableHalfWidth - BallRadius;
}

// The pockets a ball may go to: all of them, but for the eight only the fixed one under the
// opposite-pocket rule.
int pocketAllowed(const Match& match, int ball, int pocket)
{
    if (ball != 8 || (match.ruleFlags & RuleFreePlay) || !(match.ruleFlags & RuleOppositePocket))
    {
        return 1;
    }
    int target = match.targetPocket[match.currentPlayer];
    return target == 0 || target == pocket;
}

// The ghost-ball geometry of a pot: where the cue ball's centre must be at contact, the object
// ball's direction to the pocket and the cut, or 0 when the shot cannot be played from the cue ball's
// spot (the ghost off the cloth, too thin a cut, or a path blocked).
struct Ghost
{
    double x, y;       // cue ball centre at contact
    double wanted;     // radians, the object ball's first direction
    double cut;        // radians between the cue ball's path and the object ball's
    double cueTravel;  // metres to the contact
    double ballTravel; // metres the object ball rolls, banks unfolded
    double keep;       // share of its speed the object ball keeps at a bank, 1 without one
};

// The ghost ball for sending the object ball towards (toX, toY); the object ball's own path is the
// caller's to check.
int placeGhost(const World& world, double cueX, double cueY, int ball, double toX, double toY, Ghost& ghost)
{
    const Ball& object = world.balls[ball];
    double ballTravel = std::sqrt(square(toX - object.x) + square(toY - object.y));
    double ux = (toX - object.x) / ballTravel;
    double uy = (toY - object.y) / ballTravel;
    ghost.x = object.x - BallDiameter * ux;
    ghost.y = object.y - BallDiameter * uy;
    if (!onCloth(ghost.x, ghost.y))
    {
        return 0;
    }
    double pathX = ghost.x - cueX;
    double pathY = ghost.y - cueY;
    double cueTravel = std::sqrt(pathX * pathX + pathY * pathY);
    if (cueTravel < 1.0e-6)
    {
        return 0;
    }
    double cosCut = (pathX * ux + pathY * uy) / cueTravel;
    if (cosCut < std::cos(radians(MaxCutDegrees)) || pathBlocked(world, cueX, cueY, ghost.x, ghost.y, 0, ball))
    {
        return 0;
    }
    ghost.wanted = std::atan2(uy, ux);
    ghost.cut = std::acos(cosCut > 1.0 ? 1.0 : cosCut);
    ghost.cueTravel = cueTravel;
    ghost.ballTravel = ballTravel;
    ghost.keep = 1.0;
    return 1;
}

// A middle pocket's mouth only takes a ball coming in steeply across the table; a bank keeps the
// steepness, so the test holds for banked balls too.
int mouthTakes(int pocket, double uy)
{
    return Pockets[pocket - 1].x != 0.0 || std::fabs(uy) >= 0.6;
}

int findGhost(const World& world, double cueX, double cueY, int ball, int pocket, Ghost& ghost)
{
    const Ball& object = world.balls[ball];
    const Pocket& p = Pockets[pocket - 1];
    double uy = (p.y - object.y) / std::sqrt(square(p.x - object.x) + square(p.y - object.y));
    return mouthTakes(pocket, uy) && placeGhost(world, cueX, cueY, ball, p.x, p.y, ghost) &&
           !pathBlocked(world, object.x, object.y, p.x, p.y, 0, ball);
}

// A bank pot off one cushion face: the object ball's centre turns at the line one radius inside
// the cushion, where the motion mirrors its velocity, so it is aimed at the pocket mirrored in that
// line. The turn must fall on the straight face, clear of the jaws, and both legs must be open.
int findBankGhost(const World& world, double cueX, double cueY, int ball, int pocket, int cushion, Ghost& ghost)
{
    constexpr double EndLine = TableHalfLength - BallRadius;
    constexpr double SideLine = TableHalfWidth - BallRadius;
    constexpr double JawClearance = 0.03; // metres between the turn and the end of the straight face
    const Ball& object = world.balls[ball];
    const Pocket& p = Pockets[pocket - 1];
    int alongX = cushion < 2; // the line is x = const
    double line = cushion == 0 ? EndLine : (cushion == 1 ? -EndLine : (cushion == 2 ? SideLine : -SideLine));
    double mirrorX = alongX ? 2.0 * line - p.x : p.x;
    double mirrorY = alongX ? p.y : 2.0 * line - p.y;
    double from = alongX ? object.x : object.y;
    double to = alongX ? mirrorX : mirrorY;
    if ((from - line) * (to - line) >= 0.0)
    {
        return 0;
    }
    double t = (line - from) / (to - from);
    double turnX = object.x + t * (mirrorX - object.x);
    double turnY = object.y + t * (mirrorY - object.y);
    double across = alongX ? std::fabs(turnY) : std::fabs(turnX);
    double faceEnd = alongX ? TableHalfWidth - CornerPocketRadius : TableHalfLength - CornerPocketRadius;
    if (across > faceEnd - JawClearance || (!alongX && across < MiddlePocketRadius + JawClearance))
    {
        return 0;
    }
    double length = std::sqrt(square(mirrorX - object.x) + square(mirrorY - object.y));
    double uy = (mirrorY - object.y) / length;
    if (!mouthTakes(pocket, uy) || !placeGhost(world, cueX, cueY, ball, mirrorX, mirrorY, ghost) ||
        pathBlocked(world, object.x, object.y, turnX, turnY, 0, ball) ||
        pathBlocked(world, turnX, turnY, p.x, p.y, 0, ball))
    {
        return 0;
    }
    // The cushion keeps 1 - CushionLoss cos(incidence) of the speed.
    double incidence = alongX ? std::fabs(mirrorX - object.x) / length : std::fabs(uy);
    ghost.keep = 1.0 - CushionLoss * incidence;
    return 1;
}

// The cue speed that leaves the object ball `arrival` m/s at the pocket. Rolling loses speed at a
// constant rate, so a ball that covers d and keeps v had sqrt(v^2 + 2 a d) at its start; the contact
// passes the cue ball's speed along the line of centres, cos(cut) of it, and both balls then keep
// BallRestitution of their speed.
double potSpeed(const Ghost& ghost, double arrival)
{
    double kept = arrival / ghost.keep;
    double objectStart = std::sqrt(kept * kept + 2.0 * RollingDeceleration * ghost.ballTravel);
    double cueAtContact = objectStart / (std::cos(ghost.cut) * BallRestitution);
    double cueStart = std::sqrt(cueAtContact * cueAtContact + 2.0 * RollingDeceleration * ghost.cueTravel);
    return cueStart < MaxShotPower ? cueStart : MaxShotPower;
}

// How good the next shot is for the player to move: for each legal ball its best open pot, the
// straighter and shorter the better, summed over the balls and capped. Geometry only, no simulation.
double countEasyPots(const Game& game)
{
    const World& world = game.world;
    const Match& match = game.match;
    const Ball& cue = world.balls[0];
    if (cue.onTable != 1)
    {
        return 0.0;
    }
    int eightAllowed = mayPlayEight(match, world);
    double total = 0.0;
    for (int ball = 1; ball < BallCount; ball++)
    {
        if (world.balls[ball].onTable != 1 || !isLegalBall(match, ball, eightAllowed))
        {
            continue;
        }
        double best = 0.0;
        for (int pocket = 1; pocket <= PocketCount; pocket++)
        {
            Ghost ghost;
            if (!pocketAllowed(match, ball, pocket) || !findGhost(world, cue.x, cue.y, ball, pocket, ghost) ||
                ghost.cut > radians(EasyCutDegrees))
            {
                continue;
            }
            double quality = std::cos(ghost.cut) / (1.0 + 0.5 * (ghost.cueTravel + ghost.ballTravel));
            best = quality > best ? quality : best;
        }
        total += best;
    }
    return total < LeaveCap ? total : LeaveCap;
}

// The shot played on a copy of the game, the cue ball set down first when in hand. With a frame
// seed the shot runs as the game's frames run it, in steps whose lengths follow frame times drawn
// between FrameMin and FrameMax; without one, at the fixed default step.
double playCandidate(const Game& game, const Candidate& candidate, unsigned frameSeed)
{
    Game copy = game;
    if (candidate.hasPlace)
    {
        placeCueBall(copy.world, copy.shot, candidate.cueX, candidate.cueY);
        if (!confirmPlacement(copy.world, copy.match, copy.shot))
        {
            return UnplayableValue;
        }
    }
    copy.shot.aimAngle = candidate.angle;
    copy.shot.shotPower = candidate.speed;
    startShot(copy.referee, copy.world, copy.match, copy.shot, copy.clock.clockNow);
    ShotPacing pacing;
    if (frameSeed != 0)
    {
        pacing.shortestFrame = FrameMin;
        pacing.longestFrame = FrameMax;
        pacing.frames = seededRandom(frameSeed);
    }
    ShotRun run = runShot(copy, pacing, ShotWatch{});
    return run.end == ShotJudged ? judgeShotOutcome(run.verdict, copy) : FoulValue;
}

// The object ball's direction just after the cue ball first meets it, on a table holding only the
// two balls (the path was checked open), with the cue ball set back by a fraction of one step's
// travel so the contact falls at that phase of the step. NaN when the cue ball does not meet it.
double contactDirection(const World& base, const Candidate& shot, int ball, double phase)
{
    World world;
    clearTable(world);
    const Ball& object = base.balls[ball];
    placeBall(world, ball, object.x, object.y);
    double theta = Pi * shot.angle / 180.0;
    double dirX = -std::cos(theta);
    double dirY = -std::sin(theta);
    double back = phase * shot.speed * DefaultStepLength;
    placeBall(world, 0, shot.cueX - back * dirX, shot.cueY - back * dirY, dirX * shot.speed, dirY * shot.speed);
    world.movingMask = world.balls[0].mask;
    for (int step = 0; step < ContactStepLimit && world.movingMask != 0; step++)
    {
        StepEvents events = stepWorld(world, DefaultStepLength);
        if (events.firstContact != 0)
        {
            const Ball& hit = world.balls[ball];
            return events.firstContact == ball ? std::atan2(hit.vy, hit.vx) : std::nan("");
        }
    }
    return std::nan("");
}

// The mean miss of the object ball's direction over the phases, radians; NaN when any phase misses.
double directionError(const World& world, const Candidate& shot, int ball, double wanted)
{
    double sum = 0.0;
    for (int phase = 0; phase < PhaseCount; phase++)
    {
        double direction = contactDirection(world, shot, ball, (phase + 0.5) / PhaseCount);
        if (std::isnan(direction))
        {
            return direction;
        }
        sum += wrapRadians(direction - wanted);
    }
    return sum / PhaseCount;
}

// Secant steps on the aim until the mean direction error vanishes; the ghost-ball aim stays when
// the steps do not converge.
void refineAim(const World& world, AimJob& job)
{
    Candidate& shot = job.shot;
    double firstAngle = shot.angle;
    double previousAngle = shot.angle;
    double previousError = directionError(world, shot, shot.ball, job.wanted);
    if (std::isnan(previousError))
    {
        return;
    }
    double angle = shot.angle + RefineProbe;
    for (int round = 0; round < RefineRounds; round++)
    {
        shot.angle = angle;
        double error = directionError(world, shot, shot.ball, job.wanted);
        if (std::isnan(error) || error == previousError)
        {
            shot.angle = firstAngle;
            return;
        }
        if (std::fabs(degrees(error)) < RefineTolerance)
        {
            return;
        }
        double step = -error * (angle - previousAngle) / (error - previousError);
        step = step > RefineMaxStep ? RefineMaxStep : (step < -RefineMaxStep ? -RefineMaxStep : step);
        previousAngle = angle;
        previousError = error;
        angle += step;
    }
    shot.angle = std::fabs(angle - firstAngle) < RefineMaxStep ? angle : firstAngle;
}

// Workers take every threadCount-th item from their own index on; each item depends only on its
// inputs, so the results are the same for any number of threads.
template <class Work>
void runParallel(int itemCount, int threadCount, Work work)
{
    if (threadCount < 1)
    {
        threadCount = 1;
    }
    if (threadCount > PlannerMaxThreads)
    {
        threadCount = PlannerMaxThreads;
    }
    if (threadCount > itemCount)
    {
        threadCount = itemCount > 0 ? itemCount : 1;
    }
    auto share = [&](int first) {
        for (int item = first; item < itemCount; item += threadCount)
        {
            work(item);
        }
    };
    std::thread workers[PlannerMaxThreads];
    for (int t = 1; t < threadCount; t++)
    {
        workers[t] = std::thread(share, t);
    }
    share(0);
    for (int t = 1; t < threadCount; t++)
    {
        workers[t].join();
    }
}

void addCandidate(Search& search, const Candidate& candidate)
{
    if (search.count < MaxCandidates)
    {
        search.candidates[search.count++] = candidate;
    }
}

void addJob(Search& search, const Candidate& shot, double wanted)
{
    if (search.jobCount < MaxJobs)
    {
        search.jobs[search.jobCount++] = AimJob{shot, wanted};
    }
}

// One aim job per speed for a ghost-ball pot from the cue ball's spot.
void addPotJobs(Search& search, int hasPlace, double cueX, double cueY, int ball, int pocket, const Ghost& ghost,
                int speedCount)
{
    double lastSpeed = -1.0;
    for (int s = 0; s < speedCount; s++)
    {
        double speed = potSpeed(ghost, ArrivalSpeeds[s]);
        if (speed == lastSpeed)
        {
            break;
        }
        lastSpeed = speed;
        Candidate shot = {hasPlace, cueX, cueY, aimTowards(cueX, cueY, ghost.x, ghost.y), speed, ball, pocket};
        addJob(search, shot, ghost.wanted);
    }
}

// Legal object balls in number order, the eight only when the shooter may play it.
int listLegalBalls(const Game& game, int balls[BallCount])
{
    int eightAllowed = mayPlayEight(game.match, game.world);
    int count = 0;
    for (int ball = 1; ball < BallCount; ball++)
    {
        if (game.world.balls[ball].onTable == 1 && isLegalBall(game.match, ball, eightAllowed))
        {
            balls[count++] = ball;
        }
    }
    return count;
}

// The cue ball in hand: may it stand at (x, y)? The same test the placement makes, with a margin
// inside the limits so placing it moves it nowhere else.
int spotAllowed(const Game& game, double x, double y)
{
    if (x < HeadSpotX + SpotMargin || x > HandMaxX - SpotMargin || std::fabs(y) > HandMaxAbsY - SpotMargin)
    {
        return 0;
    }
    World world = game.world;
    Shot shot = game.shot;
    world.balls[0].x = x;
    world.balls[0].y = y;
    checkPlacement(world, shot);
    return shot.placementValid;
}

// Ghost-ball pots from where the cue ball lies.
void addPotsFromCueBall(Search& search, const int balls[BallCount], int ballCount)
{
    const Game& game = *search.game;
    const Ball& cue = game.world.balls[0];
    for (int k = 0; k < ballCount; k++)
    {
        for (int pocket = 1; pocket <= PocketCount; pocket++)
        {
            Ghost ghost;
            if (pocketAllowed(game.match, balls[k], pocket) &&
                findGhost(game.world, cue.x, cue.y, balls[k], pocket, ghost))
            {
                addPotJobs(search, 0, cue.x, cue.y, balls[k], pocket, ghost, SpeedCount);
            }
        }
    }
    for (int k = 0; k < ballCount; k++)
    {
        for (int pocket = 1; pocket <= PocketCount; pocket++)
        {
            for (int cushion = 0; cushion < 4; cushion++)
            {
                Ghost ghost;
                if (pocketAllowed(game.match, balls[k], pocket) &&
                    findBankGhost(game.world, cue.x, cue.y, balls[k], pocket, cushion, ghost))
                {
                    addPotJobs(search, 0, cue.x, cue.y, balls[k], pocket, ghost, BankSpeedCount);
                }
            }
        }
    }
}

// Ball in hand: spots on rays from each pot's ghost ball, the straightest and nearest first. Under
// the must-cross rule only balls well beyond the centre line are aimed at, so the cue ball crosses
// it before the contact.
void addPotsFromSpots(Search& search, const int balls[BallCount], int ballCount)
{
    const Game& game = *search.game;
    struct Spot
    {
        double x, y, rank;
        int ball, pocket;
        Ghost ghost;
    };
    Spot spots[MaxSpots];
    int spotCount = 0;
    for (int k = 0; k < ballCount; k++)
    {
        const Ball& object = game.world.balls[balls[k]];
        if (game.match.mustCross && object.x > -CrossClearance)
        {
            continue;
        }
        for (int pocket = 1; pocket <= PocketCount; pocket++)
        {
            if (!pocketAllowed(game.match, balls[k], pocket))
            {
                continue;
            }
            const Pocket& p = Pockets[pocket - 1];
            double line = std::atan2(object.y - p.y, object.x - p.x);
            for (int c = 0; c < SpotCutCount; c++)
            {
                double rayX = std::cos(line + radians(SpotCuts[c]));
                double rayY = std::sin(line + radians(SpotCuts[c]));
                double ghostX = object.x - BallDiameter * std::cos(line + Pi);
                double ghostY = object.y - BallDiameter * std::sin(line + Pi);
                double start = ghostX >= HeadSpotX ? 0.0 : (rayX > 0.05 ? (HeadSpotX - ghostX) / rayX : -1.0);
                if (start < 0.0)
                {
                    continue;
                }
                for (int e = 0; e < SpotExtraCount; e++)
                {
                    double reach = start + (ghostX >= HeadSpotX ? 3.0 * SpotExtra[e] : SpotExtra[e] / rayX);
                    double x = ghostX + reach * rayX;
                    double y = ghostY + reach * rayY;
                    Ghost ghost;
                    if (!spotAllowed(game, x, y) || !findGhost(game.world, x, y, balls[k], pocket, ghost))
                    {
                        continue;
                    }
                    double rank = std::fabs(SpotCuts[c]) / 18.0 + ghost.cueTravel + ghost.ballTravel;
                    // Insertion into the ranked list; a tie keeps the spot found first.
                    int at = spotCount < MaxSpots ? spotCount : MaxSpots - 1;
                    if (spotCount == MaxSpots && rank >= spots[at].rank)
                    {
                        continue;
                    }
                    while (at > 0 && spots[at - 1].rank > rank)
                    {
                        spots[at] = spots[at - 1];
                        at--;
                    }
                    spots[at] = Spot{x, y, rank, balls[k], pocket, ghost};
                    spotCount += spotCount < MaxSpots ? 1 : 0;
                }
            }
        }
    }
    for (int s = 0; s < spotCount; s++)
    {
        addPotJobs(search, 1, spots[s].x, spots[s].y, spots[s].ball, spots[s].pocket, spots[s].ghost, SpeedCount);
    }
}

// A spot for safeties with ball in hand: the head spot, or the first free one on a coarse grid of
// the head area.
int findSafetySpot(const Game& game, double& x, double& y)
{
    for (int i = 0; i < 8; i++)
    {
        for (int j = 0; j < 9; j++)
        {
            double tryX = HeadSpotX + SpotMargin + 0.08 * i;
            double tryY = 0.075 * ((j + 1) / 2) * (j % 2 ? 1.0 : -1.0);
            if (spotAllowed(game, tryX, tryY))
            {
                x = tryX;
                y = tryY;
                return 1;
            }
        }
    }
    return 0;
}

// Shots that only have to touch a legal ball first and leave little: full and half-ball hits on
// the nearest legal balls, and one-cushion banks at their mirror images in the four cushion lines,
// at a spread of speeds.
void addSafeties(Search& search, const int balls[BallCount], int ballCount, int hasPlace, double cueX,
                 double cueY)
{
    const Game& game = *search.game;
    int order[BallCount];
    double distance[BallCount];
    for (int k = 0; k < ballCount; k++)
    {
        const Ball& ball = game.world.balls[balls[k]];
        double d = square(ball.x - cueX) + square(ball.y - cueY);
        int at = k;
        while (at > 0 && distance[at - 1] > d)
        {
            order[at] = order[at - 1];
            distance[at] = distance[at - 1];
            at--;
        }
        order[at] = balls[k];
        distance[at] = d;
    }
    int limit = ballCount < MaxSafetyBalls ? ballCount : MaxSafetyBalls;
    constexpr double Offsets[] = {0.0, BallRadius, -BallRadius, 1.6 * BallRadius, -1.6 * BallRadius};
    constexpr double Wall = TableHalfLength - BallRadius;
    constexpr double Side = TableHalfWidth - BallRadius;
    for (int k = 0; k < limit; k++)
    {
        const Ball& ball = game.world.balls[order[k]];
        double targetX[9];
        double targetY[9];
        int targets = 0;
        double toX = ball.x - cueX;
        double toY = ball.y - cueY;
        double length = std::sqrt(toX * toX + toY * toY);
        for (double offset : Offsets)
        {
            targetX[targets] = ball.x - offset * toY / length;
            targetY[targets++] = ball.y + offset * toX / length;
        }
        targetX[targets] = 2.0 * Wall - ball.x, targetY[targets++] = ball.y;
        targetX[targets] = -2.0 * Wall - ball.x, targetY[targets++] = ball.y;
        targetX[targets] = ball.x, targetY[targets++] = 2.0 * Side - ball.y;
        targetX[targets] = ball.x, targetY[targets++] = -2.0 * Side - ball.y;
        for (int t = 0; t < targets; t++)
        {
            double angle = aimTowards(cueX, cueY, targetX[t], targetY[t]);
            for (int s = 0; s < SafetySpeedCount; s++)
            {
                addCandidate(search, Candidate{hasPlace, cueX, cueY, angle, SafetySpeeds[s], 0, 0});
            }
        }
    }
}

// The last resort when every shot searched fouls: a ring of directions at two speeds.
void addSweep(Search& search, int hasPlace, double cueX, double cueY)
{
    constexpr int Directions = 120;
    for (int d = 0; d < Directions; d++)
    {
        double angle = wrapDegrees(-180.0 + 360.0 * d / Directions);
        addCandidate(search, Candidate{hasPlace, cueX, cueY, angle, 1.2, 0, 0});
        addCandidate(search, Candidate{hasPlace, cueX, cueY, angle, 3.0, 0, 0});
    }
}

// Simulates candidates first .. count - 1 in parallel; with frames, each through its own seeded
// frame lengths, the seed following from the candidate's index so no thread changes it.
void simulateFrom(Search& search, int first, int threadCount, int frames)
{
    int items = search.count - first;
    runParallel(items, threadCount, [&search, first, frames](int item) {
        unsigned frameSeed = frames ? (unsigned)(first + item + 1) : 0u;
        search.values[first + item] = playCandidate(*search.game, search.candidates[first + item], frameSeed);
    });
    search.simulations += items > 0 ? items : 0;
}

// The index of the best value in first .. last - 1; a tie keeps the lower index.
int bestIndex(const Search& search, int first, int last)
{
    int best = first;
    for (int i = first + 1; i < last; i++)
    {
        if (search.values[i] > search.values[best])
        {
            best = i;
        }
    }
    return best;
}

// Adds `count` neighbours, numbered from `firstNeighbour` on, of each chosen candidate, simulates
// them through frames and adds their values to the chosen candidates' sums.
void sampleNeighbours(Search& search, const int* chosen, int chosenCount, int firstNeighbour, int count,
                      double* sums, int* samples, int threadCount)
{
    int start = search.count;
    for (int c = 0; c < chosenCount; c++)
    {
        const Candidate& base = search.candidates[chosen[c]];
        for (int n = firstNeighbour; n < firstNeighbour + count; n++)
        {
            Candidate neighbour = base;
            neighbour.angle += NeighbourAngles[n % NeighbourCount];
            neighbour.speed *= 1.0 + NeighbourSpeeds[n % NeighbourCount];
            neighbour.speed = neighbour.speed < MaxShotPower ? neighbour.speed : MaxShotPower;
            addCandidate(search, neighbour);
        }
    }
    simulateFrom(search, start, threadCount, 1);
    for (int c = 0; c < chosenCount; c++)
    {
        for (int n = 0; n < count; n++)
        {
            int index = start + c * count + n;
            if (index < search.count && search.values[index] > UnplayableValue)
            {
                sums[c] += search.values[index];
                samples[c]++;
            }
        }
    }
}

// A candidate's worth: its own run at the fixed step, which is exactly what a game at that step
// plays and tells the position left most precisely, blended with the mean of its neighbours run
// through frames, which tells how often the game's varying steps still make it.
double blendValue(double nominal, double sum, int samples)
{
    double neighbours = samples > 0 ? sum / samples : nominal;
    return NominalWeight * nominal + (1.0 - NominalWeight) * neighbours;
}

// The best `limit` of the listed candidates by their mean so far, moved to the front of the lists;
// a tie keeps the lower candidate index.
int keepBest(int* chosen, double* nominals, double* sums, int* samples, int count, int limit)
{
    for (int k = 0; k < limit && k < count; k++)
    {
        int best = k;
        for (int c = k + 1; c < count; c++)
        {
            double mean = blendValue(nominals[c], sums[c], samples[c]);
            double bestMean = blendValue(nominals[best], sums[best], samples[best]);
            if (mean > bestMean || (mean == bestMean && chosen[c] < chosen[best]))
            {
                best = c;
            }
        }
        int chosenSwap = chosen[k];
        double nominalSwap = nominals[k];
        double sumSwap = sums[k];
        int samplesSwap = samples[k];
        chosen[k] = chosen[best], nominals[k] = nominals[best], sums[k] = sums[best], samples[k] = samples[best];
        chosen[best] = chosenSwap, nominals[best] = nominalSwap, sums[best] = sumSwap, samples[best] = samplesSwap;
    }
    return count < limit ? count : limit;
}

// The best few by their own value among first .. last - 1 get neighbours run through frames, and
// the best of them by that mean get many more, so the choice rests on the shots' worth as the game
// plays them rather than on one lucky run. Returns the best by the final mean.
int chooseRobust(Search& search, int first, int last, int threadCount, double& value)
{
    int chosen[RobustCount];
    double nominals[RobustCount];
    double sums[RobustCount];
    int samples[RobustCount];
    int chosenCount = 0;
    int taken[MaxCandidates] = {};
    for (int round = 0; round < RobustCount && round < last - first; round++)
    {
        int best = -1;
        for (int i = first; i < last; i++)
        {
            if (!taken[i] && search.values[i] > UnplayableValue && (best < 0 || search.values[i] > search.values[best]))
            {
                best = i;
            }
        }
        if (best < 0)
        {
            break;
        }
        taken[best] = 1;
        chosen[chosenCount] = best;
        nominals[chosenCount] = search.values[best];
        sums[chosenCount] = 0.0;
        samples[chosenCount++] = 0;
    }
    if (chosenCount == 0)
    {
        return -1;
    }
    sampleNeighbours(search, chosen, chosenCount, 0, NeighbourCount, sums, samples, threadCount);
    int finalists = keepBest(chosen, nominals, sums, samples, chosenCount, FinalistCount);
    sampleNeighbours(search, chosen, finalists, NeighbourCount, FinalistNeighbours, sums, samples, threadCount);
    keepBest(chosen, nominals, sums, samples, finalists, 1);
    value = blendValue(nominals[0], sums[0], samples[0]);
    return chosen[0];
}

// A normal draw from the game's generator: the sum of four uniform draws, centred and scaled to unit
// variance (each has variance 1/12).
double drawNormal(Random& random)
{
    double sum = 0.0;
    for (int i = 0; i < 4; i++)
    {
        sum += drawRandom(random) / (double)RandomMax;
    }
    return (sum - 2.0) * std::sqrt(3.0);
}

// The seed mixed with the balls' spots (FNV-1a over their bits), so that one seed passed for every
// shot of a game still draws a different error for each position.
unsigned mixSeed(const World& world, unsigned seed)
{
    std::uint64_t hash = 14695981039346656037ull ^ seed;
    for (int i = 0; i < BallCount; i++)
    {
        const Ball& ball = world.balls[i];
        const std::uint64_t words[3] = {std::bit_cast<std::uint64_t>(ball.x), std::bit_cast<std::uint64_t>(ball.y),
                                        (std::uint64_t)ball.onTable};
        for (std::uint64_t word : words)
        {
            hash = (hash ^ word) * 1099511628211ull;
        }
    }
    return (unsigned)(hash ^ (hash >> 32));
}

PlannedShot makePlan(const Candidate& candidate, double value, int simulations)
{
    PlannedShot plan;
    plan.valid = 1;
    plan.hasPlace = candidate.hasPlace;
    plan.placeX = candidate.hasPlace ? candidate.cueX : 0.0;
    plan.placeY = candidate.hasPlace ? candidate.cueY : 0.0;
    plan.aimAngle = wrapDegrees(candidate.angle);
    plan.speed = candidate.speed;
    plan.targetBall = candidate.ball;
    plan.targetPocket = candidate.pocket;
    plan.value = value;
    plan.simulations = simulations;
    return plan;
}

} // namespace

int defaultPlannerThreads()
{
    int cores = (int)std::thread::hardware_concurrency();
    if (cores < 1)
    {
        return 1;
    }
    return cores < PlannerMaxThreads ? cores : PlannerMaxThreads;
}

// The outcome of a shot for the player who played it, from its verdict and the game it left: a
// decided game, a foul, a pot that keeps the turn with the position it leaves, or a clean miss less
// what it leaves the opponent.
double judgeShotOutcome(const Verdict& verdict, const Game& after)
{
    if (verdict.won)
    {
        return WinValue;
    }
    if (verdict.lost)
    {
        return LossValue;
    }
    if (verdict.foul)
    {
        return FoulValue;
    }
    if (verdict.keepsTurn)
    {
        return PotValue + PositionWeight * countEasyPots(after);
    }
    return -PositionWeight * countEasyPots(after);
}

PlannedShot planShot(const Game& game, int level, unsigned seed, int threadCount)
{
    PlannedShot plan;
    int phase = game.match.gamePhase;
    if (phase != PhaseAiming && phase != PhasePlacing)
    {
        return plan;
    }
    // One record of fixed arrays on the planning thread's stack, so no candidate allocates.
    static_assert(sizeof(Search) < 200000, "the search record fits on a thread's stack");
    Search search;
    search.game = &game;
    search.jobCount = 0;
    search.count = 0;
    search.simulations = 0;
    int balls[BallCount];
    int ballCount = listLegalBalls(game, balls);
    int hasPlace = phase == PhasePlacing;
    double cueX = game.world.balls[0].x;
    double cueY = game.world.balls[0].y;
    if (hasPlace)
    {
        addPotsFromSpots(search, balls, ballCount);
    }
    else
    {
        addPotsFromCueBall(search, balls, ballCount);
    }
    runParallel(search.jobCount, threadCount,
                [&search](int job) { refineAim(search.game->world, search.jobs[job]); });
    for (int j = 0; j < search.jobCount; j++)
    {
        addCandidate(search, search.jobs[j].shot);
    }
    simulateFrom(search, 0, threadCount, 0);
    int potCount = search.count;
    double value = 0.0;
    int best = potCount > 0 ? chooseRobust(search, 0, potCount, threadCount, value) : -1;
    if (best < 0 || value < SafetyThreshold)
    {
        int safetyStart = search.count;
        if (hasPlace && !findSafetySpot(game, cueX, cueY))
        {
            cueX = HeadSpotX;
            cueY = HeadSpotY;
        }
        addSafeties(search, balls, ballCount, hasPlace, cueX, cueY);
        simulateFrom(search, safetyStart, threadCount, 0);
        if (search.values[bestIndex(search, safetyStart, search.count)] <= FoulValue &&
            (best < 0 || value <= FoulValue))
        {
            int sweepStart = search.count;
            addSweep(search, hasPlace, cueX, cueY);
            simulateFrom(search, sweepStart, threadCount, 0);
        }
        double safetyValue = 0.0;
        int safety = chooseRobust(search, safetyStart, search.count, threadCount, safetyValue);
        if (safety >= 0 && (best < 0 || safetyValue > value))
        {
            best = safety;
            value = safetyValue;
        }
    }
    if (best < 0)
    {
        Candidate fallback = {hasPlace, cueX, cueY, game.shot.aimAngle, 1.0, 0, 0};
        return makePlan(fallback, FoulValue, search.simulations);
    }
    plan = makePlan(search.candidates[best], value, search.simulations);
    if (level < PlannerLevelCount)
    {
        int row = level < 1 ? 0 : level - 1;
        Random random = seededRandom(mixSeed(game.world, seed));
        double angleError = LevelAngleError[row] * drawNormal(random);
        double speedError = LevelSpeedError[row] * drawNormal(random);
        plan.aimAngle = wrapDegrees(plan.aimAngle + angleError);
        plan.speed *= 1.0 + speedError;
        plan.speed = plan.speed < MaxShotPower ? plan.speed : MaxShotPower;
        plan.speed = plan.speed > 0.05 ? plan.speed : 0.05;
    }
    return plan;
}

// The simplest player: the ghost-ball aim at the first legal ball with an open pocket, in number
// and pocket order, at a speed that brings it there; a full hit on the nearest legal ball when
// none is open. With ball in hand it plays from the first free spot.
PlannedShot firstOpenPot(const Game& game)
{
    PlannedShot plan;
    int phase = game.match.gamePhase;
    if (phase != PhaseAiming && phase != PhasePlacing)
    {
        return plan;
    }
    int hasPlace = phase == PhasePlacing;
    double cueX = game.world.balls[0].x;
    double cueY = game.world.balls[0].y;
    if (hasPlace && !findSafetySpot(game, cueX, cueY))
    {
        cueX = HeadSpotX;
        cueY = HeadSpotY;
    }
    int balls[BallCount];
    int ballCount = listLegalBalls(game, balls);
    for (int k = 0; k < ballCount; k++)
    {
        for (int pocket = 1; pocket <= PocketCount; pocket++)
        {
            Ghost ghost;
            if (pocketAllowed(game.match, balls[k], pocket) &&
                findGhost(game.world, cueX, cueY, balls[k], pocket, ghost))
            {
                Candidate shot = {hasPlace, cueX, cueY, aimTowards(cueX, cueY, ghost.x, ghost.y),
                                  potSpeed(ghost, ArrivalSpeeds[1]), balls[k], pocket};
                return makePlan(shot, 0.0, 0);
            }
        }
    }
    int nearest = 0;
    double nearestDistance = NearestSearchStart;
    for (int k = 0; k < ballCount; k++)
    {
        const Ball& ball = game.world.balls[balls[k]];
        double d = square(ball.x - cueX) + square(ball.y - cueY);
        if (d < nearestDistance)
        {
            nearest = balls[k];
            nearestDistance = d;
        }
    }
    const Ball& target = game.world.balls[nearest];
    double speed = nearestDistance == NearestSearchStart ? 1.0 : 2.0;
    Candidate shot = {hasPlace, cueX, cueY, aimTowards(cueX, cueY, target.x, target.y), speed, 0, 0};
    return makePlan(shot, 0.0, 0);
}
