// The computer's visible play of a planned shot, one simulation step at a time, through the same
// operations the keys use: the cue ball in hand glides to its spot and is set down, the stick turns
// to the aim, pulls back for the power and shoots. It reads nothing but the plan and the game, so
// every step length gives a fixed sequence and the last aim and power are the planned values.
#pragma once

#include "game/game.h"
#include "planner/planned_shot.h"

constexpr double ComputerGlideRate = 3.0;   // per second: the share of the way left the cue ball covers
constexpr double ComputerGlideSpeed = 0.25; // m/s at least, so the glide ends
constexpr double ComputerTurnRate = 3.0;    // per second: the share of the turn left the stick covers
constexpr double ComputerTurnSpeed = 45.0;  // degrees per second at least, so the turn ends
constexpr double ComputerChargeTime = 0.8;  // seconds to pull back for the planned speed
// Once hurried, the visible play covers this many steps' worth of motion in each step; the steps land
// on the plan's own numbers whatever their length, so the shot played stays the same.
constexpr double ComputerHurryPace = 4.0;

// What the step did; the shot has started once it returns ComputerShot.
enum ComputerAction
{
    ComputerIdle,    // not the computer's moment: the balls roll, the game is over or there is no plan
    ComputerGliding, // moved the cue ball in hand
    ComputerPlaced,  // set the cue ball in hand down
    ComputerTurning, // turned the stick
    ComputerCharging, // pulled the stick back
    ComputerShot,    // played the shot
};

// What the players are shown of the computer's turn: nothing outside it, a thinking line while it
// searches, and the ball and pocket it plays for once it has chosen, until its shot is judged.
enum ComputerShows
{
    ComputerShowsNothing,
    ComputerShowsThinking,
    ComputerShowsCalledShot,
};

struct ComputerTurnView
{
    int shows = ComputerShowsNothing; // a ComputerShows
    int targetBall = 0;               // 1..15 with a called shot, 0 = none called (a safety or the break)
    int targetPocket = 0;             // 1..6 with a called ball, 0 = none
    int hurried = 0;                  // 1 once the hurry key sped this turn's visible play
};

int driveComputerStep(Game& game, const PlannedShot& plan, double stepLength);
