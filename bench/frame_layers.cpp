// What each layer of a frame costs: the game's own drawing code, in an 800x600 GLUT window, draws a
// racked table while aiming and a break while the balls roll, in each fixed view, first with no
// layer at all (clear and swap), then adding one layer after the other in drawing order, the overlay
// last. Each step is timed over a run of frames, in wall time and in the CPU time of all the
// process's threads (llvmpipe rasterises on its own threads), and the difference to the step before
// is that layer's cost.
//
// Usage: frame-layers [FRAMES] [DETAIL] [VIEW]   (an X server in DISPLAY; DETAIL 0 low, 1 medium,
// 2 high; VIEW the row of Views to run alone, all by default)
//
// The machine is shared, so the times move with the other tenants. Instruction counts do not: with
// LP_NUM_THREADS=0 llvmpipe rasterises on the calling thread, and callgrind, collecting only inside
// drawStepFrames, writes each step's count into its own file (bench/layer_counts.sh):
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*drawStepFrames*'
//   build/bench/frame-layers 2 1 0
#include <GL/freeglut.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/startup.h"
#include "base/build_config.h"
#include "base/random.h"
#include "controls/camera.h"
#include "game/game.h"
#include "game/input.h"
#include "game/simulation.h"
#include "match/referee.h"
#include "overlay/screens.h"
#include "render/ball_mesh.h"
#include "render/gl_state.h"
#include "render/scene.h"
#include "render/table_model.h"
#include "render/textures.h"

namespace
{

constexpr unsigned RackSeed = 7;

struct Step
{
    const char* name;
    int layers;  // SceneLayer bits drawn, cumulative
    int overlay; // 0 none, 1 message and ball overview, 2 with the help panel open
};

constexpr Step Steps[] = {
    {"clear+swap", 0, 0},
    {"cloth", LayerCloth, 0},
    {"shadows", LayerCloth | LayerShadows, 0},
    {"bands+pockets+cushions", LayerCloth | LayerShadows | LayerCushions | LayerMarker, 0},
    {"balls", LayerCloth | LayerShadows | LayerCushions | LayerMarker | LayerBalls, 0},
    {"stick+lines", LayerAll, 0},
    {"overlay text+icons", LayerAll, 1},
    {"help panel", LayerAll, 2},
};

struct View
{
    const char* name;
    int mode;
    int rolling;
};

constexpr View Views[] = {
    {"top aiming", ViewTop, 0},     {"near aiming", ViewNear, 0},    {"far aiming", ViewFar, 0},
    {"orbit aiming", ViewOrbit, 0}, {"top rolling", ViewTop, 1},     {"near rolling", ViewNear, 1},
    {"far rolling", ViewFar, 1},    {"orbit rolling", ViewOrbit, 1},
};

// The frames are drawn from main; GLUT only needs a callback to accept the window.
void ignoreDisplay() {}

double seconds(clockid_t clock)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// A racked table with the welcome lines showing, aiming with the aiming lines on; or the same rack
// 0.9 s after a 5 m/s break, with the velocity lines on.
void setUpState(Game& game, const View& view)
{
    game = Game{};
    setMessage(game.referee, MsgWelcome, game.clock.clockNow);
    game.random = seededRandom(RackSeed);
    startNewGame(game);
    game.shot.shotPower = 3.0;
    game.keys.showAimHelp = 1;
    if (view.rolling)
    {
        game.shot.shotPower = 5.0;
        startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
        game.clock.stepLength = 0.004;
        for (int step = 0; step < 225; step++)
        {
            simulationStep(game);
        }
        game.keys.showVelocities = 1;
    }
    game.clock.clockNow = game.shot.shotTime + 0.4;
    Camera& camera = game.camera;
    camera.viewMode = view.mode;
    computeCameraTarget(camera, game.world, game.match, game.shot, game.clock.clockNow);
    camera.cameraCurrent = camera.cameraTarget;
    camera.cameraDrawn = camera.cameraTarget;
    updateDrawnPose(camera, game.clock.stepLength);
    game.panels.helpPanel.offset = 0;
}

void drawStep(Game& game, const RenderState& render, const Step& step)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    drawSceneLayers(game, render, step.layers);
    if (step.overlay > 0)
    {
        Panel& help = game.panels.helpPanel;
        help.offset = step.overlay == 2 ? help.width : 0;
        overlayPass(game, render);
    }
    glFlush();
    glutSwapBuffers();
}

} // namespace

// Not file-local and never inlined, so that callgrind can find it by name.
[[gnu::noinline]] void drawStepFrames(Game& game, const RenderState& render, const Step& step, int frames)
{
    for (int i = 0; i < frames; i++)
    {
        drawStep(game, render, step);
    }
    glFinish();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    const int frames = argc > 1 ? atoi(argv[1]) : 100;
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(WindowWidth, WindowHeight);
    glutCreateWindow("frame-layers");
    glutDisplayFunc(ignoreDisplay);
    for (int i = 0; i < 10; i++)
    {
        glutMainLoopEvent();
    }
    Game game;
    RenderState render;
    render.detail = argc > 2 ? (DetailLevel)atoi(argv[2]) : DetailLevel::Medium;
    initGraphics(render);
    buildBallMesh(render.ballMesh, render.detail);
    buildTextures(render.textures, render.detail);
    buildTableLists(render);
    reshapeView(render, WindowWidth, WindowHeight);
    printf("\nms per frame, %d frames a step, detail %d: wall (cpu of all threads); each layer's cost is "
           "its row minus the row above\n",
           frames, (int)render.detail);
    const int only = argc > 3 ? atoi(argv[3]) : -1;
    for (const View& view : Views)
    {
        if (only >= 0 && &view != &Views[only])
        {
            continue;
        }
        setUpState(game, view);
        printf("%s\n", view.name);
        for (const Step& step : Steps)
        {
            // A few frames first, so that the driver has compiled what this step draws.
            for (int i = 0; i < 5; i++)
            {
                drawStep(game, render, step);
            }
            glFinish();
            const double wall = seconds(CLOCK_MONOTONIC);
            const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
            drawStepFrames(game, render, step, frames);
            CALLGRIND_DUMP_STATS_AT(step.name);
            const double wallPerFrame = (seconds(CLOCK_MONOTONIC) - wall) * 1000.0 / frames;
            const double cpuPerFrame = (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) * 1000.0 / frames;
            printf("  %-24s %7.2f (%6.2f)\n", step.name, wallPerFrame, cpuPerFrame);
        }
    }
    return 0;
}
