// The pictures behind the generated textures, made by plain integer arithmetic in fixed buffers and
// without GL, so that they can be checked headless: the shadow blob, the cloth noise, one numbered
// ball at a time (and its halved copy for Low detail), the atlas of ball icons, and the decoder of
// the numerals' run-length code. Images are stored row by row; row 0 lands at t = 0.
#pragma once

#include "base/random.h"

// The cloth noise comes from a generator seeded with this, so the textures never change from run to
// run.
constexpr unsigned TextureSeed = 0x13375EED;

constexpr int ShadowSize = 64;     // pixels, square, luminance
constexpr int ClothSize = 256;     // pixels, square, luminance; a power of two so that it tiles by masking
constexpr int BallImageSize = 256; // pixels, square, RGB
constexpr int BallImageSizeLow = BallImageSize / 2; // pixels, square, RGB, for Low detail
constexpr int OverviewSize = 128;                   // pixels, square, RGBA
constexpr int OverviewTileSize = 32;                // pixels; 4 by 4 tiles, one per ball

constexpr int GlyphRows = 36;
constexpr int GlyphColumns = 42;
constexpr int GlyphBytes = GlyphRows * GlyphColumns; // 1512, one grey byte per pixel
constexpr int GlyphCount = 15;                       // balls 1 to 15; glyph n at (n - 1) * GlyphBytes
constexpr int GlyphBufferBytes = GlyphCount * GlyphBytes;

// The CPU-side images of one build of the textures, each made in place before its upload; the ball
// image holds the latest ball made.
struct TextureImages
{
    unsigned char shadow[ShadowSize * ShadowSize];
    unsigned char cloth[ClothSize * ClothSize];
    unsigned char clothNoise[ClothSize * ClothSize]; // the generator's values before the blur
    unsigned char ball[BallImageSize * BallImageSize * 3];
    unsigned char ballLow[BallImageSizeLow * BallImageSizeLow * 3];
    unsigned char overview[OverviewSize * OverviewSize * 4];
    unsigned char glyphs[GlyphBufferBytes]; // decoded numerals, 0 = no ink, 255 = full ink
};

int decodeRunLength(const unsigned char* code, int codeSize, unsigned char* pixels, int capacity);
void decodeBallGlyphs(TextureImages& images);
void makeShadowImage(TextureImages& images);
void makeClothImage(TextureImages& images, Random& random);
void makeBallImage(TextureImages& images, int ball);
void halveBallImage(TextureImages& images);
// A square image of size x size pixels and 1 to 4 channels into one of half the side.
void halveImage(const unsigned char* source, int size, int channels, unsigned char* target);
void makeOverviewImage(TextureImages& images);
