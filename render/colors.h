// Packed colours and the ball colour table, shared by the texture generator, which runs without GL,
// and by the drawing code.
#pragma once

#include <cstdint>

using PackedColor = std::uint32_t; // 0xAARRGGBB; most constants leave the alpha byte 0

constexpr int BallColorCount = 16;

// Indexed by ball number; the stripes 9-15 repeat the solids 1-7, and the eight is dark grey rather
// than black so that its shading still shows.
constexpr PackedColor BallColors[BallColorCount] = {
    0xFFFFFF, // 0 cue ball, white
    0xFFFF00, // 1 yellow
    0x0000FF, // 2 blue
    0xFF0000, // 3 red
    0xC000C0, // 4 purple
    0xFFA800, // 5 orange
    0x00FF00, // 6 green
    0xA80020, // 7 maroon
    0x404040, // 8 dark grey
    0xFFFF00, // 9
    0x0000FF, // 10
    0xFF0000, // 11
    0xC000C0, // 12
    0xFFA800, // 13
    0x00FF00, // 14
    0xA80020, // 15
};

constexpr int redOf(PackedColor color)
{
    return (color >> 16) & 0xFF;
}

constexpr int greenOf(PackedColor color)
{
    return (color >> 8) & 0xFF;
}

constexpr int blueOf(PackedColor color)
{
    return color & 0xFF;
}

constexpr int alphaOf(PackedColor color)
{
    return (color >> 24) & 0xFF;
}
