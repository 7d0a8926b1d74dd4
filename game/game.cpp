#include "game/game.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace
{

// Every number once, with no names formed: what packing, comparing and hashing walk.
template <class Leaf>
void walkNumbers(Game& game, Leaf&& leaf)
{
    walkGame(game, [&](auto& number, const FieldRange&, const FieldPath&) { leaf(number); });
}

constexpr int countPackedBytes()
{
    Game game{};
    int bytes = 0;
    walkGame(game, [&](auto& number, const FieldRange&, const FieldPath&) { bytes += (int)sizeof(number); });
    return bytes;
}
constexpr int PackedGameSize = countPackedBytes();
static_assert(PackedGameSize <= (int)sizeof(Game));

// How far two balls on the cloth can overlap in a game the rules reach. The physics resolves a contact
// only after the step that made it, so a fast pair sinks into each other by up to one step's travel,
// and a pair can come to rest still overlapping (a ball pressed between a cushion and the cue ball).
// Measured over long random play (3000 seeded racks, 37438 shots with random aims, powers and
// step lengths of 0.5..5 ms, checked at every one of 115 million steps, and the soak test's tables):
// at most 3.07 cm at any step and 2.1 cm once every ball has stopped. Allowed is one step's travel at
// the cue's top speed, 3.75 cm, which holds those with a small margin; two balls 1 cm apart are not.
constexpr double MaxOverlap = MaxShotPower * MaxStepLength; // metres
// A ball that is not falling is at most one step's travel beyond a cushion line while a shot runs: it
// checks the lines before it moves (measured: 2.6 cm). Once the balls have stopped none was seen
// beyond a line (the nearest 28 micrometres inside), as a ball that crosses one falls.
constexpr double RollingClothMargin = MaxShotPower * MaxStepLength; // metres
constexpr double RestingClothMargin = 0.0;                          // metres
// No contact adds energy, so no ball is faster than the cue's top speed, but for the rounding.
constexpr double MaxBallSpeed = MaxShotPower * (1.0 + 1e-12); // m/s
constexpr double RotationTolerance = 1e-9; // how far an orientation's axes stray from unit and square
constexpr double UnitTolerance = 1e-9;     // how far the drawn pose's up strays from unit and square

double square(double value)
{
    return value * value;
}

// The checks write the first failure into the reason and stop there. A field is named by its place
// in the walk ("world.balls[3].x"); the name is formed only when the check fails, so a game that
// passes costs no formatting.
struct Checker
{
    char* reason;
    int size;
    int failed = 0;

    void fail(const char* name, double value, const char* expected)
    {
        if (failed)
        {
            return;
        }
        failed = 1;
        // Short where that gives the number back, else every digit, so a near miss shows.
        char number[32];
        snprintf(number, sizeof number, "%g", value);
        if (std::strtod(number, nullptr) != value && value == value)
        {
            snprintf(number, sizeof number, "%.17g", value);
        }
        snprintf(reason, size, "%s is %s, %s", name, number, expected);
    }
    void fail(const FieldPath& path, double value, const char* expected)
    {
        char name[96];
        formatFieldPath(path, name, sizeof name);
        fail(name, value, expected);
    }
    // A field of ball i, named as the walk names it.
    void failBall(int i, const char* field, double value, const char* expected)
    {
        char name[96];
        snprintf(name, sizeof name, "world.balls[%d].%s", i, field);
        fail(name, value, expected);
    }
    template <class T>
    void number(const T& value, const FieldRange& range, const FieldPath& path)
    {
        if (!((double)value >= range.low && (double)value <= range.high))
        {
            char expected[96];
            snprintf(expected, sizeof expected, "not within %g..%g", range.low, range.high);
            fail(path, (double)value, expected);
        }
        if constexpr (std::is_integral_v<T>)
        {
            if (range.bits != 0 && (value & ~(T)range.bits) != 0)
            {
                char expected[64];
                snprintf(expected, sizeof expected, "with bits outside 0x%x", range.bits);
                fail(path, (double)value, expected);
            }
        }
    }
    void require(int holds, const char* name, double value, const char* expected)
    {
        if (!holds)
        {
            fail(name, value, expected);
        }
    }
};

// The lag between the two indices is fixed; an all-zero state would only ever draw zeros.
void checkRandom(Checker& check, const Random& random)
{
    int lag = (random.front - random.rear + RandomWords) % RandomWords;
    check.require(lag == RandomLag, "random.front - random.rear", lag, "not the generator's lag");
    int any = 0;
    for (std::int32_t word : random.words)
    {
        any |= word != 0;
    }
    check.require(any, "random.words", 0, "all zero, which draws only zeros");
}

// An orientation is a rotation: unit axes at right angles, and a last row and column of +0 but for
// the corner 1, as the turns keep them exactly (they assert it). A ball that has never been put on the
// table (a fresh game) has the all-zero matrix instead.
int isOrientation(const double* m, int onTable)
{
    for (int i : {3, 7, 11, 12, 13, 14})
    {
        if (std::bit_cast<std::uint64_t>(m[i]) != 0)
        {
            return 0;
        }
    }
    int zero = std::bit_cast<std::uint64_t>(m[15]) == 0;
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
    {
        zero &= m[i] == 0.0;
    }
    if (zero)
    {
        return !onTable;
    }
    if (m[15] != 1.0)
    {
        return 0;
    }
    for (int a = 0; a < 3; a++)
    {
        for (int b = a; b < 3; b++)
        {
            double dot = m[4 * a] * m[4 * b] + m[4 * a + 1] * m[4 * b + 1] + m[4 * a + 2] * m[4 * b + 2];
            if (!(std::fabs(dot - (a == b ? 1.0 : 0.0)) <= RotationTolerance))
            {
                return 0;
            }
        }
    }
    return 1;
}

// One ball on its own: its place in the table, the stages of a fall, its speed and orientation, and
// where it can stand in the current phase.
void checkBall(Checker& check, const Ball& ball, int i, int phase)
{
    if (ball.number != i)
    {
        check.failBall(i, "number", ball.number, "not the ball's index");
    }
    if (ball.mask != 1 << i)
    {
        check.failBall(i, "mask", ball.mask, "not 1 << the ball's index");
    }
    if (ball.falling == 0 && (ball.fallProgress != 0.0 || ball.fallSpeed != 0.0))
    {
        check.failBall(i, "fallProgress", ball.fallProgress, "with a fall under way on a ball that is not falling");
    }
    if (ball.falling == 1 && ball.onTable == 1 && ball.fallProgress > FallEnd)
    {
        check.failBall(i, "fallProgress", ball.fallProgress, "past the end of a fall on a ball still in play");
    }
    if (ball.falling == 1 && ball.onTable == 0 && !(ball.fallProgress > FallEnd && ball.fallSpeed == 0.0))
    {
        check.failBall(i, "fallProgress", ball.fallProgress, "short of the end of a fall on a ball out of play");
    }
    double speed = std::sqrt(square(ball.vx) + square(ball.vy));
    if (!(speed <= MaxBallSpeed))
    {
        check.failBall(i, "vx", ball.vx, "with vy a speed above the cue's top speed");
    }
    if (!isOrientation(ball.orientation, ball.onTable))
    {
        check.failBall(i, "orientation", ball.orientation[0], "not a rotation");
    }
    if (ball.onTable == 0)
    {
        return;
    }
    if (phase != PhaseRolling && (ball.vx != 0.0 || ball.vy != 0.0 || ball.falling != 0))
    {
        check.failBall(i, ball.falling ? "falling" : "vx", ball.falling ? 1.0 : ball.vx,
                       "moving on the table while no shot runs");
    }
    double margin = phase == PhaseRolling ? RollingClothMargin : RestingClothMargin;
    if (ball.falling == 0 && !(std::fabs(ball.x) <= TableHalfLength + margin))
    {
        check.failBall(i, "x", ball.x, "off the cloth for a ball in play that is not falling");
    }
    if (ball.falling == 0 && !(std::fabs(ball.y) <= TableHalfWidth + margin))
    {
        check.failBall(i, "y", ball.y, "off the cloth for a ball in play that is not falling");
    }
}

void checkWorld(Checker& check, const World& world, int phase)
{
    int onTable = 0;
    for (int i = 0; i < BallCount; i++)
    {
        checkBall(check, world.balls[i], i, phase);
        onTable |= world.balls[i].onTable ? 1 << i : 0;
    }
    if ((world.movingMask & ~onTable) != 0 || (phase != PhaseRolling && world.movingMask != 0))
    {
        check.fail("world.movingMask", world.movingMask, "marking a ball out of play or a move while no shot runs");
    }
    double limit = square(2.0 * BallRadius - MaxOverlap);
    for (int i = 0; i < BallCount; i++)
    {
        const Ball& a = world.balls[i];
        for (int j = i + 1; j < BallCount && a.onTable && !a.falling; j++)
        {
            const Ball& b = world.balls[j];
            double distance = square(a.x - b.x) + square(a.y - b.y);
            if (b.onTable && !b.falling && distance < limit)
            {
                char name[64];
                snprintf(name, sizeof name, "the distance of balls %d and %d", i, j);
                check.fail(name, std::sqrt(distance), "closer than play leaves two balls on the cloth");
            }
        }
    }
}

// The standing of the match against the balls: the cue ball in hand while placing and on the cloth
// while aiming, and the counts and records the referee keeps.
void checkMatch(Checker& check, const Game& game)
{
    const Match& match = game.match;
    const Ball& cue = game.world.balls[0];
    if (match.gamePhase == PhasePlacing)
    {
        check.require(cue.onTable == 0, "world.balls[0].onTable", cue.onTable, "on the table while it is in hand");
        check.require(cue.x >= HeadSpotX && cue.x <= HandMaxX, "world.balls[0].x", cue.x,
                      "outside the head area while the cue ball is in hand");
        check.require(std::fabs(cue.y) <= HandMaxAbsY, "world.balls[0].y", cue.y,
                      "outside the head area while the cue ball is in hand");
    }
    if (match.gamePhase == PhaseAiming)
    {
        check.require(cue.onTable == 1, "world.balls[0].onTable", cue.onTable, "off the table while aiming");
    }
    check.require(match.groupBall != 8, "match.groupBall", 8, "the eight, which belongs to no group");
    for (int p = 0; p < PlayerCount; p++)
    {
        check.require(match.foulCount[p] < FoulsToLose || match.gamePhase == PhaseGameOver, "match.foulCount",
                      match.foulCount[p], "the losing count in a game that goes on");
    }
    const Shot& shot = game.shot;
    int counted = std::popcount((unsigned)shot.cueCushionMask);
    check.require(shot.cueCushionCount == counted, "shot.cueCushionCount", shot.cueCushionCount,
                  "not the number of cushions in shot.cueCushionMask");
    const Referee& referee = game.referee;
    check.require(isKnownMessage(referee.messageId), "referee.messageId", referee.messageId,
                  "not a message the referee knows");
    check.require(referee.groupDecider != 8, "referee.groupDecider", 8, "the eight, which decides no group");
}

// The panels keep their layout, slide towards the side they are open to and stay within their width;
// the drawn pose keeps a unit up square to its line of sight.
void checkControls(Checker& check, const Camera& camera, const Panels& panels)
{
    double lengthError = 0.0;
    double lean = 0.0;
    measureUp(camera.cameraDrawn, lengthError, lean);
    check.require(lengthError < UnitTolerance, "camera.cameraDrawn up", lengthError, "not of unit length");
    check.require(lean < UnitTolerance, "camera.cameraDrawn up", lean, "leaning along the line of sight");
    struct Laid
    {
        const Panel& panel;
        const char* name;
        int width;
        int bottom;
    };
    for (const Laid& laid : {Laid{panels.helpPanel, "panels.helpPanel", HelpPanelWidth, HelpPanelBottom},
                             Laid{panels.rulesPanel, "panels.rulesPanel", RulesPanelWidth, RulesPanelBottom}})
    {
        const Panel& panel = laid.panel;
        char name[64];
        snprintf(name, sizeof name, "%s.width", laid.name);
        check.require(panel.width == laid.width, name, panel.width, "not the panel's layout");
        snprintf(name, sizeof name, "%s.bottom", laid.name);
        check.require(panel.bottom == laid.bottom, name, panel.bottom, "not the panel's layout");
        snprintf(name, sizeof name, "%s.target", laid.name);
        check.require(panel.target == (panel.open ? panel.width : 0), name, panel.target,
                      "not the side the panel slides to");
        snprintf(name, sizeof name, "%s.offset", laid.name);
        check.require(panel.offset <= panel.width, name, panel.offset, "beyond the panel's width");
    }
}

// A ball set down by hand or by a script: a finite spot on the cloth, at most touching another ball.
int checkBallSpot(Checker& check, const World& world, int number)
{
    const Ball& ball = world.balls[number];
    char name[64];
    snprintf(name, sizeof name, "ball %d: x", number);
    check.require(std::fabs(ball.x) <= TableHalfLength - BallRadius, name, ball.x, "not on the cloth");
    snprintf(name, sizeof name, "ball %d: y", number);
    check.require(std::fabs(ball.y) <= TableHalfWidth - BallRadius, name, ball.y, "not on the cloth");
    for (int other = 0; other < BallCount && !check.failed; other++)
    {
        const Ball& b = world.balls[other];
        double distance = square(ball.x - b.x) + square(ball.y - b.y);
        if (other != number && b.onTable && !b.falling && distance < ContactDistanceSquared)
        {
            snprintf(name, sizeof name, "balls %d and %d: the distance", number, other);
            check.fail(name, std::sqrt(distance), "less than a ball's diameter, so they overlap");
        }
    }
    return !check.failed;
}

void finishReason(const Checker& check, char* reason, int size)
{
    if (!check.failed && size > 0)
    {
        reason[0] = '\0';
    }
}

} // namespace

int formatFieldPath(const FieldPath& path, char* text, int size)
{
    int length = 0;
    if (path.parent != nullptr)
    {
        length = formatFieldPath(*path.parent, text, size);
    }
    int room = size - length > 0 ? size - length : 0;
    int added = 0;
    if (path.name == nullptr && path.index >= 0)
    {
        added = snprintf(text + length, room, "[%d]", path.index);
    }
    else if (path.name != nullptr && path.parent != nullptr)
    {
        added = snprintf(text + length, room, length > 0 ? ".%s" : "%s", path.name);
    }
    else if (size > 0 && length == 0)
    {
        text[0] = '\0';
    }
    length += added;
    return length < size ? length : (size > 0 ? size - 1 : 0);
}

int packedGameSize()
{
    return PackedGameSize;
}

// Each number's bytes in the order of the walk, so the packed form has no padding and depends only
// on the values.
void packGame(const Game& game, unsigned char* bytes)
{
    int at = 0;
    auto put = [&](auto& number) {
        std::memcpy(bytes + at, &number, sizeof number);
        at += (int)sizeof number;
    };
    walkNumbers(const_cast<Game&>(game), put);
}

void unpackGame(Game& game, const unsigned char* bytes)
{
    int at = 0;
    auto take = [&](auto& number) {
        std::memcpy(&number, bytes + at, sizeof number);
        at += (int)sizeof number;
    };
    walkNumbers(game, take);
}

// Bit for bit: a zero's sign and a not-a-number's payload count, as they may steer later steps.
int sameGame(const Game& a, const Game& b)
{
    unsigned char packedA[sizeof(Game)];
    unsigned char packedB[sizeof(Game)];
    packGame(a, packedA);
    packGame(b, packedB);
    return std::memcmp(packedA, packedB, PackedGameSize) == 0;
}

// FNV-1a over the packed bytes.
std::uint64_t hashGame(const Game& game)
{
    unsigned char packed[sizeof(Game)];
    packGame(game, packed);
    std::uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < PackedGameSize; i++)
    {
        hash = (hash ^ packed[i]) * 1099511628211ull;
    }
    return hash;
}

// A value the game could have reached, as far as its fields tell: every number within the range its
// record's list gives it, and the fields agreeing with each other as play leaves them. Returns 1, or 0
// with the first wrong field named in the reason.
int validateGame(const Game& game, char* reason, int size)
{
    Checker check = {reason, size};
    walkGame(const_cast<Game&>(game),
             [&](const auto& number, const FieldRange& range, const FieldPath& path) { check.number(number, range, path); });
    checkRandom(check, game.random);
    checkWorld(check, game.world, game.match.gamePhase);
    checkMatch(check, game);
    checkControls(check, game.camera, game.panels);
    finishReason(check, reason, size);
    return !check.failed;
}

// A set-up's one ball, or every ball in play, against the cloth and the other balls in play.
int checkSetUpBall(const World& world, int number, char* reason, int size)
{
    Checker check = {reason, size};
    checkBallSpot(check, world, number);
    finishReason(check, reason, size);
    return !check.failed;
}

int checkSetUp(const World& world, char* reason, int size)
{
    Checker check = {reason, size};
    for (int number = 0; number < BallCount && !check.failed; number++)
    {
        if (world.balls[number].onTable)
        {
            checkBallSpot(check, world, number);
        }
    }
    finishReason(check, reason, size);
    return !check.failed;
}
