#include "controls/held_keys.h"

#include <cassert>

#include "controls/camera.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/world.h"

namespace
{

constexpr int NoView = -1;

struct SpecialAction
{
    int heldBit; // Held* bit the key sets while down and clears on release, 0 = none
    int view;    // ViewMode the key selects when pressed, NoView = none
};

constexpr SpecialAction SpecialActions[] = {
    {0, NoView},            // SpecialOther
    {0, ViewTop},           // SpecialF1
    {0, ViewNear},          // SpecialF2
    {0, ViewFar},           // SpecialF3
    {0, ViewOrbit},         // SpecialF4
    {0, ViewAuto},          // SpecialF5
    {HeldLeft, NoView},     // SpecialLeft
    {HeldRight, NoView},    // SpecialRight
    {HeldUp, NoView},       // SpecialUp
    {HeldDown, NoView},     // SpecialDown
    {HeldPageUp, NoView},   // SpecialPageUp
    {HeldPageDown, NoView}, // SpecialPageDown
};
static_assert(sizeof(SpecialActions) / sizeof(SpecialActions[0]) == SpecialCount);

double heldKeyFactor(int heldKeys)
{
    return (heldKeys & HeldShift) ? FineFactor : 1.0;
}

void turnAndCharge(int heldKeys, Shot& shot, double f, double dt)
{
    if (heldKeys & HeldLeft)
    {
        shot.aimAngle -= AimRate * f * dt;
    }
    if (heldKeys & HeldRight)
    {
        shot.aimAngle += AimRate * f * dt;
    }
    if (heldKeys & (HeldDown | HeldSpace))
    {
        shot.shotPower += PowerRate * f * dt;
    }
}

// The arrows move the cue ball in hand in the screen's directions of the selected view: the chase
// views look along -x while placing (the aim is reset to 0 on re-spotting), so up is -x there.
void moveCueBallInHand(int heldKeys, int viewMode, Ball& cue, double f, double dt)
{
    double dx = 0.0;
    double dy = 0.0;
    if (heldKeys & HeldLeft)
    {
        dx = PlacementRate * f * dt;
    }
    if (heldKeys & HeldRight)
    {
        dx = -PlacementRate * f * dt;
    }
    if (heldKeys & HeldUp)
    {
        dy = PlacementRate * f * dt;
    }
    if (heldKeys & HeldDown)
    {
        dy = -PlacementRate * f * dt;
    }
    if (viewMode == ViewNear || viewMode == ViewFar)
    {
        cue.x -= dy;
        cue.y += dx;
    }
    else
    {
        cue.x += dx;
        cue.y += dy;
    }
}

// Clamps after the change, so a held key stops the value at the end of its range.
void changeWithin(double& value, double change, double low, double high)
{
    value += change;
    if (value > high)
    {
        value = high;
    }
    if (value < low)
    {
        value = low;
    }
}

} // namespace

int heldBitOf(SpecialKey key)
{
    assert(key >= 0 && key < SpecialCount);
    return SpecialActions[key].heldBit;
}

// The view the key selects, or -1 for a key that selects none.
int viewOf(SpecialKey key)
{
    assert(key >= 0 && key < SpecialCount);
    return SpecialActions[key].view;
}

void setShiftHeld(Keys& keys, int held)
{
    if (held)
    {
        keys.heldKeys |= HeldShift;
    }
    else
    {
        keys.heldKeys &= ~HeldShift;
    }
}

// Rates per second of simulated time, so the game turns and charges at the same speed at any frame
// rate; Shift slows every one of them tenfold for fine work. Aiming turns and charges the shot,
// placing moves the cue ball in the view's screen directions; other phases change nothing.
void applyHeldKeys(int heldKeys, int gamePhase, int viewMode, Shot& shot, Ball& cueBall, double stepLength)
{
    double f = heldKeyFactor(heldKeys);
    double dt = stepLength;
    if (gamePhase == PhaseAiming)
    {
        turnAndCharge(heldKeys, shot, f, dt);
    }
    else if (gamePhase == PhasePlacing)
    {
        moveCueBallInHand(heldKeys, viewMode, cueBall, f, dt);
    }
}

// Only the chase views have parameters; in the other views the keys change nothing. Shift slows
// both rates tenfold.
void applyViewKeys(const Keys& keys, Camera& camera, int gamePhase, double stepLength)
{
    int slot = effectiveView(camera, gamePhase);
    if (slot >= ChaseViewCount)
    {
        return;
    }
    int heldKeys = keys.heldKeys;
    double f = heldKeyFactor(heldKeys);
    double dt = stepLength;
    if (heldKeys & HeldPageUp)
    {
        changeWithin(camera.viewPitch[slot], PitchRate * f * dt, MinViewPitch, MaxViewPitch);
    }
    if (heldKeys & HeldPageDown)
    {
        changeWithin(camera.viewPitch[slot], -PitchRate * f * dt, MinViewPitch, MaxViewPitch);
    }
    if (heldKeys & HeldPlus)
    {
        changeWithin(camera.viewDistance[slot], -DistanceRate * f * dt, MinViewDistance, MaxViewDistance);
    }
    if (heldKeys & HeldMinus)
    {
        changeWithin(camera.viewDistance[slot], DistanceRate * f * dt, MinViewDistance, MaxViewDistance);
    }
}
