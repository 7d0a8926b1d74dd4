// The ghost-ball geometry of pots on a table at rest: where the cue ball must meet an object ball
// to send it to a pocket, straight or off one cushion, whether the paths are open, the speed that
// brings the ball there, and how many easy pots a position offers. Geometry only, no simulation.
#pragma once

#include "game/game.h"
#include "physics/world.h"

constexpr double BallDiameter = 2.0 * BallRadius;
constexpr double MaxCutDegrees = 78.0;  // thinner cuts send the object ball off by too much
constexpr double EasyCutDegrees = 60.0; // cuts that count towards the position left
constexpr double LeaveCap = 3.0;        // easy pots counted at most for the position left
constexpr int CushionLineCount = 4;     // the straight cushion faces a bank may turn at

// A point on the table plane, metres.
struct TablePoint
{
    double x, y;
};

// The geometry of a pot from the cue ball's spot.
struct Ghost
{
    double x, y;       // cue ball centre at contact
    double wanted;     // radians, the object ball's first direction
    double cut;        // radians between the cue ball's path and the object ball's
    double cueTravel;  // metres to the contact
    double ballTravel; // metres the object ball rolls, banks unfolded
    double keep;       // share of its speed the object ball keeps at a bank, 1 without one
};

double degrees(double radians);
double radians(double degrees);
double wrapRadians(double angle);
double wrapDegrees(double angle);
double aimTowards(TablePoint from, TablePoint to);
int pathBlocked(const World& world, TablePoint from, TablePoint to, int ball);
int pocketAllowed(const Match& match, int ball, int pocket);
int findGhost(const World& world, TablePoint cue, int ball, int pocket, Ghost& ghost);
int findBankGhost(const World& world, TablePoint cue, int ball, int pocket, int cushion, Ghost& ghost);
double potSpeed(const Ghost& ghost, double arrival);
double countEasyPots(const Game& game);
