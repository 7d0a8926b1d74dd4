// The shots a decision tries, listed before any is simulated: ghost-ball pots from where the cue
// ball lies (straight and off one cushion) or, with ball in hand, from spots chosen for each pot;
// safeties that only have to touch a legal ball first; and a sweep of directions as the last resort.
// It owns the decision's record of fixed arrays, so that no candidate allocates.
#pragma once

#include "game/game.h"
#include "physics/world.h"
#include "planner/levels.h"
#include "planner/planned_shot.h"

constexpr int MaxCandidates = 1536;
constexpr int MaxJobs = 512; // ghost-ball shots whose aim is refined, one per ball, pocket and speed

// Speeds are chosen by what the object ball should have left at the pocket: slow shots repeat best
// when the step lengths vary, faster ones move the cue ball farther for position.
constexpr double ArrivalSpeeds[] = {0.2, 0.45, 0.8, 1.3, 2.0, 3.0}; // m/s of the object ball at the pocket
constexpr int SpeedCount = sizeof(ArrivalSpeeds) / sizeof(ArrivalSpeeds[0]);
constexpr int BankSpeedCount = 3; // banks take the slowest of them: the cushion and the longer path cost speed

// One ghost-ball shot before its aim is refined: the first direction, and where the object ball
// should leave towards.
struct AimJob
{
    Candidate shot;
    double wanted; // radians, the object ball's direction to the pocket
};

// The object balls the shooter may play, in number order.
struct LegalBalls
{
    int balls[BallCount];
    int count;
};

// Where the cue ball starts the shots of a list.
struct CueStart
{
    int hasPlace; // 1: the cue ball in hand is set down at (x, y) first
    double x, y;  // metres
};

// The work of one decision: the aim jobs, then the candidates with their values once simulated.
struct Search
{
    const Game* game;
    PlanSettings settings; // the noise the shot will be played with and the samples it takes
    AimJob jobs[MaxJobs];
    int jobCount;
    Candidate candidates[MaxCandidates];
    double values[MaxCandidates];
    int count;
    int simulations; // shots simulated to their end so far
};

void addCandidate(Search& search, const Candidate& candidate);
LegalBalls listLegalBalls(const Game& game);
int findSafetySpot(const Game& game, double& x, double& y);
void addPotsFromCueBall(Search& search, const LegalBalls& legal);
void addPotsFromSpots(Search& search, const LegalBalls& legal);
void addSafeties(Search& search, const LegalBalls& legal, CueStart start);
void addSweep(Search& search, CueStart start);
