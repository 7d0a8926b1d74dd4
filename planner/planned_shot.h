// What the search hands on: a shot as the keys would play it, and the form the search keeps of
// each shot it tries (where the cue ball starts, the aim, the speed and the pot it means).
#pragma once

// A shot as the keys would play it: where the cue ball in hand goes, the aim and the speed.
struct PlannedShot
{
    int valid = 0;         // 1 when the game was aiming or placing, so there was a shot to plan
    int hasPlace = 0;      // 1 when the cue ball is in hand and is set down at (placeX, placeY) first
    double placeX = 0.0;   // metres, within the head area
    double placeY = 0.0;   // metres
    double aimAngle = 0.0; // degrees, cue ball to stick as Shot::aimAngle, in -180..180
    double speed = 0.0;    // m/s, 0 < speed <= MaxShotPower
    int targetBall = 0;    // the object ball meant to drop, 0 for a safety or a break
    int targetPocket = 0;  // its pocket 1..6, 0 = none
    double value = 0.0;    // the expected outcome the search found (win 1000, loss -1000)
    int simulations = 0;   // shots simulated to their end for this decision
};

// One shot the search tries.
struct Candidate
{
    int hasPlace;  // the cue ball in hand goes to (cueX, cueY) first
    double cueX;   // metres, where the cue ball starts
    double cueY;
    double angle;  // aim angle, degrees, not yet wrapped
    double speed;  // m/s
    int ball;      // object ball meant to drop, 0 = none
    int pocket;    // its pocket, 0 = none
};

PlannedShot makePlan(const Candidate& candidate, double value, int simulations);
