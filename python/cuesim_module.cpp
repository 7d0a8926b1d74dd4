// The game's core as the Python extension cuesim._core. The core keeps one game in its globals; each
// table object here keeps a whole game as a saved value, and the globals hold the game of the table
// that ran last, so switching tables costs one save and one restore of a few kilobytes. Every
// operation runs the same compiled core functions as the game and cuesim-sim. The Python package
// around it checks the input; what arrives here is already known to be valid.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/frame_clock.h"
#include "game/reset.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/world.h"
#include "render/colors.h"

namespace py = pybind11;

namespace
{

constexpr long long ShotStepCap = 10000000; // steps after which a shot counts as never ending
constexpr int MessageTextSize = 128;

struct Table;

// The table whose game the core's globals hold; its saved value may be older than the globals.
Table* liveTable = nullptr;

struct Table
{
    CoreState state;

    ~Table()
    {
        if (liveTable == this)
        {
            liveTable = nullptr;
        }
    }
};

// Brings the table's game into the globals, first saving the game that was there.
void activate(Table& table)
{
    if (liveTable == &table)
    {
        return;
    }
    if (liveTable != nullptr)
    {
        saveCore(liveTable->state);
    }
    restoreCore(table.state);
    liveTable = &table;
}

// Makes the table's saved value current without changing which table is live.
const CoreState& currentState(Table& table)
{
    if (liveTable == &table)
    {
        saveCore(table.state);
    }
    return table.state;
}

// A new table starts from the core's reset state; the globals then hold it.
void startTable(Table& table)
{
    if (liveTable != nullptr)
    {
        saveCore(liveTable->state);
    }
    resetCore();
    liveTable = &table;
}

// The same bits in every field of the game; the clock and the view are left out, so two tables that
// reached one position along different paths compare equal.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBall(const Ball& a, const Ball& b)
{
    bool same = a.number == b.number && a.mask == b.mask && a.onTable == b.onTable &&
                a.falling == b.falling && a.pocket == b.pocket && sameBits(a.x, b.x) && sameBits(a.y, b.y) &&
                sameBits(a.vx, b.vx) && sameBits(a.vy, b.vy) && sameBits(a.fallProgress, b.fallProgress) &&
                sameBits(a.fallSpeed, b.fallSpeed);
    for (int k = 0; k < 16; k++)
    {
        same = same && sameBits(a.orientation[k], b.orientation[k]);
    }
    return same;
}

bool sameGame(const CoreState& a, const CoreState& b)
{
    const WorldState& w = a.world;
    const WorldState& v = b.world;
    for (int i = 0; i < BallCount; i++)
    {
        if (!sameBall(w.balls[i], v.balls[i]))
        {
            return false;
        }
    }
    const MatchState& m = a.match;
    const MatchState& n = b.match;
    return w.movingMask == v.movingMask && w.pocketedMask == v.pocketedMask &&
           w.firstContact == v.firstContact && w.cueCushionMask == v.cueCushionMask &&
           w.cueCushionCount == v.cueCushionCount && w.capturedMask == v.capturedMask &&
           w.droppedMask == v.droppedMask && w.cueCrossedHalf == v.cueCrossedHalf &&
           m.legalPocket == n.legalPocket && m.gamePhase == n.gamePhase &&
           m.currentPlayer == n.currentPlayer && m.groupBall == n.groupBall && m.mustCross == n.mustCross &&
           m.ruleFlags == n.ruleFlags && m.foulCount[0] == n.foulCount[0] &&
           m.foulCount[1] == n.foulCount[1] && m.targetPocket[0] == n.targetPocket[0] &&
           m.targetPocket[1] == n.targetPocket[1] && sameBits(a.shot.aimAngle, b.shot.aimAngle) &&
           sameBits(a.shot.shotPower, b.shot.shotPower) && a.shot.placementValid == b.shot.placementValid &&
           a.referee.messageId == b.referee.messageId;
}

py::array_t<double> ballPairs(double Ball::*first, double Ball::*second)
{
    py::array_t<double> array({BallCount, 2});
    double* out = array.mutable_data();
    for (int i = 0; i < BallCount; i++)
    {
        out[2 * i] = balls[i].*first;
        out[2 * i + 1] = balls[i].*second;
    }
    return array;
}

template <typename T> py::array_t<T> ballValues(T (*value)(const Ball&))
{
    py::array_t<T> array(BallCount);
    T* out = array.mutable_data();
    for (int i = 0; i < BallCount; i++)
    {
        out[i] = value(balls[i]);
    }
    return array;
}

py::object messageText()
{
    char text[MessageTextSize];
    if (!formatMessage(text, sizeof text))
    {
        return py::none();
    }
    return py::str(text);
}

// Everything of the match the Python side reports, as plain values.
py::dict matchInfo()
{
    py::dict info;
    info["phase"] = gamePhase;
    info["player"] = currentPlayer;
    info["group_ball"] = groupBall;
    info["fouls"] = py::make_tuple(foulCount[0], foulCount[1]);
    info["target_pockets"] = py::make_tuple(targetPocket[0], targetPocket[1]);
    info["must_cross"] = mustCross;
    info["rule_flags"] = ruleFlags;
    // A game that never had a message has an expiry of 0; any message sets it 5 s after a clock >= 0.
    info["message"] = messageExpiry > 0.0 ? py::object(py::int_(messageId)) : py::object(py::none());
    info["message_text"] = messageExpiry > 0.0 ? messageText() : py::object(py::none());
    info["aim_angle"] = aimAngle;
    info["placement_valid"] = placementValid;
    info["clock"] = clockNow;
    return info;
}

py::dict shotEvents()
{
    py::dict events;
    events["moving_mask"] = movingMask;
    events["pocketed_mask"] = pocketedMask;
    events["first_contact"] = firstContact;
    events["legal_pocket"] = legalPocket;
    events["cue_cushion_mask"] = cueCushionMask;
    events["cue_cushion_count"] = cueCushionCount;
    return events;
}

// Where the trajectories go: every sampled step, all sixteen positions and on-table flags.
struct Samples
{
    std::vector<double> times;
    std::vector<double> positions;
    std::vector<unsigned char> onTable;

    void take()
    {
        times.push_back(clockNow);
        for (int i = 0; i < BallCount; i++)
        {
            positions.push_back(balls[i].x);
            positions.push_back(balls[i].y);
            onTable.push_back(balls[i].onTable == 1 ? 1 : 0);
        }
    }
};

// Steps the rolling balls until the referee has judged the shot. Returns the steps taken, or -1 when
// the balls still move after the cap.
long long runToJudgement(double step, int every, Samples* samples)
{
    long long steps = 0;
    if (samples != nullptr)
    {
        samples->take();
    }
    while (gamePhase == PhaseRolling)
    {
        if (steps == ShotStepCap)
        {
            return -1;
        }
        runHeadlessStep(step);
        steps++;
        if (samples != nullptr && (steps % every == 0 || gamePhase != PhaseRolling))
        {
            samples->take();
        }
    }
    return steps;
}

py::dict runShot(Table& table, double step, int every)
{
    activate(table);
    double expiryBefore = messageExpiry;
    int shooter = currentPlayer;
    Samples samples;
    long long steps = runToJudgement(step, every, every > 0 ? &samples : nullptr);
    if (steps < 0)
    {
        throw py::value_error("the balls still move after 10000000 steps");
    }
    py::dict result;
    result["steps"] = steps;
    result["shooter"] = shooter;
    // The step that judges a shot sets a message only for a foul or a decided game; its expiry then
    // lies beyond every earlier one, because the clock only grows.
    bool raised = messageExpiry != expiryBefore;
    result["message"] = raised ? py::object(py::int_(messageId)) : py::object(py::none());
    result["message_text"] = raised ? messageText() : py::object(py::none());
    py::list dropped;
    for (int i = 0; i < BallCount; i++)
    {
        if (pocketedMask & balls[i].mask)
        {
            dropped.append(py::make_tuple(i, balls[i].pocket));
        }
    }
    result["dropped"] = dropped;
    result["events"] = shotEvents();
    result["match"] = matchInfo();
    if (every > 0)
    {
        py::ssize_t count = (py::ssize_t)samples.times.size();
        py::array_t<double> times(count);
        std::memcpy(times.mutable_data(), samples.times.data(), count * sizeof(double));
        py::array_t<double> positions({count, (py::ssize_t)BallCount, (py::ssize_t)2});
        std::memcpy(positions.mutable_data(), samples.positions.data(),
                    samples.positions.size() * sizeof(double));
        py::array_t<bool> onTable({count, (py::ssize_t)BallCount});
        bool* flags = onTable.mutable_data();
        for (size_t k = 0; k < samples.onTable.size(); k++)
        {
            flags[k] = samples.onTable[k] != 0;
        }
        result["times"] = times;
        result["positions"] = positions;
        result["on_table"] = onTable;
    }
    return result;
}

// Every shot of the grid from the same start; the table is left as it was.
py::dict runGrid(Table& table, py::array_t<double, py::array::c_style | py::array::forcecast> angles,
                 py::array_t<double, py::array::c_style | py::array::forcecast> speeds, double step)
{
    activate(table);
    CoreState start = {};
    saveCore(start);
    py::ssize_t angleCount = angles.size();
    py::ssize_t speedCount = speeds.size();
    std::vector<py::ssize_t> shape = {angleCount, speedCount};
    py::array_t<int> steps(shape), pocketed(shape), firstTouched(shape), cushions(shape), message(shape),
        player(shape), phase(shape);
    py::array_t<double> cueX(shape), cueY(shape);
    const double* angle = angles.data();
    const double* speed = speeds.data();
    py::ssize_t cell = 0;
    for (py::ssize_t a = 0; a < angleCount; a++)
    {
        for (py::ssize_t s = 0; s < speedCount; s++, cell++)
        {
            restoreCore(start);
            aimAngle = angle[a];
            shotPower = speed[s];
            double expiryBefore = messageExpiry;
            shoot();
            long long taken = runToJudgement(step, 0, nullptr);
            if (taken < 0)
            {
                restoreCore(start);
                throw py::value_error("the balls still move after 10000000 steps");
            }
            steps.mutable_data()[cell] = (int)taken;
            pocketed.mutable_data()[cell] = pocketedMask;
            firstTouched.mutable_data()[cell] = firstContact;
            cushions.mutable_data()[cell] = cueCushionCount;
            message.mutable_data()[cell] = messageExpiry != expiryBefore ? messageId : -1;
            player.mutable_data()[cell] = currentPlayer;
            phase.mutable_data()[cell] = gamePhase;
            cueX.mutable_data()[cell] = balls[0].x;
            cueY.mutable_data()[cell] = balls[0].y;
        }
    }
    restoreCore(start);
    py::dict result;
    result["steps"] = steps;
    result["pocketed_mask"] = pocketed;
    result["first_contact"] = firstTouched;
    result["cushions"] = cushions;
    result["message"] = message;
    result["next_player"] = player;
    result["phase"] = phase;
    result["cue_x"] = cueX;
    result["cue_y"] = cueY;
    return result;
}

} // namespace

PYBIND11_MODULE(_core, module)
{
    module.doc() = "The cuesim game's compiled core; use the cuesim package, not this module.";

    py::class_<Table>(module, "Core")
        .def(py::init(
            []()
            {
                auto table = std::make_unique<Table>();
                startTable(*table);
                saveCore(table->state);
                return table;
            }))
        .def(py::init(
            [](Table& other)
            {
                auto table = std::make_unique<Table>();
                table->state = currentState(other);
                return table;
            }))
        .def("new_game",
             [](Table& table, unsigned seed, int flags)
             {
                 startTable(table);
                 ruleFlags = flags;
                 srand(seed);
                 newGame();
             })
        .def("clear_table",
             [](Table& table, int flags, int player,
                const std::vector<std::tuple<int, double, double>>& placed)
             {
                 startTable(table);
                 ruleFlags = flags;
                 clearTable();
                 for (const auto& [number, x, y] : placed)
                 {
                     placeBall(number, x, y);
                 }
                 currentPlayer = player;
                 startAiming();
             })
        .def("positions",
             [](Table& t)
             {
                 activate(t);
                 return ballPairs(&Ball::x, &Ball::y);
             })
        .def("velocities",
             [](Table& t)
             {
                 activate(t);
                 return ballPairs(&Ball::vx, &Ball::vy);
             })
        .def("on_table",
             [](Table& t)
             {
                 activate(t);
                 return ballValues<bool>([](const Ball& b) { return b.onTable == 1; });
             })
        .def("falling",
             [](Table& t)
             {
                 activate(t);
                 return ballValues<bool>([](const Ball& b) { return b.falling == 1; });
             })
        .def("pockets",
             [](Table& t)
             {
                 activate(t);
                 return ballValues<int>([](const Ball& b) { return b.pocket; });
             })
        .def("fall_progress",
             [](Table& t)
             {
                 activate(t);
                 return ballValues<double>([](const Ball& b) { return b.fallProgress; });
             })
        .def("fall_speeds",
             [](Table& t)
             {
                 activate(t);
                 return ballValues<double>([](const Ball& b) { return b.fallSpeed; });
             })
        .def("orientations",
             [](Table& t)
             {
                 activate(t);
                 py::array_t<double> array({BallCount, 16});
                 for (int i = 0; i < BallCount; i++)
                 {
                     std::memcpy(array.mutable_data(i), balls[i].orientation, sizeof balls[i].orientation);
                 }
                 return array;
             })
        .def("match",
             [](Table& t)
             {
                 activate(t);
                 return matchInfo();
             })
        .def("events",
             [](Table& t)
             {
                 activate(t);
                 return shotEvents();
             })
        .def("set_rule_flags",
             [](Table& t, int flags)
             {
                 activate(t);
                 ruleFlags = flags;
             })
        .def("aim",
             [](Table& t, double angle)
             {
                 activate(t);
                 aimAngle = angle;
             })
        .def("shoot",
             [](Table& t, double speed)
             {
                 activate(t);
                 shotPower = speed;
                 shoot();
             })
        .def("run", &runShot)
        .def("place",
             [](Table& t, double x, double y)
             {
                 activate(t);
                 double oldX = balls[0].x;
                 double oldY = balls[0].y;
                 int oldValid = placementValid;
                 placeCueBall(x, y);
                 py::tuple spot = py::make_tuple(balls[0].x, balls[0].y);
                 if (!confirmPlacement())
                 {
                     balls[0].x = oldX;
                     balls[0].y = oldY;
                     placementValid = oldValid;
                     return py::make_tuple(false, spot);
                 }
                 return py::make_tuple(true, spot);
             })
        .def("grid", &runGrid)
        .def("same_game", [](Table& a, Table& b) { return sameGame(currentState(a), currentState(b)); })
        .def("to_bytes",
             [](Table& t)
             {
                 const CoreState& state = currentState(t);
                 return py::bytes(reinterpret_cast<const char*>(&state), sizeof state);
             })
        .def("from_bytes",
             [](Table& t, py::bytes data)
             {
                 std::string text = data;
                 if (text.size() != sizeof(CoreState))
                 {
                     throw py::value_error("the saved table has " + std::to_string(text.size()) +
                                           " bytes, not " + std::to_string(sizeof(CoreState)));
                 }
                 std::memcpy(&t.state, text.data(), sizeof t.state);
                 if (liveTable == &t)
                 {
                     restoreCore(t.state);
                 }
             });

    module.def("cushion_segments",
               []()
               {
                   buildCushionSegments();
                   py::list segments;
                   for (const CushionSegment& segment : cushionSegments)
                   {
                       segments.append(py::make_tuple(segment.x0, segment.y0,
                                                      segment.x0 + segment.ux * segment.length,
                                                      segment.y0 + segment.uy * segment.length));
                   }
                   return segments;
               });
    module.attr("VERSION") = CUESIM_VERSION;
    module.attr("STATE_SIZE") = sizeof(CoreState);
    module.attr("BALL_RADIUS") = BallRadius;
    module.attr("TABLE_HALF_LENGTH") = TableHalfLength;
    module.attr("TABLE_HALF_WIDTH") = TableHalfWidth;
    module.attr("MAX_STEP") = MaxStepLength;
    module.attr("MAX_SPEED") = MaxShotPower;
    module.attr("DEFAULT_RULE_FLAGS") = DefaultRuleFlags;
    module.attr("HAND_MAX_X") = HandMaxX;
    module.attr("HAND_MAX_ABS_Y") = HandMaxAbsY;
    module.attr("HEAD_LINE_X") = HeadSpotX;
    module.attr("CONTACT_DISTANCE_SQUARED") = ContactDistanceSquared;
    module.attr("POCKET_OFFSET") = PocketOffset;
    py::list pockets;
    for (const Pocket& pocket : Pockets)
    {
        pockets.append(py::make_tuple(pocket.x, pocket.y, pocket.radius));
    }
    module.attr("POCKETS") = py::tuple(pockets);
    py::list messages;
    for (int code = 0; code < MessageCount; code++)
    {
        messages.append(py::str(messageTable[code]));
    }
    module.attr("MESSAGES") = py::tuple(messages);
    py::list colors;
    for (PackedColor color : BallColors)
    {
        colors.append(color & 0xFFFFFF);
    }
    module.attr("BALL_COLORS") = py::tuple(colors);
}
