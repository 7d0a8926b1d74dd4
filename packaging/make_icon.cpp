// Draws the application icon: the eight ball, textured with the game's own ball-8 image, lit from the
// upper left and seen slightly from above, on a transparent background. Runs at build time, so the
// icon always shows the textures the game draws and no image file is kept in the sources.
// Usage: make_icon SIZE FILE   (SIZE from 16 to 256 pixels, square, written as RGBA PNG)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "physics/maths.h"
#include "render/texture_images.h"
#include "tools/png_writer.h"

namespace
{

constexpr int IconBall = 8;
constexpr int MinIconSize = 16;
constexpr int MaxIconSize = 256;
constexpr int Subsamples = 4;      // per axis; 16 samples a pixel smooth the ball's rim
constexpr double BallFill = 0.92;  // ball radius as a fraction of half the icon, leaving a margin
constexpr double DiscUp = 0.30;    // radians the number disc is turned up from facing the viewer
constexpr double DiscRight = 0.35; // radians it is then turned to the right
constexpr double Ambient = 0.30;
constexpr double Diffuse = 0.80;
constexpr double Specular = 0.55;
constexpr double Shininess = 48.0;

unsigned char icon[MaxIconSize * MaxIconSize * 4];

// Vectors here have x to the right, y up and z towards the viewer.
Vector normalize(Vector v)
{
    const double length = sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

// From the viewer's frame into the ball's, whose +z axis points at the number disc: the inverse of
// turning the disc up about the horizontal axis and then right about the vertical one.
Vector toBall(Vector v)
{
    const double cr = cos(DiscRight), sr = sin(DiscRight);
    const Vector unturned = {cr * v.x - sr * v.z, v.y, sr * v.x + cr * v.z};
    const double cu = cos(DiscUp), su = sin(DiscUp);
    return {unturned.x, cu * unturned.y - su * unturned.z, su * unturned.y + cu * unturned.z};
}

TextureImages images;

// Bilinear sample of the ball image, repeating in s and clamped in t, as the game's texture is.
void sampleBall(double s, double t, double colour[3])
{
    const double column = s * BallImageSize - 0.5;
    double row = t * BallImageSize - 0.5;
    row = row < 0 ? 0 : row > BallImageSize - 1 ? BallImageSize - 1 : row;
    const int c0 = (int)floor(column);
    const int r0 = (int)floor(row);
    const double fc = column - c0;
    const double fr = row - r0;
    const int r1 = r0 + 1 < BallImageSize ? r0 + 1 : r0;
    const int ca = ((c0 % BallImageSize) + BallImageSize) % BallImageSize;
    const int cb = (ca + 1) % BallImageSize;
    for (int channel = 0; channel < 3; channel++)
    {
        const double top = images.ball[(r0 * BallImageSize + ca) * 3 + channel] * (1 - fc) +
                           images.ball[(r0 * BallImageSize + cb) * 3 + channel] * fc;
        const double bottom = images.ball[(r1 * BallImageSize + ca) * 3 + channel] * (1 - fc) +
                              images.ball[(r1 * BallImageSize + cb) * 3 + channel] * fc;
        colour[channel] = top * (1 - fr) + bottom * fr;
    }
}

// The lit colour of the ball's surface where its outward normal, in the viewer's frame, is n. The
// texture wraps the ball as the game's mesh does: s runs twice around the equator and grows from
// right to left seen from outside, t runs from the upper pole (0) to the lower one (1), and the
// number disc sits at s = t = 0.5, which faces the viewer before the ball is turned.
void shadeBall(Vector n, double colour[3])
{
    const Vector local = toBall(n);
    const double longitude = atan2(local.x, local.z);
    const double s = 0.5 - longitude / std::numbers::pi;
    const double y = local.y < -1 ? -1 : local.y > 1 ? 1 : local.y;
    const double t = acos(y) / std::numbers::pi;
    double texel[3] = {0, 0, 0};
    sampleBall(s, t, texel);

    const Vector light = normalize({-0.5, 0.6, 0.8});
    const Vector halfway = normalize({light.x, light.y, light.z + 1});
    const double lambert = fmax(0.0, dot(n, light));
    const double highlight = 255 * Specular * pow(fmax(0.0, dot(n, halfway)), Shininess);
    for (int channel = 0; channel < 3; channel++)
    {
        colour[channel] = texel[channel] * (Ambient + Diffuse * lambert) + highlight;
    }
}

// Each pixel averages the samples that hit the ball; its alpha is the share that did, so the rim is
// smooth against any background.
void drawIcon(int size)
{
    const double radius = BallFill * size / 2;
    for (int row = 0; row < size; row++)
    {
        for (int column = 0; column < size; column++)
        {
            double sum[3] = {0, 0, 0};
            int hits = 0;
            for (int sy = 0; sy < Subsamples; sy++)
            {
                for (int sx = 0; sx < Subsamples; sx++)
                {
                    const double u = (column + (sx + 0.5) / Subsamples - size / 2.0) / radius;
                    const double v = (size / 2.0 - row - (sy + 0.5) / Subsamples) / radius;
                    const double rr = u * u + v * v;
                    if (rr >= 1)
                    {
                        continue;
                    }
                    double colour[3] = {0, 0, 0};
                    shadeBall({u, v, sqrt(1 - rr)}, colour);
                    for (int channel = 0; channel < 3; channel++)
                    {
                        sum[channel] += colour[channel];
                    }
                    hits++;
                }
            }
            unsigned char* out = icon + (row * size + column) * 4;
            for (int channel = 0; channel < 3; channel++)
            {
                const double value = hits > 0 ? sum[channel] / hits : 0;
                out[channel] = (unsigned char)(value > 255 ? 255 : value + 0.5);
            }
            out[3] = (unsigned char)((hits * 255 + Subsamples * Subsamples / 2) / (Subsamples * Subsamples));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int size = argc == 3 ? atoi(argv[1]) : 0;
    if (size < MinIconSize || size > MaxIconSize)
    {
        fprintf(stderr, "usage: make_icon SIZE FILE   (SIZE from %d to %d)\n", MinIconSize, MaxIconSize);
        return 2;
    }
    decodeBallGlyphs(images);
    makeBallImage(images, IconBall);
    drawIcon(size);
    if (!writePng(argv[2], icon, size, size, 4))
    {
        fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
