// Shared set-ups of the GL tests: the frame they draw into (the size of their one window), the GL
// state a frame starts from, reading the frame back, finding a pixel in it, and a fixture that
// leaves the build's own detail level behind.
#pragma once

#include <gtest/gtest.h>

constexpr int FrameWidth = 800;                          // pixels, the window the GL tests share
constexpr int FrameHeight = 600;                         // pixels
constexpr int FrameBytes = FrameWidth * FrameHeight * 3; // one RGB frame

void startFrame();
void startPixelFrame(float grey);
void captureFrame(unsigned char* frame);
const unsigned char* pixelAt(const unsigned char* frame, int x, int y);

// Starts every test from a cleared game; a test may change the detail level to build resources at
// another one, and the build's own level is back for the next test.
class DetailRestoringTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
};
