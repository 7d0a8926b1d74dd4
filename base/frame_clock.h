// The frame clock, the physics step length and the frame statistics: the state the platform writes
// and every layer reads. The shell writes the clock once per frame; the step count turns the frame's
// elapsed time into whole physics steps of under 5 ms, so every rate in the game is independent of
// the frame rate.
#pragma once

constexpr double MaxStepLength = 0.005; // seconds; every physics step is shorter than this
constexpr double TitleInterval = 0.5;   // seconds between two title updates
// A frame that arrives after a longer stall (a suspended machine) simulates only this much, so the
// game cannot freeze for minutes while it catches up; ordinary frames are far below it.
constexpr double MaxFrameDelta = 10.0; // seconds
constexpr int TitleBufferSize = 256;
// The step length before the first frame is paced: a 20 ms frame in five steps.
constexpr double DefaultStepLength = 0.004; // seconds
constexpr const char* GameTitle = "Vorl's Rorerid";

// The clock, the step length and the statistics as one value, so several tables can take turns in
// the one game: a table's simulated time goes with it.
struct ClockState
{
    double clockNow, clockPrev, frameDelta, stepLength, titleTime;
    int stepCount, frameCount, windowWidth, windowHeight;
    int lastClockReading;
    long long clockMilliseconds;
};

extern double clockNow;   // seconds since GLUT initialisation, read once per frame; 0 while initialising
extern double clockPrev;  // clockNow of the previous frame
extern double frameDelta; // clockNow - clockPrev of the current frame
extern double stepLength; // seconds, length of each physics step of the current frame
extern int stepCount;     // physics steps since the last title update
extern int frameCount;    // frames drawn since the last title update
extern double titleTime;  // clockNow at the last title update
extern int windowWidth;   // pixels, as last reshaped
extern int windowHeight;  // pixels, as last reshaped, at least 1
extern int lastClockReading;         // the platform's last millisecond reading, wrapping at 2^31
extern long long clockMilliseconds;  // milliseconds since GLUT initialisation, never wrapping

void resetFrameClock();
void saveClock(ClockState& state);
void restoreClock(const ClockState& state);
double readClockSeconds(int milliseconds);
double usableFrameDelta(double delta);
int countPhysicsSteps(double delta);
void advanceClock(double now);
void startFrameStatistics(double now);
int formatTitleIfDue(char* buffer, int size);
