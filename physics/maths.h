// Small maths helpers shared by the physics, the camera and the texture generator.
#pragma once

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
