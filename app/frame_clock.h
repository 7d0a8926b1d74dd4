// The frame clock, the physics pacing and the frame statistics. The shell writes the clock once per
// frame; the pacing turns the frame's elapsed time into whole physics steps of under 5 ms, so every
// rate in the game is independent of the frame rate.
#pragma once

constexpr double MaxStepLength = 0.005; // seconds; every physics step is shorter than this
constexpr double TitleInterval = 0.5;   // seconds between two title updates
// A frame that arrives after a longer stall (a suspended machine) simulates only this much, so the
// game cannot freeze for minutes while it catches up; ordinary frames are far below it.
constexpr double MaxFrameDelta = 10.0;  // seconds
constexpr int TitleBufferSize = 256;
constexpr const char* GameTitle = "Vorl's Rorerid";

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

double readClockSeconds(int milliseconds);
double usableFrameDelta(double delta);
int countPhysicsSteps(double delta);
void advanceClock(double now);
void runPhysicsSteps();
void startFrameStatistics(double now);
int formatTitleIfDue(char* buffer, int size);
