#include "render/texture_images.h"

#include <cstring>

#include "physics/maths.h"
#include "render/ball_glyphs.h"
#include "render/colors.h"

namespace
{

// Shadow: brightness falls with the cube of (1 - d / 960) over the squared distance d from the
// centre, which reaches 0 at a radius of about 31 pixels; 255^3 >> 16 puts the centre at 253.
constexpr int ShadowHalf = ShadowSize / 2;
constexpr int ShadowReachSquared = 960;

constexpr int ClothMask = ClothSize - 1;

// The stripe band covers the middle quarter of the height, which the ball mesh lays around the
// equator; the number disc sits in the same rows at the image centre, where s = t = 0.5 lands.
constexpr int BandFirstRow = BallImageSize * 3 / 8;    // 96
constexpr int BandLastRow = BallImageSize * 5 / 8 - 1; // 159
constexpr int DiscCentre = BallImageSize / 2;
constexpr int DiscWhiteSquared = 724; // white inside about 26.9 pixels
constexpr int DiscEdgeSquared = 841;  // the ball colour from 29 pixels on
constexpr int DiscFade = DiscEdgeSquared - DiscWhiteSquared;
// The numeral's rows 0-35 land on image rows 112-147 and its columns 0-41, mirrored, on columns
// 149-108: inside the white of the disc wherever a numeral has ink.
constexpr int NumeralTopRow = 112;
constexpr int NumeralRightColumn = 149;

// Icons: a disc of radius 9 pixels with a soft rim to about 10.5, centred at (10, 10) of its tile.
constexpr int IconCentre = 10;
constexpr int IconOpaqueSquared = 81;
constexpr int IconEdgeSquared = 110;
constexpr int IconFade = IconEdgeSquared - IconOpaqueSquared;
constexpr int IconStripeFirstRow = 7;
constexpr int IconStripeLastRow = 13;

// Widens a 3-bit level to 8 bits by repeating its bits: 0, 36, 73, ..., 255.
int expand3(int level)
{
    return (level << 5) | (level << 2) | (level >> 1);
}

void setPixel(unsigned char* image, int size, int row, int column, int red, int green, int blue)
{
    unsigned char* pixel = image + (row * size + column) * 3;
    pixel[0] = (unsigned char)red;
    pixel[1] = (unsigned char)green;
    pixel[2] = (unsigned char)blue;
}

void fillBackground(TextureImages& images, int ball)
{
    const PackedColor color = BallColors[ball];
    for (int row = 0; row < BallImageSize; row++)
    {
        const bool band = ball <= 8 || (row >= BandFirstRow && row <= BandLastRow);
        for (int column = 0; column < BallImageSize; column++)
        {
            if (band)
            {
                setPixel(images.ball, BallImageSize, row, column, redOf(color), greenOf(color), blueOf(color));
            }
            else
            {
                setPixel(images.ball, BallImageSize, row, column, 255, 255, 255);
            }
        }
    }
}

void drawNumberDisc(TextureImages& images, int ball)
{
    const PackedColor color = BallColors[ball];
    for (int row = BandFirstRow; row <= BandLastRow; row++)
    {
        for (int column = BandFirstRow; column <= BandLastRow; column++)
        {
            const int d = squareInt(column - DiscCentre) + squareInt(row - DiscCentre);
            if (d < DiscWhiteSquared)
            {
                setPixel(images.ball, BallImageSize, row, column, 255, 255, 255);
            }
            else if (d <= DiscEdgeSquared)
            {
                // A soft edge: white at the inner radius fading to the plain ball colour.
                const int lift = (DiscEdgeSquared - d) * 256 / DiscFade;
                setPixel(images.ball, BallImageSize, row, column, clampByte(redOf(color) + lift),
                         clampByte(greenOf(color) + lift), clampByte(blueOf(color) + lift));
            }
        }
    }
}

// Mirrored left to right: on the ball s grows from right to left as seen from outside, so the
// numeral reads the right way round there.
void subtractNumeral(TextureImages& images, int ball)
{
    const unsigned char* glyph = images.glyphs + (ball - 1) * GlyphBytes;
    for (int row = 0; row < GlyphRows; row++)
    {
        for (int column = 0; column < GlyphColumns; column++)
        {
            const int ink = glyph[row * GlyphColumns + column];
            unsigned char* pixel =
                images.ball + ((NumeralTopRow + row) * BallImageSize + NumeralRightColumn - column) * 3;
            for (int channel = 0; channel < 3; channel++)
            {
                // Never below black, whatever the glyph holds.
                const int value = pixel[channel] - ink;
                pixel[channel] = (unsigned char)(value > 0 ? value : 0);
            }
        }
    }
}

// The channel count is a constant of each copy, so that the compiler can widen the inner loop: the
// mipmaps of every texture are made at start-up, where a general loop cost more than the uploads.
template <int Channels>
void halveBlocks(const unsigned char* source, int size, unsigned char* target)
{
    const int half = size / 2;
    for (int y = 0; y < half; y++)
    {
        const unsigned char* top = source + 2 * y * size * Channels;
        const unsigned char* bottom = top + size * Channels;
        unsigned char* out = target + y * half * Channels;
        for (int x = 0; x < half; x++)
        {
            for (int channel = 0; channel < Channels; channel++)
            {
                const int left = 2 * x * Channels + channel;
                const int sum = top[left] + top[left + Channels] + bottom[left] + bottom[left + Channels];
                out[x * Channels + channel] = (unsigned char)((sum + 2) >> 2);
            }
        }
    }
}

} // namespace

int decodeRunLength(const unsigned char* code, int codeSize, unsigned char* pixels, int capacity)
{
    int written = 0;
    for (int i = 0; i < codeSize && written < capacity; i++)
    {
        const int byte = code[i];
        if (byte & 0x80)
        {
            pixels[written++] = (unsigned char)expand3((byte >> 4) & 7);
            if (written < capacity)
            {
                pixels[written++] = (unsigned char)expand3(byte & 7);
            }
            continue;
        }
        // A run never passes the end of the buffer, however long the code says it is.
        const int value = (byte & 1) ? 0 : 255;
        int run = 64 - (byte >> 1);
        if (run > capacity - written)
        {
            run = capacity - written;
        }
        memset(pixels + written, value, run);
        written += run;
    }
    // A code too short for the buffer leaves no stale pixels behind.
    memset(pixels + written, 0, capacity - written);
    return written;
}

void decodeBallGlyphs(TextureImages& images)
{
    decodeRunLength(ballGlyphs, BallGlyphCodeSize, images.glyphs, GlyphBufferBytes);
}

void makeShadowImage(TextureImages& images)
{
    // One quadrant from its formula, the others mirrored: j and k count from the centre line, so
    // the brightest four pixels sit in the middle of the image.
    for (int row = 0; row < ShadowSize; row++)
    {
        const int j = row < ShadowHalf ? ShadowHalf - 1 - row : row - ShadowHalf;
        for (int column = 0; column < ShadowSize; column++)
        {
            const int k = column < ShadowHalf ? ShadowHalf - 1 - column : column - ShadowHalf;
            const int d = squareInt(j) + squareInt(k);
            int value = 0;
            if (d < ShadowReachSquared)
            {
                value = cubeInt((ShadowReachSquared - d) * 255 / ShadowReachSquared) >> 16;
            }
            images.shadow[row * ShadowSize + column] = (unsigned char)value;
        }
    }
}

void makeClothImage(TextureImages& images, Random& random)
{
    for (int i = 0; i < ClothSize * ClothSize; i++)
    {
        images.clothNoise[i] = (unsigned char)(nextRandom(random) & 0xFF);
    }
    const unsigned char* noise = images.clothNoise;
    // A 3x3 binomial blur that wraps around the edges, so the cloth tiles without a seam; half of
    // the smoothed noise is laid over mid-grey (the sum is at most 16 * 255).
    for (int row = 0; row < ClothSize; row++)
    {
        const int up = ((row - 1) & ClothMask) * ClothSize;
        const int middle = row * ClothSize;
        const int down = ((row + 1) & ClothMask) * ClothSize;
        for (int column = 0; column < ClothSize; column++)
        {
            const int left = (column - 1) & ClothMask;
            const int right = (column + 1) & ClothMask;
            const int sum = 4 * noise[middle + column] +
                            2 * (noise[up + column] + noise[down + column] + noise[middle + left] +
                                 noise[middle + right]) +
                            noise[up + left] + noise[up + right] + noise[down + left] + noise[down + right];
            images.cloth[middle + column] = (unsigned char)((sum >> 5) | 128);
        }
    }
}

void makeBallImage(TextureImages& images, int ball)
{
    fillBackground(images, ball);
    drawNumberDisc(images, ball);
    subtractNumeral(images, ball);
}

void halveBallImage(TextureImages& images)
{
    halveImage(images.ball, BallImageSize, 3, images.ballLow);
}

// Each target pixel is the rounded mean of a 2 x 2 block, channel by channel: the box filter with
// which GLU builds mipmaps, so levels made here equal the ones it would make.
void halveImage(const unsigned char* source, int size, int channels, unsigned char* target)
{
    switch (channels)
    {
    case 1:
        halveBlocks<1>(source, size, target);
        break;
    case 2:
        halveBlocks<2>(source, size, target);
        break;
    case 3:
        halveBlocks<3>(source, size, target);
        break;
    default:
        halveBlocks<4>(source, size, target);
        break;
    }
}

void makeOverviewImage(TextureImages& images)
{
    memset(images.overview, 255, sizeof(images.overview));
    constexpr int TilesPerRow = OverviewSize / OverviewTileSize;
    for (int ball = 0; ball < BallColorCount; ball++)
    {
        const PackedColor color = BallColors[ball];
        const PackedColor light = ((color >> 1) & 0x7F7F7F) + 0x808080;
        const int tileRow = OverviewTileSize * (ball / TilesPerRow);
        const int tileColumn = OverviewTileSize * (ball % TilesPerRow);
        for (int r = 0; r < OverviewTileSize; r++)
        {
            // Solids are coloured all over; stripes get a band with a lighter line at each edge.
            PackedColor rowColor = 0xFFFFFF;
            if (ball <= 8 || (r >= IconStripeFirstRow && r <= IconStripeLastRow))
            {
                rowColor = color;
            }
            else if (r == IconStripeFirstRow - 1 || r == IconStripeLastRow + 1)
            {
                rowColor = light;
            }
            for (int c = 0; c < OverviewTileSize; c++)
            {
                unsigned char* pixel = images.overview + ((tileRow + r) * OverviewSize + tileColumn + c) * 4;
                pixel[0] = (unsigned char)redOf(rowColor);
                pixel[1] = (unsigned char)greenOf(rowColor);
                pixel[2] = (unsigned char)blueOf(rowColor);
            }
        }
    }
    unsigned char mask[OverviewTileSize * OverviewTileSize];
    for (int r = 0; r < OverviewTileSize; r++)
    {
        for (int c = 0; c < OverviewTileSize; c++)
        {
            const int d = squareInt(c - IconCentre) + squareInt(r - IconCentre);
            int alpha = 255;
            if (d > IconEdgeSquared)
            {
                alpha = 0;
            }
            else if (d >= IconOpaqueSquared)
            {
                alpha = (IconEdgeSquared - d) * 255 / IconFade;
            }
            mask[r * OverviewTileSize + c] = (unsigned char)alpha;
        }
    }
    for (int row = 0; row < OverviewSize; row++)
    {
        for (int column = 0; column < OverviewSize; column++)
        {
            images.overview[(row * OverviewSize + column) * 4 + 3] =
                mask[(row % OverviewTileSize) * OverviewTileSize + column % OverviewTileSize];
        }
    }
}
