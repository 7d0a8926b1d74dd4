#include "match/referee.h"

#include <bit>
#include <cassert>
#include <cstdio>
#include <iterator>

#include "match/match_state.h"
#include "match/shot.h"
#include "physics/maths.h"
#include "physics/world.h"

const char messageTable[MessageCount][MessageTextSize] = {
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
const char playerNames[PlayerCount][PlayerNameSize] = {"Spieler 1", "Spieler 2"};
namespace
{

constexpr int CushionsExcusingNoContact = 3; // a shot that reaches this many cushions touched enough

int anyObjectBallOnTable(const World& world)
{
    for (int i = 1; i < BallCount; i++)
    {
        if (world.balls[i].onTable == 1)
        {
            return 1;
        }
    }
    return 0;
}

// The first pocketed ball, in number order, that the shooter had no right to drop, or 0.
int firstWrongPocketedBall(const World& world, const Match& match, const Shot& shot, int eightAllowed)
{
    for (int i = 1; i < BallCount; i++)
    {
        if ((shot.pocketedMask & world.balls[i].mask) && !isLegalBall(match, i, eightAllowed))
        {
            return i;
        }
    }
    return 0;
}

// The rows of the eight-ball rules, tested in a fixed order; the first that decides the game or
// calls a foul returns its message code, and -1 means the shot was clean. The win rows come before
// the foul rows, so a shot that drops the eight legally wins whatever else it did.
int judgeShot(const Referee& referee, const World& world, Match& match, const Shot& shot)
{
    int eightAllowed = mayPlayEight(match, world);
    int rules = match.ruleFlags;
    int& target = match.targetPocket[match.currentPlayer];
    if ((rules & RuleOppositePocket) && eightAllowed && referee.legalPocket != 0 && target == 0)
    {
        target = 7 - referee.legalPocket;
    }
    if (rules & RuleFreePlay)
    {
        if (!anyObjectBallOnTable(world))
        {
            return MsgWon;
        }
    }
    else if (world.balls[8].onTable == 0)
    {
        if (!eightAllowed)
        {
            return MsgEightTooEarly;
        }
        if ((rules & RuleOppositePocket) && target != 0 && dropPocket(world.balls[8]) != target)
        {
            return MsgEightWrongPocket;
        }
        return MsgWon;
    }
    if (world.balls[0].onTable == 0)
    {
        return MsgCueBallPocketed;
    }
    if (shot.pocketedMask != 0 && !(rules & RuleFreePlay) && match.groupBall != 0 &&
        firstWrongPocketedBall(world, match, shot, eightAllowed) != 0)
    {
        return MsgWrongBallPocketed;
    }
    int contact = judgedFirstContact(referee, shot);
    if ((rules & RuleMustHitBall) && contact == 0 && shot.cueCushionCount < CushionsExcusingNoContact)
    {
        return MsgNoBallTouched;
    }
    if ((rules & RuleMustHitBall) && contact != 0 && !isLegalBall(match, contact, eightAllowed))
    {
        return MsgWrongBallTouched;
    }
    if (match.mustCross != 0)
    {
        return MsgHalfNotCrossed;
    }
    return -1;
}

// What the shot did before the judgement changes anything: the drops with their pockets (the cue ball
// is still where it fell), the contacts and cushions, and whether a ball the shooter may play
// dropped, with the groups this shot decided and its drops already counted towards the eight.
Verdict recordShot(const Referee& referee, const World& world, const Match& match, const Shot& shot)
{
    Verdict verdict;
    verdict.judged = 1;
    verdict.shooter = match.currentPlayer;
    verdict.droppedMask = shot.pocketedMask;
    int eightAllowed = mayPlayEight(match, world);
    for (int i = 0; i < BallCount; i++)
    {
        const Ball& ball = world.balls[i];
        if (shot.pocketedMask & ball.mask)
        {
            verdict.dropPockets[i] = ball.pocket;
            verdict.dropMouths[i] = dropPocket(ball);
            if (i != 0 && isLegalBall(match, i, eightAllowed))
            {
                verdict.pottedLegal = 1;
            }
        }
    }
    verdict.firstContact = judgedFirstContact(referee, shot);
    verdict.rawFirstContact = shot.firstContact;
    verdict.cushionMask = shot.cueCushionMask;
    verdict.cushionCount = shot.cueCushionCount;
    verdict.groupDecider = referee.groupDecider;
    return verdict;
}

// The judgement's outcome. A decided game keeps the shooter to move, so the referee's final message
// says who won; a third foul both fouls and loses.
void closeVerdict(Verdict& verdict, const Referee& referee, const Match& match, int code)
{
    verdict.message = code >= 0 ? referee.messageId : NoMessage;
    verdict.foul = isFoulMessage(verdict.message);
    int decided = match.gamePhase == PhaseGameOver;
    verdict.won = decided && verdict.message == MsgWon;
    verdict.lost = decided && verdict.message != MsgWon;
    verdict.nextPlayer = match.currentPlayer;
    verdict.keepsTurn = !decided && match.currentPlayer == verdict.shooter;
}

} // namespace

// The fouls: the codes without the shooter's name, and the third foul in a row, which also loses.
int isFoulMessage(int code)
{
    return code == MsgThreeFouls || (code >= 0 && code < MessageCount);
}

// A code the referee or the overlay can raise: a referee text, with or without the shooter's name,
// or the welcome lines.
int isKnownMessage(int code)
{
    if (code == MsgWelcome)
    {
        return 1;
    }
    int index = code & ~MsgWithPlayer;
    return index >= 0 && index < MessageCount;
}

// The pocket a dropped ball went down. A ball slipping along a cushion into a pocket mouth can cross
// the cushion line before it reaches the capture circle; it then drops with no pocket recorded, and
// an eight sent straight into its target pocket would count as a wrong one. Such a drop is credited
// to the pocket whose mouth the ball stopped in: a pocket is within its capture radius plus a ball
// diameter of the spot where the ball left the cloth. Anywhere else it went down in no pocket.
int dropPocket(const Ball& ball)
{
    if (ball.pocket != 0)
    {
        return ball.pocket;
    }
    for (int pocket = 1; pocket <= PocketCount; pocket++)
    {
        const Pocket& p = Pockets[pocket - 1];
        double reach = p.radius + 2.0 * BallRadius;
        if (square(ball.x - p.x) + square(ball.y - p.y) <= reach * reach)
        {
            return pocket;
        }
    }
    return 0;
}

// The ball the rules take as touched first: the one whose drop decided the groups counts as touched
// first, so a shot that gives the shooter a group never touched the wrong group's ball.
int judgedFirstContact(const Referee& referee, const Shot& shot)
{
    return referee.groupDecider != 0 ? referee.groupDecider : shot.firstContact;
}

void setMessage(Referee& referee, int code, double now)
{
    referee.messageExpiry = now + MessageDuration;
    referee.messageId = code;
}

// Seconds until the current message has faded out; at or below zero it is gone.
double messageTimeLeft(const Referee& referee, double now)
{
    return referee.messageExpiry - now;
}

// A game that never had a message has an expiry of 0; any message sets it 5 s after a clock >= 0.
int hasHadMessage(const Referee& referee)
{
    return referee.messageExpiry > 0.0;
}

// The current message as the players read it, the shooter's name in front of a decided game's.
// Returns 0 and writes nothing for a code without a referee text (the overlay's welcome lines, or a
// code outside the table).
int formatMessage(const Referee& referee, int currentPlayer, char* text, int size)
{
    assert(currentPlayer == 0 || currentPlayer == 1);
    return formatMessageFor(referee, playerNames[currentPlayer], text, size);
}

// As formatMessage, with the name the shooter's seat shows (the computer's seat shows its own).
int formatMessageFor(const Referee& referee, const char* shooterName, char* text, int size)
{
    int code = referee.messageId;
    if (code & MsgWithPlayer)
    {
        int index = code & (MsgWithPlayer - 1);
        if (index >= MessageCount)
        {
            return 0;
        }
        snprintf(text, size, "%s%s", shooterName, messageTable[index]);
        return 1;
    }
    if (code < 0 || code >= MessageCount)
    {
        return 0;
    }
    snprintf(text, size, "%s", messageTable[code]);
    return 1;
}

// The shot starts only from aiming; the referee's weighing of the previous shot goes with it.
void startShot(Referee& referee, World& world, Match& match, Shot& shot, double now)
{
    if (match.gamePhase != PhaseAiming)
    {
        return;
    }
    shoot(world, match, shot, now);
    referee.groupDecider = 0;
    referee.legalPocket = 0;
}

// The events of one step in ball order, the order the step met them in: a group decided by one
// ball's drop already counts for a later ball's capture in the same step, and no ball both drops and
// is captured in one step. The first object ball other than the eight to finish dropping gives its
// group to the shooter, whatever the rule options, and counts as the ball the cue ball touched
// first. A cue ball that reached the far half before any contact has crossed the centre line as it
// must; the pairs come before the moves in a step, so a contact in this step came first.
void applyStepEvents(Referee& referee, Match& match, Shot& shot, const World& world, const StepEvents& events)
{
    recordStepEvents(shot, events);
    // Judged before this step's drops are weighed: the cue ball moved before any ball's fall ended
    // in this step, so a group decided by such a fall cannot come before the crossing.
    int crossedFirst = events.cueReachedHalf && judgedFirstContact(referee, shot) == 0;
    // Only the balls with an event are visited, lowest number first; ball i's mask is bit i. Most steps
    // have none, so the step costs nothing here.
    unsigned visits = (unsigned)(events.droppedMask | events.capturedMask);
    while (visits != 0)
    {
        int i = std::countr_zero(visits);
        visits &= visits - 1;
        const Ball& ball = world.balls[i];
        if ((events.droppedMask & ball.mask) && match.groupBall == 0 && i != 0 && i != 8)
        {
            match.groupBall = seenByPlayerZero(i, match.currentPlayer);
            referee.groupDecider = i;
        }
        if ((events.capturedMask & ball.mask) && isLegalBall(match, i, 0))
        {
            referee.legalPocket = ball.pocket;
        }
    }
    if (crossedFirst)
    {
        match.mustCross = 0;
    }
}

// A decided game keeps the turn, so the name shown is the shooter's. A foul passes the turn; the
// opponent gets ball in hand, or the cue ball where it lies when it is still in play and the
// options do not re-spot it.
void endTurn(Referee& referee, World& world, Match& match, Shot& shot, double now, int code)
{
    setMessage(referee, code, now);
    if (code & MsgWithPlayer)
    {
        match.gamePhase = PhaseGameOver;
        return;
    }
    if (match.ruleFlags & RuleThreeFouls)
    {
        match.foulCount[match.currentPlayer]++;
        if (match.foulCount[match.currentPlayer] >= FoulsToLose)
        {
            endTurn(referee, world, match, shot, now, MsgThreeFouls);
            return;
        }
    }
    match.currentPlayer = 1 - match.currentPlayer;
    if ((match.ruleFlags & RuleRespotAfterFoul) || world.balls[0].onTable == 0)
    {
        respotCueBall(world, match, shot);
        return;
    }
    match.mustCross = 0;
    startAiming(world, match, shot);
}

// e is taken after the shot, so balls dropped in this shot already count towards playing the eight.
// A clean shot keeps the turn only when something dropped.
Verdict evaluateShot(Referee& referee, World& world, Match& match, Shot& shot, double now)
{
    Verdict verdict = recordShot(referee, world, match, shot);
    int code = judgeShot(referee, world, match, shot);
    if (code >= 0)
    {
        endTurn(referee, world, match, shot, now, code);
    }
    else
    {
        match.foulCount[match.currentPlayer] = 0;
        if (shot.pocketedMask == 0)
        {
            match.currentPlayer = 1 - match.currentPlayer;
        }
        match.mustCross = 0;
        startAiming(world, match, shot);
    }
    closeVerdict(verdict, referee, match, code);
    return verdict;
}
