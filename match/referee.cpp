#include "match/referee.h"

#include <bit>
#include <cassert>
#include <cstdio>
#include <iterator>

#include "base/frame_clock.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/maths.h"
#include "physics/world.h"

const char* const messageTable[] = {
    "Foul: Weisse Kugel versenkt!",
    "Foul: Unkorrekte Kugel versenkt!",
    " hat verloren: Kugel 8 vorzeitig versenkt!",
    " hat gewonnen!",
    "Foul: Keine Kugel angespielt!",
    "Foul: Unkorrekte Kugel angespielt!",
    " hat verloren: Drei Fouls in Folge!",
    "Foul: Tischhaelfte nicht ueberquert!",
    " hat verloren: Kugel 8 in falsches Loch versenkt!",
};
// Defined without a bound, so a missing row fails the assertion instead of leaving a null.
static_assert(std::size(messageTable) == MessageCount);
const char* const playerNames[] = {"Spieler 1", "Spieler 2"};
static_assert(std::size(playerNames) == PlayerCount);
int messageId;
double messageExpiry;

void resetReferee()
{
    messageId = 0;
    messageExpiry = 0.0;
}

void saveReferee(RefereeState& state)
{
    state.messageId = messageId;
    state.messageExpiry = messageExpiry;
}

void restoreReferee(const RefereeState& state)
{
    messageId = state.messageId;
    messageExpiry = state.messageExpiry;
}

namespace
{

constexpr int FoulsToLose = 3;
constexpr int CushionsExcusingNoContact = 3; // a shot that reaches this many cushions touched enough

int anyObjectBallOnTable()
{
    for (int i = 1; i < BallCount; i++)
    {
        if (balls[i].onTable == 1)
        {
            return 1;
        }
    }
    return 0;
}

// The first pocketed ball, in number order, that the shooter had no right to drop, or 0.
int firstWrongPocketedBall(int eightAllowed)
{
    for (int i = 1; i < BallCount; i++)
    {
        if ((pocketedMask & balls[i].mask) && !isLegalBall(i, eightAllowed))
        {
            return i;
        }
    }
    return 0;
}

// The pocket the eight went down. A ball slipping along a cushion into a pocket mouth can cross the
// cushion line before it reaches the capture circle; it then drops with no pocket recorded, and an
// eight sent straight into its target pocket would count as a wrong one. Such a drop is credited to
// the pocket whose mouth the eight stopped in: a pocket is within its capture radius plus a ball
// diameter of the spot where the ball left the cloth. Anywhere else it went down in no pocket.
int eightDropPocket()
{
    const Ball& eight = balls[8];
    if (eight.pocket != 0)
    {
        return eight.pocket;
    }
    for (int pocket = 1; pocket <= PocketCount; pocket++)
    {
        const Pocket& p = Pockets[pocket - 1];
        double reach = p.radius + 2.0 * BallRadius;
        if (square(eight.x - p.x) + square(eight.y - p.y) <= reach * reach)
        {
            return pocket;
        }
    }
    return 0;
}

// The rows of the eight-ball rules, tested in a fixed order; the first that decides the game or
// calls a foul returns its message code, and -1 means the shot was clean. The win rows come before
// the foul rows, so a shot that drops the eight legally wins whatever else it did.
int judgeShot()
{
    int eightAllowed = mayPlayEight();
    int& target = targetPocket[currentPlayer];
    if ((ruleFlags & RuleOppositePocket) && eightAllowed && legalPocket != 0 && target == 0)
    {
        target = 7 - legalPocket;
    }
    if (ruleFlags & RuleFreePlay)
    {
        if (!anyObjectBallOnTable())
        {
            return MsgWon;
        }
    }
    else if (balls[8].onTable == 0)
    {
        if (!eightAllowed)
        {
            return MsgEightTooEarly;
        }
        if ((ruleFlags & RuleOppositePocket) && target != 0 && eightDropPocket() != target)
        {
            return MsgEightWrongPocket;
        }
        return MsgWon;
    }
    if (balls[0].onTable == 0)
    {
        return MsgCueBallPocketed;
    }
    if (pocketedMask != 0 && !(ruleFlags & RuleFreePlay) && groupBall != 0 &&
        firstWrongPocketedBall(eightAllowed) != 0)
    {
        return MsgWrongBallPocketed;
    }
    if ((ruleFlags & RuleMustHitBall) && firstContact == 0 && cueCushionCount < CushionsExcusingNoContact)
    {
        return MsgNoBallTouched;
    }
    if ((ruleFlags & RuleMustHitBall) && firstContact != 0 && !isLegalBall(firstContact, eightAllowed))
    {
        return MsgWrongBallTouched;
    }
    if (mustCross != 0)
    {
        return MsgHalfNotCrossed;
    }
    return -1;
}

} // namespace

void setMessage(int code)
{
    messageExpiry = clockNow + MessageDuration;
    messageId = code;
}

// The current message as the players read it, the shooter's name in front of a decided game's.
// Returns 0 and writes nothing for a code without a referee text (the overlay's welcome lines, or a
// code outside the table).
int formatMessage(char* text, int size)
{
    if (messageId & MsgWithPlayer)
    {
        int index = messageId & (MsgWithPlayer - 1);
        if (index >= MessageCount)
        {
            return 0;
        }
        assert(currentPlayer == 0 || currentPlayer == 1);
        snprintf(text, size, "%s%s", playerNames[currentPlayer], messageTable[index]);
        return 1;
    }
    if (messageId < 0 || messageId >= MessageCount)
    {
        return 0;
    }
    snprintf(text, size, "%s", messageTable[messageId]);
    return 1;
}

// The records of one step in ball order, the order the step met them in: a group decided by one
// ball's drop already counts for a later ball's capture in the same step, and no ball both drops and
// is captured in one step. The first object ball other than the eight to finish dropping gives its
// group to the shooter, whatever the rule options, and counts as the ball the cue ball touched
// first. A cue ball that crossed the centre line before any contact has done what it must.
void applyStepEvents()
{
    // Only the balls with an event are visited, lowest number first; ball i's mask is bit i. Most steps
    // have none, so the step costs nothing here.
    unsigned events = (unsigned)(droppedMask | capturedMask);
    while (events != 0)
    {
        int i = std::countr_zero(events);
        events &= events - 1;
        const Ball& ball = balls[i];
        if ((droppedMask & ball.mask) && groupBall == 0 && i != 0 && i != 8)
        {
            groupBall = i ^ (currentPlayer << 3);
            firstContact = i;
        }
        if ((capturedMask & ball.mask) && isLegalBall(i, 0))
        {
            legalPocket = ball.pocket;
        }
    }
    if (cueCrossedHalf)
    {
        mustCross = 0;
    }
    capturedMask = 0;
    droppedMask = 0;
    cueCrossedHalf = 0;
}

// A decided game keeps the turn, so the name shown is the shooter's. A foul passes the turn; the
// opponent gets ball in hand, or the cue ball where it lies when it is still in play and the
// options do not re-spot it.
void endTurn(int code)
{
    setMessage(code);
    if (code & MsgWithPlayer)
    {
        gamePhase = PhaseGameOver;
        return;
    }
    if (ruleFlags & RuleThreeFouls)
    {
        foulCount[currentPlayer]++;
        if (foulCount[currentPlayer] >= FoulsToLose)
        {
            endTurn(MsgThreeFouls);
            return;
        }
    }
    currentPlayer = 1 - currentPlayer;
    if ((ruleFlags & RuleRespotAfterFoul) || balls[0].onTable == 0)
    {
        respotCueBall();
        return;
    }
    mustCross = 0;
    startAiming();
}

// e is taken after the shot, so balls dropped in this shot already count towards playing the eight.
// A clean shot keeps the turn only when something dropped.
void evaluateShot()
{
    int code = judgeShot();
    if (code >= 0)
    {
        endTurn(code);
        return;
    }
    foulCount[currentPlayer] = 0;
    if (pocketedMask == 0)
    {
        currentPlayer = 1 - currentPlayer;
    }
    mustCross = 0;
    startAiming();
}
