#include "planner/shot_geometry.h"

#include <cmath>
#include <numbers>

#include "match/match_state.h"
#include "match/shot.h"
#include "physics/ball_motion.h"
#include "physics/maths.h"

namespace
{

constexpr double Pi = std::numbers::pi;
constexpr double MinCueTravel = 1.0e-6; // metres: a ghost on the cue ball gives no direction
// A middle pocket's mouth takes a ball only when this share of its direction runs across the table.
constexpr double MiddleMouthMinAcross = 0.6;
constexpr double BankJawClearance = 0.03; // metres between a bank's turn and the end of the straight face
// An easy pot counts for less the longer its two paths, by this much per metre.
constexpr double EasyPotDistanceWeight = 0.5;

// Squared distance from a point to the segment from a to b.
double segmentDistanceSquared(TablePoint p, TablePoint a, TablePoint b)
{
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return square(p.x - a.x - t * dx) + square(p.y - a.y - t * dy);
}

// Ball in play and inside the cushion lines with room to roll: one radius in, as a ball at rest is.
int onCloth(double x, double y)
{
    return std::fabs(x) <= TableHalfLength - BallRadius && std::fabs(y) <= TableHalfWidth - BallRadius;
}

// The ghost ball for sending the object ball towards `to`, or 0 when the shot cannot be played from
// the cue ball's spot (the ghost off the cloth, too thin a cut, or the cue ball's path blocked). The
// object ball's own path is the caller's to check.
int placeGhost(const World& world, TablePoint cue, int ball, TablePoint to, Ghost& ghost)
{
    const Ball& object = world.balls[ball];
    double ballTravel = std::sqrt(square(to.x - object.x) + square(to.y - object.y));
    double ux = (to.x - object.x) / ballTravel;
    double uy = (to.y - object.y) / ballTravel;
    ghost.x = object.x - BallDiameter * ux;
    ghost.y = object.y - BallDiameter * uy;
    if (!onCloth(ghost.x, ghost.y))
    {
        return 0;
    }
    double pathX = ghost.x - cue.x;
    double pathY = ghost.y - cue.y;
    double cueTravel = std::sqrt(pathX * pathX + pathY * pathY);
    if (cueTravel < MinCueTravel)
    {
        return 0;
    }
    double cosCut = (pathX * ux + pathY * uy) / cueTravel;
    if (cosCut < std::cos(radians(MaxCutDegrees)) || pathBlocked(world, cue, TablePoint{ghost.x, ghost.y}, ball))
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
    return Pockets[pocket - 1].x != 0.0 || std::fabs(uy) >= MiddleMouthMinAcross;
}

} // namespace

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

// The aim angle that sends a cue ball at `from` towards `to`: the stick lies behind it.
double aimTowards(TablePoint from, TablePoint to)
{
    return degrees(std::atan2(from.y - to.y, from.x - to.x));
}

// 1 when a ball rolling from `from` to `to` would touch a ball on the table other than the cue ball
// and `ball`, the two a pot sets moving.
int pathBlocked(const World& world, TablePoint from, TablePoint to, int ball)
{
    for (int i = 0; i < BallCount; i++)
    {
        const Ball& other = world.balls[i];
        if (i == 0 || i == ball || other.onTable != 1)
        {
            continue;
        }
        if (segmentDistanceSquared(TablePoint{other.x, other.y}, from, to) < ContactDistanceSquared)
        {
            return 1;
        }
    }
    return 0;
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

// A straight pot: the mouth takes the ball, the cue ball reaches the ghost and the object ball's
// path to the pocket is open.
int findGhost(const World& world, TablePoint cue, int ball, int pocket, Ghost& ghost)
{
    const Ball& object = world.balls[ball];
    const Pocket& p = Pockets[pocket - 1];
    double uy = (p.y - object.y) / std::sqrt(square(p.x - object.x) + square(p.y - object.y));
    return mouthTakes(pocket, uy) && placeGhost(world, cue, ball, TablePoint{p.x, p.y}, ghost) &&
           !pathBlocked(world, TablePoint{object.x, object.y}, TablePoint{p.x, p.y}, ball);
}

// A bank pot off one cushion face: the object ball's centre turns at the line one radius inside
// the cushion, where the motion mirrors its velocity, so it is aimed at the pocket mirrored in that
// line. The turn must fall on the straight face, clear of the jaws, and both legs must be open.
// Cushions 0 and 1 are the ends at +x and -x, 2 and 3 the sides at +y and -y.
int findBankGhost(const World& world, TablePoint cue, int ball, int pocket, int cushion, Ghost& ghost)
{
    constexpr double EndLine = TableHalfLength - BallRadius;
    constexpr double SideLine = TableHalfWidth - BallRadius;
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
    if (across > faceEnd - BankJawClearance || (!alongX && across < MiddlePocketRadius + BankJawClearance))
    {
        return 0;
    }
    double length = std::sqrt(square(mirrorX - object.x) + square(mirrorY - object.y));
    double uy = (mirrorY - object.y) / length;
    TablePoint turn = {turnX, turnY};
    if (!mouthTakes(pocket, uy) || !placeGhost(world, cue, ball, TablePoint{mirrorX, mirrorY}, ghost) ||
        pathBlocked(world, TablePoint{object.x, object.y}, turn, ball) ||
        pathBlocked(world, turn, TablePoint{p.x, p.y}, ball))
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
// straighter and shorter the better, summed over the balls and capped at LeaveCap.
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
            if (!pocketAllowed(match, ball, pocket) || !findGhost(world, TablePoint{cue.x, cue.y}, ball, pocket, ghost) ||
                ghost.cut > radians(EasyCutDegrees))
            {
                continue;
            }
            double quality =
                std::cos(ghost.cut) / (1.0 + EasyPotDistanceWeight * (ghost.cueTravel + ghost.ballTravel));
            best = quality > best ? quality : best;
        }
        total += best;
    }
    return total < LeaveCap ? total : LeaveCap;
}
