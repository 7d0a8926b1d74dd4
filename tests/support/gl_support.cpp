#include "support/gl_support.h"

#include <GL/gl.h>

#include "app/startup.h"
#include "base/build_config.h"
#include "overlay/text.h"
#include "support/game_support.h"

// The window's size as a reshape gives it, and the state the frame driver leaves between frames.
void startFrame()
{
    onReshape(FrameWidth, FrameHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

// A frame cleared to one grey, in the overlay's pixel mode.
void startPixelFrame(float grey)
{
    startFrame();
    glClearColor(grey, grey, grey, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    begin2D();
}

// The whole frame as RGB bytes, rows from the bottom of the window, without padding.
void captureFrame(unsigned char* frame)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, FrameWidth, FrameHeight, GL_RGB, GL_UNSIGNED_BYTE, frame);
}

// The pixel at overlay position (x, y), y counted from the top.
const unsigned char* pixelAt(const unsigned char* frame, int x, int y)
{
    return frame + ((FrameHeight - 1 - y) * FrameWidth + x) * 3;
}

void DetailRestoringTest::SetUp()
{
    resetGame();
}

void DetailRestoringTest::TearDown()
{
    detailLevel = BuildConfigs[0].detail;
}
