// Small maths helpers shared by the physics, the camera, the texture generator and the tools.
#pragma once

#include <cmath>

// A direction or point in the game's frame (z pointing down) or any other right-handed frame.
struct Vector
{
    double x, y, z;
};

constexpr double square(double v)
{
    return v * v;
}

constexpr Vector scaled(Vector v, double s)
{
    return {v.x * s, v.y * s, v.z * s};
}

constexpr double dot(Vector a, Vector b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr Vector cross(Vector a, Vector b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double length(Vector v)
{
    return std::sqrt(dot(v, v));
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
