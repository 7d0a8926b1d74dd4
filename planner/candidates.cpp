#include "planner/candidates.h"

#include <cmath>
#include <numbers>

#include "match/match_state.h"
#include "match/shot.h"
#include "physics/maths.h"
#include "planner/shot_geometry.h"

namespace
{

constexpr double Pi = std::numbers::pi;

// Ball in hand: spots on rays from the ghost ball away from the pocket, straight and at these cut
// angles, at the first distance inside the head area and a little farther.
constexpr double SpotCuts[] = {0.0, 18.0, -18.0, 36.0, -36.0}; // degrees
constexpr int SpotCutCount = sizeof(SpotCuts) / sizeof(SpotCuts[0]);
constexpr double SpotCutRankDegrees = 18.0; // degrees of a spot's cut that rank like a metre of path
constexpr double SpotExtra[] = {0.03, 0.3}; // metres beyond the head line
constexpr int SpotExtraCount = sizeof(SpotExtra) / sizeof(SpotExtra[0]);
constexpr double SpotExtraInside = 3.0;  // a ghost already in the head area: spots this many extras back
constexpr double MinRayHeadward = 0.05;  // a ray must run at least this much towards the head line
constexpr int MaxSpots = 20;
constexpr double SpotMargin = 0.002; // metres inside the placement limits
constexpr double CrossClearance = 2.0 * BallDiameter; // a ball this far beyond x = 0 is met after crossing

// Safety spot for the cue ball in hand: a coarse grid of the head area, rows away from the head line
// and columns alternating about the long axis.
constexpr int SafetyGridRows = 8;
constexpr int SafetyGridColumns = 9;
constexpr double SafetyGridRowStep = 0.08;     // metres
constexpr double SafetyGridColumnStep = 0.075; // metres

// Safeties: full and half-ball hits and beyond, on the nearest few legal balls, at a spread of speeds.
constexpr double SafetySpeeds[] = {0.6, 1.3, 2.6, MaxShotPower};
constexpr int SafetySpeedCount = sizeof(SafetySpeeds) / sizeof(SafetySpeeds[0]);
constexpr int MaxSafetyBalls = 4; // nearest legal balls tried for safeties, at a break too
constexpr double SafetyOffsets[] = {0.0, BallRadius, -BallRadius, 1.6 * BallRadius, -1.6 * BallRadius};
constexpr int SafetyOffsetCount = sizeof(SafetyOffsets) / sizeof(SafetyOffsets[0]);
constexpr int SafetyTargetCount = SafetyOffsetCount + CushionLineCount; // hits, then banks off each cushion

// The sweep: a ring of directions at a soft and a firm speed.
constexpr int SweepDirections = 120;
constexpr double SweepSpeeds[] = {1.2, 3.0}; // m/s

void addJob(Search& search, const Candidate& shot, double wanted)
{
    if (search.jobCount < MaxJobs)
    {
        search.jobs[search.jobCount++] = AimJob{shot, wanted};
    }
}

// One aim job per speed for a ghost-ball pot of the base's ball and pocket from its spot.
void addPotJobs(Search& search, const Candidate& base, const Ghost& ghost, int speedCount)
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
        Candidate shot = base;
        shot.angle = aimTowards(TablePoint{base.cueX, base.cueY}, TablePoint{ghost.x, ghost.y});
        shot.speed = speed;
        addJob(search, shot, ghost.wanted);
    }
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

// A spot for a pot with ball in hand, ranked by its cut and its paths: the lower the better.
struct Spot
{
    double x, y, rank;
    int ball, pocket;
    Ghost ghost;
};

// The best MaxSpots spots, lowest rank first.
struct SpotList
{
    Spot spots[MaxSpots];
    int count;
};

// Insertion into the ranked list; a tie keeps the spot found first.
void insertSpot(SpotList& list, const Spot& spot)
{
    int at = list.count < MaxSpots ? list.count : MaxSpots - 1;
    if (list.count == MaxSpots && spot.rank >= list.spots[at].rank)
    {
        return;
    }
    while (at > 0 && list.spots[at - 1].rank > spot.rank)
    {
        list.spots[at] = list.spots[at - 1];
        at--;
    }
    list.spots[at] = spot;
    list.count += list.count < MaxSpots ? 1 : 0;
}

// The spots on the rays from one pot's ghost ball, into the list.
void addSpotsForPot(const Game& game, int ball, int pocket, SpotList& list)
{
    const Ball& object = game.world.balls[ball];
    const Pocket& p = Pockets[pocket - 1];
    double line = std::atan2(object.y - p.y, object.x - p.x);
    for (int c = 0; c < SpotCutCount; c++)
    {
        double rayX = std::cos(line + radians(SpotCuts[c]));
        double rayY = std::sin(line + radians(SpotCuts[c]));
        double ghostX = object.x - BallDiameter * std::cos(line + Pi);
        double ghostY = object.y - BallDiameter * std::sin(line + Pi);
        double start = ghostX >= HeadSpotX ? 0.0 : (rayX > MinRayHeadward ? (HeadSpotX - ghostX) / rayX : -1.0);
        if (start < 0.0)
        {
            continue;
        }
        for (int e = 0; e < SpotExtraCount; e++)
        {
            double reach = start + (ghostX >= HeadSpotX ? SpotExtraInside * SpotExtra[e] : SpotExtra[e] / rayX);
            double x = ghostX + reach * rayX;
            double y = ghostY + reach * rayY;
            Ghost ghost;
            if (!spotAllowed(game, x, y) || !findGhost(game.world, TablePoint{x, y}, ball, pocket, ghost))
            {
                continue;
            }
            double rank = std::fabs(SpotCuts[c]) / SpotCutRankDegrees + ghost.cueTravel + ghost.ballTravel;
            insertSpot(list, Spot{x, y, rank, ball, pocket, ghost});
        }
    }
}

} // namespace

void addCandidate(Search& search, const Candidate& candidate)
{
    if (search.count < MaxCandidates)
    {
        search.candidates[search.count++] = candidate;
    }
}

// Legal object balls in number order, the eight only when the shooter may play it.
LegalBalls listLegalBalls(const Game& game)
{
    LegalBalls legal;
    legal.count = 0;
    int eightAllowed = mayPlayEight(game.match, game.world);
    for (int ball = 1; ball < BallCount; ball++)
    {
        if (game.world.balls[ball].onTable == 1 && isLegalBall(game.match, ball, eightAllowed))
        {
            legal.balls[legal.count++] = ball;
        }
    }
    return legal;
}

// A spot for safeties with ball in hand: the first free one on a coarse grid of the head area.
int findSafetySpot(const Game& game, double& x, double& y)
{
    for (int i = 0; i < SafetyGridRows; i++)
    {
        for (int j = 0; j < SafetyGridColumns; j++)
        {
            double tryX = HeadSpotX + SpotMargin + SafetyGridRowStep * i;
            double tryY = SafetyGridColumnStep * ((j + 1) / 2) * (j % 2 ? 1.0 : -1.0);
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

// Ghost-ball pots from where the cue ball lies: every open straight pot, then every open bank.
void addPotsFromCueBall(Search& search, const LegalBalls& legal)
{
    const Game& game = *search.game;
    const Ball& cue = game.world.balls[0];
    TablePoint from = {cue.x, cue.y};
    for (int k = 0; k < legal.count; k++)
    {
        for (int pocket = 1; pocket <= PocketCount; pocket++)
        {
            Ghost ghost;
            if (pocketAllowed(game.match, legal.balls[k], pocket) &&
                findGhost(game.world, from, legal.balls[k], pocket, ghost))
            {
                addPotJobs(search, Candidate{0, cue.x, cue.y, 0.0, 0.0, legal.balls[k], pocket}, ghost, SpeedCount);
            }
        }
    }
    for (int k = 0; k < legal.count; k++)
    {
        for (int pocket = 1; pocket <= PocketCount; pocket++)
        {
            for (int cushion = 0; cushion < CushionLineCount; cushion++)
            {
                Ghost ghost;
                if (pocketAllowed(game.match, legal.balls[k], pocket) &&
                    findBankGhost(game.world, from, legal.balls[k], pocket, cushion, ghost))
                {
                    addPotJobs(search, Candidate{0, cue.x, cue.y, 0.0, 0.0, legal.balls[k], pocket}, ghost,
                               BankSpeedCount);
                }
            }
        }
    }
}

// Ball in hand: spots on rays from each pot's ghost ball, the straightest and nearest first. Under
// the must-cross rule only balls well beyond the centre line are aimed at, so the cue ball crosses
// it before the contact.
void addPotsFromSpots(Search& search, const LegalBalls& legal)
{
    const Game& game = *search.game;
    SpotList list;
    list.count = 0;
    for (int k = 0; k < legal.count; k++)
    {
        if (game.match.mustCross && game.world.balls[legal.balls[k]].x > -CrossClearance)
        {
            continue;
        }
        for (int pocket = 1; pocket <= PocketCount; pocket++)
        {
            if (pocketAllowed(game.match, legal.balls[k], pocket))
            {
                addSpotsForPot(game, legal.balls[k], pocket, list);
            }
        }
    }
    for (int s = 0; s < list.count; s++)
    {
        const Spot& spot = list.spots[s];
        addPotJobs(search, Candidate{1, spot.x, spot.y, 0.0, 0.0, spot.ball, spot.pocket}, spot.ghost, SpeedCount);
    }
}

// Shots that only have to touch a legal ball first and leave little: full and half-ball hits on
// the nearest legal balls, and one-cushion banks at their mirror images in the four cushion lines,
// at a spread of speeds.
void addSafeties(Search& search, const LegalBalls& legal, CueStart start)
{
    const Game& game = *search.game;
    int order[BallCount];
    double distance[BallCount];
    for (int k = 0; k < legal.count; k++)
    {
        const Ball& ball = game.world.balls[legal.balls[k]];
        double d = square(ball.x - start.x) + square(ball.y - start.y);
        int at = k;
        while (at > 0 && distance[at - 1] > d)
        {
            order[at] = order[at - 1];
            distance[at] = distance[at - 1];
            at--;
        }
        order[at] = legal.balls[k];
        distance[at] = d;
    }
    int limit = legal.count < MaxSafetyBalls ? legal.count : MaxSafetyBalls;
    constexpr double Wall = TableHalfLength - BallRadius;
    constexpr double Side = TableHalfWidth - BallRadius;
    for (int k = 0; k < limit; k++)
    {
        const Ball& ball = game.world.balls[order[k]];
        double targetX[SafetyTargetCount];
        double targetY[SafetyTargetCount];
        int targets = 0;
        double toX = ball.x - start.x;
        double toY = ball.y - start.y;
        double length = std::sqrt(toX * toX + toY * toY);
        for (double offset : SafetyOffsets)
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
            double angle = aimTowards(TablePoint{start.x, start.y}, TablePoint{targetX[t], targetY[t]});
            for (int s = 0; s < SafetySpeedCount; s++)
            {
                addCandidate(search, Candidate{start.hasPlace, start.x, start.y, angle, SafetySpeeds[s], 0, 0});
            }
        }
    }
}

// The last resort when every shot searched fouls: a ring of directions at two speeds.
void addSweep(Search& search, CueStart start)
{
    for (int d = 0; d < SweepDirections; d++)
    {
        double angle = wrapDegrees(-180.0 + 360.0 * d / SweepDirections);
        for (double speed : SweepSpeeds)
        {
            addCandidate(search, Candidate{start.hasPlace, start.x, start.y, angle, speed, 0, 0});
        }
    }
}
