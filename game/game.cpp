#include "game/game.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace
{

// A member with a field list of its own is a record, walked into; anything else is a number.
template <class T>
concept Record = requires(T& record) { visitFields(record, [](auto&) {}); };

// Every number of a value, arrays element by element and records member by member, in their order:
// the padding between members never shows, so two values that walk alike are the same game.
template <class T, class Leaf>
constexpr void walkNumbers(T& value, Leaf& leaf)
{
    if constexpr (std::is_array_v<T>)
    {
        for (auto& element : value)
        {
            walkNumbers(element, leaf);
        }
    }
    else if constexpr (Record<T>)
    {
        visitFields(value, [&](auto& member) { walkNumbers(member, leaf); });
    }
    else
    {
        static_assert(std::is_arithmetic_v<T>, "a game holds numbers, arrays and records only");
        leaf(value);
    }
}

// The members a record's field list names fill the record but for its tail padding: a member left
// out of the list would leave a gap at least as large as the record's alignment.
template <class T>
constexpr bool listsEveryMember()
{
    T record{};
    std::size_t bytes = 0;
    visitFields(record, [&](auto& member) { bytes += sizeof(member); });
    return (bytes + alignof(T) - 1) / alignof(T) * alignof(T) == sizeof(T);
}
static_assert(listsEveryMember<Clock>() && listsEveryMember<Random>() && listsEveryMember<Ball>());
static_assert(listsEveryMember<World>() && listsEveryMember<Match>() && listsEveryMember<Shot>());
static_assert(listsEveryMember<Referee>() && listsEveryMember<Keys>() && listsEveryMember<CameraPose>());
static_assert(listsEveryMember<Camera>() && listsEveryMember<Panel>() && listsEveryMember<Panels>());
static_assert(listsEveryMember<Game>());

constexpr int countPackedBytes()
{
    Game game{};
    int bytes = 0;
    auto count = [&](auto& number) { bytes += (int)sizeof(number); };
    walkNumbers(game, count);
    return bytes;
}
constexpr int PackedGameSize = countPackedBytes();
static_assert(PackedGameSize <= (int)sizeof(Game));

// The checks of validateGame write the first failure into the reason and stop there. A field of one
// of several like records (a ball, a player's count) is named by a pattern that takes its index, and
// the name is formed only when the check fails, so a game that passes costs no formatting.
struct Checker
{
    char* reason;
    int size;
    int failed = 0;

    void fail(const char* field, int index, double value, const char* expected)
    {
        if (failed)
        {
            return;
        }
        failed = 1;
        char name[64];
        snprintf(name, sizeof name, field, index);
        snprintf(reason, size, "%s is %g, %s", name, value, expected);
    }
    void range(const char* field, long long value, long long low, long long high, int index = -1)
    {
        if (value < low || value > high)
        {
            char expected[64];
            snprintf(expected, sizeof expected, "not within %lld..%lld", low, high);
            fail(field, index, (double)value, expected);
        }
    }
    void bits(const char* field, int value, int allowed)
    {
        if ((value & ~allowed) != 0)
        {
            char expected[64];
            snprintf(expected, sizeof expected, "with bits outside 0x%x", allowed);
            fail(field, -1, (double)value, expected);
        }
    }
    void finite(const char* field, double value, int index = -1)
    {
        if (!std::isfinite(value))
        {
            fail(field, index, value, "not a finite number");
        }
    }
    void within(const char* field, double value, double low, double high, int index = -1)
    {
        if (!(value >= low && value <= high))
        {
            char expected[64];
            snprintf(expected, sizeof expected, "not within %g..%g", low, high);
            fail(field, index, value, expected);
        }
    }
};

constexpr int AllBalls = (1 << BallCount) - 1;
constexpr int AllCushions = (1 << CushionCount) - 1;
constexpr int AllHeldKeys = HeldLeft | HeldRight | HeldUp | HeldDown | HeldSpace | HeldPageUp | HeldPageDown |
                            HeldPlus | HeldMinus | HeldShift;

void checkClock(Checker& check, const Clock& clock)
{
    for (double value : {clock.clockNow, clock.clockPrev, clock.frameDelta})
    {
        check.finite("clock time", value);
    }
    check.within("clock.stepLength", clock.stepLength, 0.0, MaxStepLength);
    check.range("clock.clockMilliseconds", clock.clockMilliseconds, 0, 1LL << 52);
}

// The lag between the two indices is fixed; an all-zero state would only ever draw zeros.
void checkRandom(Checker& check, const Random& random)
{
    check.range("random.front", random.front, 0, RandomWords - 1);
    check.range("random.rear", random.rear, 0, RandomWords - 1);
    check.range("random lag", (random.front - random.rear + RandomWords) % RandomWords, RandomLag, RandomLag);
    int any = 0;
    for (std::int32_t word : random.words)
    {
        any |= word != 0;
    }
    check.range("random words that are not zero", any, 1, 1);
}

void checkWorld(Checker& check, const World& world)
{
    for (int i = 0; i < BallCount; i++)
    {
        const Ball& ball = world.balls[i];
        check.range("ball %d number", ball.number, i, i, i);
        check.range("ball %d mask", ball.mask, 1 << i, 1 << i, i);
        check.range("ball %d onTable", ball.onTable, 0, 1, i);
        check.range("ball %d falling", ball.falling, 0, 1, i);
        check.range("ball %d pocket", ball.pocket, 0, PocketCount, i);
        for (double value : {ball.x, ball.y, ball.vx, ball.vy, ball.fallProgress, ball.fallSpeed})
        {
            check.finite("ball %d position or motion", value, i);
        }
        for (double value : ball.orientation)
        {
            check.finite("ball %d orientation", value, i);
        }
    }
    check.bits("world.movingMask", world.movingMask, AllBalls);
}

void checkMatch(Checker& check, const Match& match)
{
    check.range("match.gamePhase", match.gamePhase, PhaseGameOver, PhasePlacing);
    check.range("match.currentPlayer", match.currentPlayer, 0, PlayerCount - 1);
    check.range("match.groupBall", match.groupBall, 0, BallCount - 1);
    if (match.groupBall == 8)
    {
        check.fail("match.groupBall", -1, 8, "the eight, which belongs to no group");
    }
    for (int p = 0; p < PlayerCount; p++)
    {
        check.range("match.foulCount[%d]", match.foulCount[p], 0, 1 << 20, p);
        check.range("match.targetPocket[%d]", match.targetPocket[p], 0, PocketCount, p);
    }
    check.range("match.mustCross", match.mustCross, 0, RuleWordBits);
    check.bits("match.ruleFlags", match.ruleFlags, RuleWordBits);
}

void checkShot(Checker& check, const Shot& shot)
{
    for (double value : {shot.aimAngle, shot.shotPower, shot.aimOriginX, shot.aimOriginY, shot.shotTime})
    {
        check.finite("shot aim, power or time", value);
    }
    check.range("shot.placementValid", shot.placementValid, 0, 1);
    check.bits("shot.pocketedMask", shot.pocketedMask, AllBalls);
    check.range("shot.firstContact", shot.firstContact, 0, BallCount - 1);
    check.bits("shot.cueCushionMask", shot.cueCushionMask, AllCushions);
    check.range("shot.cueCushionCount", shot.cueCushionCount, std::popcount((unsigned)shot.cueCushionMask),
                std::popcount((unsigned)shot.cueCushionMask));
}

void checkReferee(Checker& check, const Referee& referee)
{
    check.finite("referee.messageExpiry", referee.messageExpiry);
    if (!isKnownMessage(referee.messageId))
    {
        check.fail("referee.messageId", -1, referee.messageId, "not a message the referee knows");
    }
    check.range("referee.groupDecider", referee.groupDecider, 0, BallCount - 1);
    check.range("referee.legalPocket", referee.legalPocket, 0, PocketCount);
}

void checkControls(Checker& check, const Keys& keys, const Camera& camera, const Panels& panels)
{
    check.bits("keys.heldKeys", keys.heldKeys, AllHeldKeys);
    check.range("keys.showAimHelp", keys.showAimHelp, 0, 1);
    check.range("keys.showVelocities", keys.showVelocities, 0, 1);
    check.range("camera.viewMode", camera.viewMode, ViewNear, ViewAuto);
    for (int slot = 0; slot < ChaseViewCount; slot++)
    {
        check.within("camera.viewDistance", camera.viewDistance[slot], MinViewDistance, MaxViewDistance);
        check.within("camera.viewPitch", camera.viewPitch[slot], MinViewPitch, MaxViewPitch);
    }
    for (CameraPose pose : {camera.cameraTarget, camera.cameraCurrent, camera.cameraDrawn})
    {
        auto finite = [&](double& value) { check.finite("camera pose", value); };
        walkNumbers(pose, finite);
    }
    for (const Panel& panel : {panels.helpPanel, panels.rulesPanel})
    {
        check.range("panel open", panel.open, 0, 1);
        check.range("panel width", panel.width, 0, 1 << 16);
        check.range("panel bottom", panel.bottom, 0, 1 << 16);
        check.range("panel target", panel.target, panel.open ? panel.width : 0, panel.open ? panel.width : 0);
        check.range("panel offset", panel.offset, 0, panel.width);
    }
}

} // namespace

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

// A value the game could have reached, as far as the fields alone tell: every index within its
// table, every number finite, every mask within its bits. Returns 1, or 0 with the first wrong field
// named in the reason.
int validateGame(const Game& game, char* reason, int size)
{
    Checker check = {reason, size};
    checkClock(check, game.clock);
    checkRandom(check, game.random);
    checkWorld(check, game.world);
    checkMatch(check, game.match);
    checkShot(check, game.shot);
    checkReferee(check, game.referee);
    checkControls(check, game.keys, game.camera, game.panels);
    if (!check.failed && size > 0)
    {
        reason[0] = '\0';
    }
    return !check.failed;
}
