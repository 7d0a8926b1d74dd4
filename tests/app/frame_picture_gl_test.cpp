// Whole frames, scene and overlay, drawn from fixed game states in every view, phase and panel at
// all three detail levels, compared pixel for pixel with the pictures this renderer drew when they
// were recorded. A change in how a frame is produced (state order, texture storage, display lists)
// must leave every one of them the same.
//
// The pictures are kept as 64-bit hashes of their RGB bytes; the full images would not fit the
// repository. A picture that differs is written as a PPM file into the build tree, and with
// CUESIM_PICTURE_DIR set every picture is written there and the table below is printed anew, so the
// recorded images can be made again from the commit that recorded them and compared side by side.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup.h"
#include "base/build_config.h"
#include "base/random.h"
#include "controls/camera.h"
#include "controls/panels.h"
#include "game/input.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "overlay/screens.h"
#include "physics/world.h"
#include "render/ball_mesh.h"
#include "render/gl_state.h"
#include "render/scene.h"
#include "render/table_model.h"
#include "render/textures.h"
#include "support/game_support.h"
#include "support/gl_support.h"

namespace
{

constexpr unsigned RackSeed = 7;
constexpr int LevelCount = DetailLevelCount;

// The pictures were recorded with this driver; another Mesa or LLVM rasterises differently.
constexpr const char* ReferenceRenderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
constexpr const char* ReferenceVersion = "4.5 (Compatibility Profile) Mesa 22.3.6";

unsigned char frame[FrameBytes];

enum FrameShot
{
    ShotAimTop,
    ShotAimNear,
    ShotAimFar,
    ShotAimOrbit,
    ShotAimAuto,
    ShotRollTop,
    ShotRollNear,
    ShotRollFar,
    ShotRollOrbit,
    ShotRollAuto,
    ShotHandValidTop,
    ShotHandInvalidNear,
    ShotHelp,
    ShotRules,
    ShotBothPanels,
    ShotGameOver,
    ShotCount,
};

struct Picture
{
    const char* name;
    uint64_t hash[LevelCount]; // Low, Medium, High
};

// Recorded with CUESIM_PICTURE_DIR set, which prints these rows.
constexpr Picture Pictures[ShotCount] = {
    {"aim-top", {0x803bd22ebd9a69a5ull, 0xd1a9beb9ffa38d61ull, 0xfd2714236ed7c28full}},
    {"aim-near", {0x15edc171fe38daddull, 0xccea9690f83fe312ull, 0xae817b8bddcebfc1ull}},
    {"aim-far", {0xb462c672abc4c8deull, 0x9b8d359cb3319817ull, 0xc8c427330655e4e5ull}},
    {"aim-orbit", {0x5fb2af5392084b60ull, 0x9503039766a43f00ull, 0x907fc3744c1f3dfbull}},
    {"aim-auto", {0xb462c672abc4c8deull, 0x9b8d359cb3319817ull, 0xc8c427330655e4e5ull}},
    {"roll-top", {0xadd5eee66f0d8cc6ull, 0x101bd93e0ee0bfc5ull, 0xcddffabc0318e6c3ull}},
    {"roll-near", {0x15485e37ad3e7dc2ull, 0x2ae9bafce78f6555ull, 0x5978670c52e45f18ull}},
    {"roll-far", {0x49e5244e2745a963ull, 0xc51c58aeeb23d973ull, 0xfa1b45b275bc0a41ull}},
    {"roll-orbit", {0x0f286884b52f4e40ull, 0x79161457e55cb196ull, 0x72ffc3c16d0f6421ull}},
    {"roll-auto", {0xadd5eee66f0d8cc6ull, 0x101bd93e0ee0bfc5ull, 0xcddffabc0318e6c3ull}},
    {"hand-valid-top", {0x79cf6d4d81d6032cull, 0x0673d6893dbf412bull, 0xbfba31a98bc0283dull}},
    {"hand-invalid-near", {0xa2687e85c96a69c7ull, 0xe81ea1a2d29b665full, 0x95d185b8293b8721ull}},
    {"help", {0xc523e586b070f68bull, 0x6a6fb43d8d075eeeull, 0x8f77a2e970836a78ull}},
    {"rules", {0x6dec08f4d5f99800ull, 0x4f5804836e63dd37ull, 0x14d47db4d3df0610ull}},
    {"both-panels", {0xd4e697ff2747d855ull, 0xe5c513e5383812e5ull, 0x69224c119b28ffcbull}},
    {"game-over", {0xad67ef61d8878513ull, 0xc0bba261abe4e045ull, 0x9c14378564b8c580ull}},
};
static_assert(sizeof Pictures / sizeof Pictures[0] == ShotCount);

constexpr const char* LevelNames[LevelCount] = {"low", "medium", "high"};

uint64_t hashBytes(const unsigned char* bytes, int count)
{
    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < count; i++)
    {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

// Rows from the bottom as GL returns them; PPM wants them from the top.
void writePpm(const char* path)
{
    FILE* file = fopen(path, "wb");
    if (file == nullptr)
    {
        return;
    }
    fprintf(file, "P6\n%d %d\n255\n", FrameWidth, FrameHeight);
    for (int row = FrameHeight - 1; row >= 0; row--)
    {
        fwrite(frame + row * FrameWidth * 3, 1, FrameWidth * 3, file);
    }
    fclose(file);
}

// The resources of one program's detail level, built in the order of the start-up.
void buildResources(DetailLevel level)
{
    renderState.detail = level;
    initGraphics(renderState);
    buildBallMesh(renderState.ballMesh, renderState.detail);
    buildTextures(renderState.textures, renderState.detail);
    buildTableLists(renderState);
}

// The camera standing exactly where the selected view wants it, as after a finished glide.
void settleCamera(Game& game, int view)
{
    Camera& camera = game.camera;
    camera.viewMode = view;
    computeCameraTarget(camera, game.world, game.match, game.shot, game.clock.clockNow);
    camera.cameraCurrent = camera.cameraTarget;
    camera.cameraDrawn = camera.cameraTarget;
    updateDrawnPose(camera, game.clock.stepLength);
}

// A fresh rack with a fixed seed, aiming turned a little off the nearest ball with some power
// charged and the aiming lines on, while the welcome lines fade.
void setUpAiming(Game& game, double turn)
{
    game = clearedGame();
    game.clock.clockNow = 0.0;
    setMessage(game.referee, MsgWelcome, game.clock.clockNow);
    game.random = seededRandom(RackSeed);
    startNewGame(game);
    game.shot.aimAngle += turn;
    game.shot.shotPower = 3.0;
    game.keys.showAimHelp = 1;
    game.clock.clockNow = 4.5;
}

// The rack 0.9 s after a 5 m/s break: balls spreading with velocity lines, one ball halfway into a
// pocket, the stick fading out.
void setUpRolling(Game& game)
{
    setUpAiming(game, 0.5);
    game.shot.shotPower = 5.0;
    startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
    game.clock.stepLength = 0.004;
    for (int step = 0; step < 225; step++)
    {
        simulationStep(game);
    }
    game.keys.showVelocities = 1;
    game.world.balls[13].falling = 1;
    game.world.balls[13].fallProgress = 0.5;
    game.clock.clockNow = game.shot.shotTime + 0.4;
}

// Ball in hand after a foul: groups decided, a target pocket for the eight, the foul message.
void setUpPlacing(Game& game, int valid)
{
    game = clearedGame();
    spreadBalls(game.world);
    respotCueBall(game.world, game.match, game.shot);
    game.match.groupBall = 3;
    game.match.targetPocket[game.match.currentPlayer] = 5;
    game.clock.clockNow = 20.0;
    setMessage(game.referee, MsgCueBallPocketed, game.clock.clockNow);
    game.clock.clockNow = 20.5;
    if (!valid)
    {
        game.world.balls[0].x = 1.35;
        game.world.balls[0].y = 0.62;
        checkPlacement(game.world, game.shot);
    }
}

void setUpShot(Game& game, int shot)
{
    Panels& panels = game.panels;
    switch (shot)
    {
    case ShotAimTop:
    case ShotAimNear:
    case ShotAimFar:
    case ShotAimOrbit:
    case ShotAimAuto:
    {
        constexpr int views[] = {ViewTop, ViewNear, ViewFar, ViewOrbit, ViewAuto};
        setUpAiming(game, 7.0);
        settleCamera(game, views[shot - ShotAimTop]);
        break;
    }
    case ShotRollTop:
    case ShotRollNear:
    case ShotRollFar:
    case ShotRollOrbit:
    case ShotRollAuto:
    {
        constexpr int views[] = {ViewTop, ViewNear, ViewFar, ViewOrbit, ViewAuto};
        setUpRolling(game);
        settleCamera(game, views[shot - ShotRollTop]);
        break;
    }
    case ShotHandValidTop:
        setUpPlacing(game, 1);
        settleCamera(game, ViewTop);
        break;
    case ShotHandInvalidNear:
        setUpPlacing(game, 0);
        settleCamera(game, ViewNear);
        break;
    case ShotHelp:
        setUpAiming(game, 7.0);
        togglePanel(panels.helpPanel);
        panels.helpPanel.offset = panels.helpPanel.target;
        settleCamera(game, ViewAuto);
        break;
    case ShotRules:
        setUpAiming(game, -3.0);
        game.match.ruleFlags ^= RuleFreePlay | RuleThreeFouls;
        togglePanel(panels.rulesPanel);
        panels.rulesPanel.offset = panels.rulesPanel.target;
        settleCamera(game, ViewNear);
        break;
    case ShotBothPanels:
        setUpRolling(game);
        panels.helpPanel.offset = panels.helpPanel.width / 3;
        togglePanel(panels.rulesPanel);
        panels.rulesPanel.offset = panels.rulesPanel.width / 2;
        settleCamera(game, ViewFar);
        break;
    case ShotGameOver:
        setUpRolling(game);
        game.match.gamePhase = PhaseGameOver;
        game.match.groupBall = 9;
        game.match.currentPlayer = 1;
        setMessage(game.referee, MsgWon, game.clock.clockNow);
        game.clock.clockNow += 4.2;
        settleCamera(game, ViewAuto);
        break;
    }
}

// Two frames as the game draws them, from the state a frame starts with; the second is kept, so
// whatever one frame leaves behind for the next is part of the picture.
void drawTwoFrames(Game& game)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    reshapeView(renderState, FrameWidth, FrameHeight);
    for (int i = 0; i < 2; i++)
    {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        drawScene(game, renderState);
        overlayPass(game, renderState);
    }
    glFinish();
    captureFrame(frame);
}

class FramePicture : public testing::Test
{
  protected:
    static void TearDownTestSuite()
    {
        buildResources(BuildConfigs[0].detail);
    }

    void SetUp() override
    {
        startFrame();
        glDepthMask(GL_TRUE);
    }
};

} // namespace

// Every view while aiming and rolling, ball in hand on a valid and an invalid spot, each panel and
// both at once, a decided game; at Low, Medium and High detail.
TEST_F(FramePicture, EveryPictureMatchesTheRecordedOne)
{
    const char* renderer = (const char*)glGetString(GL_RENDERER);
    const char* version = (const char*)glGetString(GL_VERSION);
    if (strcmp(renderer, ReferenceRenderer) != 0 || strcmp(version, ReferenceVersion) != 0)
    {
        GTEST_SKIP() << "the pictures were recorded with " << ReferenceRenderer << ", " << ReferenceVersion
                     << "; this is " << renderer << ", " << version;
    }
    const char* dumpDir = getenv("CUESIM_PICTURE_DIR");
    uint64_t drawn[ShotCount][LevelCount] = {};
    for (int level = 0; level < LevelCount; level++)
    {
        buildResources((DetailLevel)level);
        for (int shot = 0; shot < ShotCount; shot++)
        {
            SetUp();
            Game game;
            setUpShot(game, shot);
            drawTwoFrames(game);
            drawn[shot][level] = hashBytes(frame, sizeof frame);
            char path[512];
            if (dumpDir != nullptr)
            {
                snprintf(path, sizeof path, "%s/%s-%s.ppm", dumpDir, Pictures[shot].name, LevelNames[level]);
                writePpm(path);
            }
            if (drawn[shot][level] != Pictures[shot].hash[level])
            {
                snprintf(path, sizeof path, "%s/%s-%s.ppm", CUESIM_FAILED_PICTURE_DIR, Pictures[shot].name,
                         LevelNames[level]);
                writePpm(path);
                ADD_FAILURE() << Pictures[shot].name << " at " << LevelNames[level]
                              << " detail differs from the "
                              << "recorded picture; the frame drawn now is " << path;
            }
        }
    }
    if (dumpDir != nullptr)
    {
        for (int shot = 0; shot < ShotCount; shot++)
        {
            printf("    {\"%s\", {0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull}},\n",
                   Pictures[shot].name, drawn[shot][0], drawn[shot][1], drawn[shot][2]);
        }
    }
}
