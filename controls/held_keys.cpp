#include "controls/held_keys.h"

#include <cassert>

#include "base/frame_clock.h"
#include "controls/camera.h"
#include "controls/panels.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/world.h"

int heldKeys;
int showAimHelp;
int showVelocities;

void resetHeldKeys()
{
    heldKeys = 0;
    showAimHelp = 0;
    showVelocities = 0;
}

void saveKeys(KeysState& state)
{
    state.heldKeys = heldKeys;
    state.showAimHelp = showAimHelp;
    state.showVelocities = showVelocities;
}

void restoreKeys(const KeysState& state)
{
    heldKeys = state.heldKeys;
    showAimHelp = state.showAimHelp;
    showVelocities = state.showVelocities;
}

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

double heldKeyFactor()
{
    return (heldKeys & HeldShift) ? FineFactor : 1.0;
}

void turnAndCharge(double f, double dt)
{
    if (heldKeys & HeldLeft)
    {
        aimAngle -= AimRate * f * dt;
    }
    if (heldKeys & HeldRight)
    {
        aimAngle += AimRate * f * dt;
    }
    if (heldKeys & (HeldDown | HeldSpace))
    {
        shotPower += PowerRate * f * dt;
    }
}

// The arrows move the cue ball in hand in the screen's directions of the selected view: the chase
// views look along -x while placing (the aim is reset to 0 on re-spotting), so up is -x there.
void moveCueBallInHand(double f, double dt)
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
    Ball& cue = balls[0];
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

// Returns 1 when the key asks the program to quit; the shell then exits. Letters act in lower case
// only, so Caps Lock or Shift turns them off.
int pressKey(unsigned char key)
{
    switch (key)
    {
    case KeyEscape:
    case 'q':
        return 1;
    case KeyEnter:
        confirmPlacement();
        break;
    case ' ':
        heldKeys |= HeldSpace;
        break;
    case '+':
        heldKeys |= HeldPlus;
        break;
    case '-':
        heldKeys |= HeldMinus;
        break;
    case 'd':
        showAimHelp = !showAimHelp;
        break;
    case 'v':
        showVelocities = !showVelocities;
        break;
    case 'h':
        togglePanel(helpPanel);
        if (rulesPanel.open)
        {
            togglePanel(rulesPanel);
        }
        break;
    case 'r':
        togglePanel(rulesPanel);
        if (helpPanel.open)
        {
            togglePanel(helpPanel);
        }
        break;
    case 'n':
        newGame();
        break;
    default:
        // The open flag, not the slide offset: a menu that is still sliding in already takes digits.
        if (key >= '1' && key <= '9' && rulesPanel.open)
        {
            ruleFlags ^= 1 << (key - '1');
        }
        break;
    }
    return 0;
}

// A release reports the character the key gives with the modifiers of that moment, so a plus or
// minus key let go after Shift changed comes back as its other character ('=' or '*' beside '+' on
// common layouts, '_' beside '-'); those releases clear the bit too, or the zoom would run on.
void releaseKey(unsigned char key)
{
    switch (key)
    {
    case ' ':
        heldKeys &= ~HeldSpace;
        if (gamePhase == PhaseAiming)
        {
            shoot();
        }
        break;
    case '+':
    case '=':
    case '*':
        heldKeys &= ~HeldPlus;
        break;
    case '-':
    case '_':
        heldKeys &= ~HeldMinus;
        break;
    default:
        break;
    }
}

void pressSpecial(SpecialKey key)
{
    assert(key >= 0 && key < SpecialCount);
    const SpecialAction& action = SpecialActions[key];
    heldKeys |= action.heldBit;
    if (action.view != NoView)
    {
        viewMode = action.view;
    }
}

void releaseSpecial(SpecialKey key)
{
    assert(key >= 0 && key < SpecialCount);
    heldKeys &= ~SpecialActions[key].heldBit;
    if (key == SpecialDown && gamePhase == PhaseAiming)
    {
        shoot();
    }
}

void setShiftHeld(int held)
{
    if (held)
    {
        heldKeys |= HeldShift;
    }
    else
    {
        heldKeys &= ~HeldShift;
    }
}

// Rates per second of simulated time, so the game turns and charges at the same speed at any frame
// rate; Shift slows every one of them tenfold for fine work.
void applyHeldKeys()
{
    double f = heldKeyFactor();
    double dt = stepLength;
    if (gamePhase == PhaseAiming)
    {
        turnAndCharge(f, dt);
    }
    else if (gamePhase == PhasePlacing)
    {
        moveCueBallInHand(f, dt);
    }
}

// Only the chase views have parameters; in the other views the keys change nothing. Shift slows
// both rates tenfold.
void applyViewKeys()
{
    int slot = effectiveView();
    if (slot >= ChaseViewCount)
    {
        return;
    }
    double f = (heldKeys & HeldShift) ? FineFactor : 1.0;
    double dt = stepLength;
    if (heldKeys & HeldPageUp)
    {
        changeWithin(viewPitch[slot], PitchRate * f * dt, MinViewPitch, MaxViewPitch);
    }
    if (heldKeys & HeldPageDown)
    {
        changeWithin(viewPitch[slot], -PitchRate * f * dt, MinViewPitch, MaxViewPitch);
    }
    if (heldKeys & HeldPlus)
    {
        changeWithin(viewDistance[slot], -DistanceRate * f * dt, MinViewDistance, MaxViewDistance);
    }
    if (heldKeys & HeldMinus)
    {
        changeWithin(viewDistance[slot], DistanceRate * f * dt, MinViewDistance, MaxViewDistance);
    }
}
