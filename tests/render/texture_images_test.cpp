#include "render/texture_images.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/ball_glyphs.h"

namespace
{

struct CodeCase
{
    unsigned char code[2];
    int codeSize;
    int pixelCount;
    unsigned char first, last; // the first and the last pixel
};

// The ink of a decoded glyph: first and last inked row and column, -1 when there is none.
struct InkBox
{
    int top, bottom, left, right;
};

InkBox inkBox(const unsigned char* glyph, int firstRow, int lastRow)
{
    InkBox box = {-1, -1, -1, -1};
    for (int row = firstRow; row <= lastRow; row++)
    {
        for (int column = 0; column < GlyphColumns; column++)
        {
            if (glyph[row * GlyphColumns + column] == 0)
            {
                continue;
            }
            box.top = box.top < 0 ? row : box.top;
            box.bottom = row;
            box.left = box.left < 0 || column < box.left ? column : box.left;
            box.right = column > box.right ? column : box.right;
        }
    }
    return box;
}

} // namespace

TEST(TextureImages, RunLengthBytesDecodeToRunsAndLiteralPairs)
{
    const CodeCase cases[] = {
        {{0x7E}, 1, 1, 255, 255},                                // shortest run of ink
        {{0x7F}, 1, 1, 0, 0},                                    // shortest run of paper
        {{0x00}, 1, 64, 255, 255},                               // longest runs
        {{0x01}, 1, 64, 0, 0},          {{0xF1}, 1, 2, 255, 36}, // two literal levels, 7 and 1
        {{0xB9}, 1, 2, 109, 36},                                 // bit 3 is not part of either level
        {{0xC5, 0x7C}, 2, 4, 146, 255},                          // levels 4 and 5 (146, 182), then a run of 2
    };
    for (const CodeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.code[0]));
        unsigned char pixels[80];
        memset(pixels, 0xAA, sizeof(pixels));
        EXPECT_EQ(decodeRunLength(c.code, c.codeSize, pixels, 64), c.pixelCount);
        EXPECT_EQ(pixels[0], c.first);
        EXPECT_EQ(pixels[c.pixelCount - 1], c.last);
    }
    unsigned char pixels[2] = {};
    const unsigned char literal[] = {0xC5};
    decodeRunLength(literal, 1, pixels, 2);
    EXPECT_EQ(pixels[1], 182);
}

// Whatever the code bytes say, the decoder fills its buffer and no further; a short code leaves the
// rest of the buffer cleared.
TEST(TextureImages, DecoderNeverWritesPastItsBuffer)
{
    constexpr int Capacity = 101;
    constexpr int Guard = 200;
    struct HostileCase
    {
        unsigned char fill; // every code byte
        int codeSize;
        int written;
    };
    const HostileCase cases[] = {
        {0x00, 40, Capacity}, // 2560 pixels of runs
        {0x01, 2, Capacity},  // a run that crosses the end
        {0xFF, 51, Capacity}, // literal pairs, the last one cut in half
        {0xFF, 3, 6},         // too short: the rest stays 0
        {0x7E, 0, 0},         // no code at all
    };
    unsigned char code[64];
    for (const HostileCase& c : cases)
    {
        unsigned char buffer[Capacity + Guard];
        memset(buffer, 0xAA, sizeof(buffer));
        memset(code, c.fill, sizeof(code));
        EXPECT_EQ(decodeRunLength(code, c.codeSize, buffer, Capacity), c.written) << int(c.fill);
        for (int i = c.written; i < Capacity; i++)
        {
            ASSERT_EQ(buffer[i], 0) << int(c.fill) << " at " << i;
        }
        for (int i = Capacity; i < Capacity + Guard; i++)
        {
            ASSERT_EQ(buffer[i], 0xAA) << int(c.fill) << " at " << i;
        }
    }
}

// The program's numerals: exactly fifteen glyphs of ink in rows 0-30, one-digit numbers centred,
// two-digit numbers nearly as wide as the glyph, and a bar under the 6 and the 9 only.
TEST(TextureImages, NumeralCodeDecodesToFifteenCentredGlyphs)
{
    static unsigned char pixels[GlyphBufferBytes + 64];
    EXPECT_EQ(decodeRunLength(ballGlyphs, BallGlyphCodeSize, pixels, sizeof(pixels)), GlyphBufferBytes);
    for (int number = 1; number <= 15; number++)
    {
        const unsigned char* glyph = pixels + (number - 1) * GlyphBytes;
        const InkBox digits = inkBox(glyph, 0, 32);
        EXPECT_EQ(digits.top, 0) << number;
        EXPECT_EQ(digits.bottom, 30) << number;
        const int centreTwice = digits.left + digits.right;
        EXPECT_NEAR(centreTwice, GlyphColumns - 1, 2) << number;
        if (number >= 10)
        {
            EXPECT_GE(digits.right - digits.left + 1, 38) << number;
        }
        const InkBox bar = inkBox(glyph, 31, GlyphRows - 1);
        if (number == 6 || number == 9)
        {
            EXPECT_EQ(bar.top, 33) << number;
            EXPECT_EQ(bar.bottom, 35) << number;
            EXPECT_GE(bar.right - bar.left + 1, 20) << number;
            EXPECT_LE(bar.right - bar.left + 1, 22) << number;
        }
        else
        {
            EXPECT_EQ(bar.top, -1) << number;
        }
    }
    static TextureImages images;
    decodeBallGlyphs(images);
    EXPECT_EQ(memcmp(images.glyphs, pixels, GlyphBufferBytes), 0);
}

TEST(TextureImages, HalvingAveragesTwoByTwoBlocksRounded)
{
    struct BlockCase
    {
        unsigned char values[4]; // top left, top right, bottom left, bottom right
        unsigned char average;
    };
    const BlockCase cases[] = {
        {{0, 0, 0, 2}, 1},
        {{0, 0, 0, 1}, 0},
        {{255, 255, 255, 255}, 255},
        {{10, 20, 30, 41}, 25},
    };
    static TextureImages images;
    memset(images.ball, 0, sizeof(images.ball));
    // Each case in its own block and its own channel, so that a mixed-up index shows.
    for (int k = 0; k < 4; k++)
    {
        const int x = 5 * k;
        const int y = 7 + k;
        const int channel = k % 3;
        images.ball[((2 * y) * BallImageSize + 2 * x) * 3 + channel] = cases[k].values[0];
        images.ball[((2 * y) * BallImageSize + 2 * x + 1) * 3 + channel] = cases[k].values[1];
        images.ball[((2 * y + 1) * BallImageSize + 2 * x) * 3 + channel] = cases[k].values[2];
        images.ball[((2 * y + 1) * BallImageSize + 2 * x + 1) * 3 + channel] = cases[k].values[3];
    }
    halveBallImage(images);
    for (int k = 0; k < 4; k++)
    {
        const int x = 5 * k;
        const int y = 7 + k;
        for (int channel = 0; channel < 3; channel++)
        {
            const int expected = channel == k % 3 ? cases[k].average : 0;
            EXPECT_EQ(images.ballLow[(y * BallImageSizeLow + x) * 3 + channel], expected)
                << k << " " << channel;
        }
    }
}

// The cloth's noise comes only from the generator it is handed, one draw per texel: the same seed
// gives the same cloth, the generator ends exactly where as many plain draws leave it, and another
// seed gives another cloth. Every texel lies in the upper half of the grey range.
TEST(TextureImages, ClothDrawsOneValuePerTexelFromItsGenerator)
{
    static unsigned char first[ClothSize * ClothSize];
    static TextureImages images;
    Random random = seededRandom(TextureSeed);
    makeClothImage(images, random);
    memcpy(first, images.cloth, sizeof first);
    Random plain = seededRandom(TextureSeed);
    for (int i = 0; i < ClothSize * ClothSize; i++)
    {
        nextRandom(plain);
    }
    EXPECT_EQ(memcmp(&random, &plain, sizeof random), 0);

    Random again = seededRandom(TextureSeed);
    makeClothImage(images, again);
    EXPECT_EQ(memcmp(first, images.cloth, sizeof first), 0);
    for (unsigned char texel : first)
    {
        ASSERT_GE(texel, 128);
    }

    Random other = seededRandom(TextureSeed + 1);
    makeClothImage(images, other);
    EXPECT_NE(memcmp(first, images.cloth, sizeof first), 0);
}
