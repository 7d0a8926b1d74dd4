// Shared set-ups of the GL tests: the frame they draw into (the size of their one window), the GL
// state a frame starts from, reading the frame back, finding a pixel in it, a fixture that leaves
// the build's own detail level behind, and the polygons GL would draw, read back through feedback
// mode.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "game/game.h"
#include "render/gl_state.h"

constexpr int FrameWidth = 800;                          // pixels, the window the GL tests share
constexpr int FrameHeight = 600;                         // pixels
constexpr int FrameBytes = FrameWidth * FrameHeight * 3; // one RGB frame
static_assert(FrameWidth == WindowWidth && FrameHeight == WindowHeight, "a fresh game's window is the frame");

// The GL objects the tests build and draw with: one record for the one context they share, so a
// suite draws with what it or an earlier one built, as the game does after its start-up.
extern RenderState renderState;

void startFrame();
void startPixelFrame(float grey);
void expectFrameState();
void captureFrame(unsigned char* frame);
const unsigned char* pixelAt(const unsigned char* frame, int x, int y);

// Starts every test from a cleared game; a test may change the detail level to build resources at
// another one, and the build's own level is back for the next test.
class DetailRestoringTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    Game game;
};

// The polygons GL would draw, read back through feedback mode: each corner in object coordinates,
// with its colour and texture coordinate (generated coordinates only while 2D texturing is on). The
// view is a uniform scale and a quarter or half turn, so window coordinates map back to object
// coordinates exactly and winding keeps its sense.

// Which way the camera looks at the object; z of the eye points at the viewer.
enum FeedbackView
{
    ViewFront,     // eye = object: the viewer on +z
    ViewFromAbove, // the viewer on -z, where "up" is in the game
    ViewFromMinusY,
    ViewFromPlusY,
};

struct FeedbackCorner
{
    double x, y, z;    // object coordinates
    double r, g, b, a; // colour, 0..1
    double s, t;       // texture coordinate after generation
};

constexpr int FeedbackMaxCorners = 8;
constexpr int FeedbackMaxPolygons = 6000;
constexpr int FeedbackFloats = 240000;

struct FeedbackPolygon
{
    int count;
    FeedbackCorner corners[FeedbackMaxCorners];
};

extern FeedbackPolygon feedbackPolygons[FeedbackMaxPolygons];

void pushView(FeedbackView view, double scale, bool cull);
void popView();
int captureFeedback(FeedbackView view, double scale, bool cull, void (*draw)());
void windingNormal(const FeedbackPolygon& polygon, double normal[3]);
