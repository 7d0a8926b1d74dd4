// Small maths helpers shared by the physics, the camera and the texture generator.
#pragma once

#include <cstdlib>

constexpr double square(double v)
{
    return v * v;
}

constexpr int squareInt(int n)
{
    return n * n;
}

constexpr int cubeInt(int n)
{
    return n * n * n;
}

// Saturates at 255 only: the texture generator never produces negative channel values.
constexpr int clampByte(int n)
{
    return n < 256 ? n : 255;
}

// The C library's generator reduced to 0..32767, the range the rack's formulas are written for:
// glibc's rand reaches 2^31 - 1, and masking its well-mixed low bits keeps every draw uniform.
constexpr int RandomMax = 32767;

inline int drawRandom()
{
    return std::rand() & RandomMax;
}
