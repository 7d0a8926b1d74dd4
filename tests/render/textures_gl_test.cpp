#include "render/textures.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "base/build_config.h"
#include "render/colors.h"
#include "render/texture_images.h"
#include "support/game_support.h"
#include "support/gl_support.h"

namespace
{

unsigned char pixels[256 * 256 * 4];

// Level 0 of a texture as GL holds it, tightly packed.
void readTexture(int slot, GLenum format)
{
    glBindTexture(GL_TEXTURE_2D, renderState.textures[slot]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels);
}

int textureParameter(int slot, GLenum name)
{
    glBindTexture(GL_TEXTURE_2D, renderState.textures[slot]);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

int levelWidth(int slot, int level)
{
    glBindTexture(GL_TEXTURE_2D, renderState.textures[slot]);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &value);
    return value;
}

// The images as the build makes them from the fixed seed; the ball images are ball 15's, the last
// one the build makes.
TextureImages images;

void makeBuiltImages()
{
    makeShadowImage(images);
    Random noise = seededRandom(TextureSeed);
    makeClothImage(images, noise);
    decodeBallGlyphs(images);
    makeBallImage(images, 15);
    halveBallImage(images);
}

// Textures are generated from the fixed seed, as at start-up.
class Textures : public DetailRestoringTest
{
  protected:
    void build(DetailLevel detail)
    {
        renderState.detail = detail;
        buildTextures(renderState.textures, renderState.detail);
    }
};

struct SlotCase
{
    int slot;
    int width;     // of level 0
    int minFilter; // Low, Medium, High in turn below
    int magFilter;
    int wrap;
    bool mipmapped;
};

} // namespace

TEST_F(Textures, SizesFiltersAndWrapsFollowTheDetailLevel)
{
    constexpr int LMN = GL_LINEAR_MIPMAP_NEAREST;
    constexpr int LML = GL_LINEAR_MIPMAP_LINEAR;
    struct LevelCase
    {
        DetailLevel detail;
        SlotCase slots[5];
    };
    const LevelCase levels[] = {
        {DetailLevel::Low,
         {{TexShadow, 64, LMN, GL_LINEAR, GL_CLAMP_TO_EDGE, true},
          {TexGreen, 256, LMN, GL_LINEAR, GL_REPEAT, true},
          {TexBall, 128, LMN, GL_LINEAR, GL_REPEAT, true},
          {TexBall + 14, 128, LMN, GL_LINEAR, GL_REPEAT, true},
          {TexBallOverview, 128, GL_NEAREST, GL_NEAREST, GL_REPEAT, false}}},
        {DetailLevel::Medium,
         {{TexShadow, 64, LMN, GL_LINEAR, GL_CLAMP_TO_EDGE, true},
          {TexGreen, 256, LML, GL_LINEAR, GL_REPEAT, true},
          {TexBall, 256, LMN, GL_LINEAR, GL_REPEAT, true},
          {TexBall + 14, 256, LMN, GL_LINEAR, GL_REPEAT, true},
          {TexBallOverview, 128, GL_NEAREST, GL_NEAREST, GL_REPEAT, false}}},
        {DetailLevel::High,
         {{TexShadow, 64, LML, GL_LINEAR, GL_CLAMP_TO_EDGE, true},
          {TexGreen, 256, LML, GL_LINEAR, GL_REPEAT, true},
          {TexBall, 256, LML, GL_LINEAR, GL_REPEAT, true},
          {TexBall + 14, 256, LML, GL_LINEAR, GL_REPEAT, true},
          {TexBallOverview, 128, GL_NEAREST, GL_NEAREST, GL_REPEAT, false}}},
    };
    for (const LevelCase& level : levels)
    {
        build(level.detail);
        const int detail = (int)level.detail;
        for (int slot = 0; slot < TexCount; slot++)
        {
            EXPECT_TRUE(glIsTexture(renderState.textures[slot])) << detail << " " << slot;
        }
        for (const SlotCase& c : level.slots)
        {
            EXPECT_EQ(levelWidth(c.slot, 0), c.width) << detail << " " << c.slot;
            EXPECT_EQ(levelWidth(c.slot, 1), c.mipmapped ? c.width / 2 : 0) << detail << " " << c.slot;
            EXPECT_EQ(textureParameter(c.slot, GL_TEXTURE_MIN_FILTER), c.minFilter)
                << detail << " " << c.slot;
            EXPECT_EQ(textureParameter(c.slot, GL_TEXTURE_MAG_FILTER), c.magFilter)
                << detail << " " << c.slot;
            EXPECT_EQ(textureParameter(c.slot, GL_TEXTURE_WRAP_S), c.wrap) << detail << " " << c.slot;
            EXPECT_EQ(textureParameter(c.slot, GL_TEXTURE_WRAP_T), c.wrap) << detail << " " << c.slot;
        }
    }
}

// A round blob, 253 in the middle four pixels, 0 from a radius of about 31 pixels on, mirrored
// about both centre lines.
TEST_F(Textures, ShadowIsASoftDiscBrightestInTheMiddle)
{
    build(DetailLevel::Medium);
    readTexture(TexShadow, GL_LUMINANCE);
    for (int row : {31, 32})
    {
        for (int column : {31, 32})
        {
            EXPECT_EQ(pixels[row * 64 + column], 253) << row << " " << column;
        }
    }
    // j = 10, k = 0: d = 100, (860 * 255 / 960)^3 >> 16 = 228^3 >> 16.
    EXPECT_EQ(pixels[21 * 64 + 31], 180);
    for (int row = 0; row < 64; row++)
    {
        const int j = row < 32 ? 31 - row : row - 32;
        for (int column = 0; column < 64; column++)
        {
            const int k = column < 32 ? 31 - column : column - 32;
            const int value = pixels[row * 64 + column];
            ASSERT_EQ(value, pixels[(63 - row) * 64 + column]) << row << " " << column;
            ASSERT_EQ(value, pixels[row * 64 + 63 - column]) << row << " " << column;
            if (j * j + k * k >= 960)
            {
                ASSERT_EQ(value, 0) << row << " " << column;
            }
            else
            {
                ASSERT_LE(value, 253) << row << " " << column;
            }
        }
    }
    EXPECT_EQ(pixels[9 * 64 + 9], 0); // j = k = 22, d = 968
}

// Smoothed noise over mid-grey, the same on every run, and smoothed across the edges so that it
// tiles: the corner pixels take their neighbours from the opposite edges.
TEST_F(Textures, ClothIsMidGreyNoiseThatTiles)
{
    build(DetailLevel::Medium);
    readTexture(TexGreen, GL_LUMINANCE);
    static unsigned char first[256 * 256];
    static unsigned char noise[256 * 256];
    for (int i = 0; i < 256 * 256; i++)
    {
        ASSERT_GE(pixels[i], 128) << i;
        first[i] = pixels[i];
    }
    srand(TextureSeed);
    for (unsigned char& value : noise)
    {
        value = (unsigned char)(rand() & 0xFF);
    }
    struct Corner
    {
        int row, column;
    };
    for (const Corner& c : {Corner{0, 0}, Corner{255, 255}, Corner{0, 255}, Corner{255, 0}, Corner{17, 200}})
    {
        int sum = 0;
        for (int dr = -1; dr <= 1; dr++)
        {
            for (int dc = -1; dc <= 1; dc++)
            {
                const int weight = (dr == 0 ? 2 : 1) * (dc == 0 ? 2 : 1);
                sum += weight * noise[((c.row + dr + 256) % 256) * 256 + (c.column + dc + 256) % 256];
            }
        }
        EXPECT_EQ(pixels[c.row * 256 + c.column], (sum >> 5) | 128) << c.row << " " << c.column;
    }
    build(DetailLevel::Medium);
    readTexture(TexGreen, GL_LUMINANCE);
    for (int i = 0; i < 256 * 256; i++)
    {
        ASSERT_EQ(pixels[i], first[i]) << i;
    }
}

TEST_F(Textures, BallsCarryTheirColourBandAndNumberDisc)
{
    build(DetailLevel::Medium);
    struct PixelCase
    {
        int ball, row, column;
        PackedColor color;
    };
    const PixelCase cases[] = {
        {9, 0, 0, 0xFFFFFF},   // a stripe is white away from its band
        {9, 100, 0, 0xFFFF00}, // and coloured in rows 96-159
        {9, 95, 200, 0xFFFFFF},   {9, 159, 200, 0xFFFF00},
        {9, 160, 200, 0xFFFFFF},  {1, 0, 0, 0xFFFF00},     // a solid is coloured everywhere
        {1, 100, 0, 0xFFFF00},    {3, 148, 146, 0xFFFFFF}, // d = 724: white, the lift of 256 capped
        {3, 128, 157, 0xFF0000},                           // d = 841: exactly the ball colour
        {11, 148, 146, 0xFFFFFF}, {11, 128, 157, 0xFF0000},
        {2, 128, 158, 0x0000FF}, // d = 900: outside the disc
        {2, 133, 156, 0x4646FF}, // d = 809: lifted by 32 * 256 / 117 = 70, blue capped
    };
    for (const PixelCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ball << " " << c.row << " " << c.column);
        readTexture(TexBall + c.ball - 1, GL_RGB);
        const unsigned char* pixel = pixels + (c.row * 256 + c.column) * 3;
        EXPECT_EQ(pixel[0], redOf(c.color));
        EXPECT_EQ(pixel[1], greenOf(c.color));
        EXPECT_EQ(pixel[2], blueOf(c.color));
    }
}

// The numeral is subtracted mirrored left to right: glyph column gc lands on image column 149 - gc,
// so that it reads correctly on the ball seen from outside.
TEST_F(Textures, NumeralsAreMirroredIntoTheWhiteDisc)
{
    build(DetailLevel::Medium);
    decodeBallGlyphs(images);
    for (int ball : {6, 9, 12})
    {
        readTexture(TexBall + ball - 1, GL_RGB);
        const unsigned char* glyph = images.glyphs + (ball - 1) * GlyphBytes;
        for (int gr = 0; gr < GlyphRows; gr++)
        {
            for (int gc = 0; gc < GlyphColumns; gc++)
            {
                const int row = 112 + gr;
                const int column = 149 - gc;
                const int ink = glyph[gr * GlyphColumns + gc];
                const int d = (column - 128) * (column - 128) + (row - 128) * (row - 128);
                if (ink == 0 || d >= 724)
                {
                    // Ink never reaches the soft edge of the disc.
                    ASSERT_EQ(ink, 0) << ball << " " << gr << " " << gc;
                    continue;
                }
                for (int channel = 0; channel < 3; channel++)
                {
                    ASSERT_EQ(pixels[(row * 256 + column) * 3 + channel], 255 - ink)
                        << ball << " " << gr << " " << gc;
                }
            }
        }
    }
}

TEST_F(Textures, LowDetailUploadsBallsHalvedByTwoByTwoAverages)
{
    build(DetailLevel::Low);
    decodeBallGlyphs(images);
    for (int ball : {1, 9, 15})
    {
        readTexture(TexBall + ball - 1, GL_RGB);
        makeBallImage(images, ball);
        halveBallImage(images);
        for (int i = 0; i < 128 * 128 * 3; i++)
        {
            ASSERT_EQ(pixels[i], images.ballLow[i]) << ball << " " << i;
        }
    }
}

TEST_F(Textures, OverviewAtlasHoldsOneRoundIconPerBall)
{
    build(DetailLevel::Medium);
    readTexture(TexBallOverview, GL_RGBA);
    struct AtlasCase
    {
        int ball, row, column; // inside the ball's tile
        unsigned char red, green, blue, alpha;
    };
    const AtlasCase cases[] = {
        {8, 10, 10, 0x40, 0x40, 0x40, 255}, {0, 10, 10, 255, 255, 255, 255},
        {9, 10, 10, 255, 255, 0, 255},                                       // stripe band
        {9, 6, 10, 255, 255, 128, 255},                                      // lightened edge of the band
        {12, 14, 10, 224, 128, 224, 255},   {12, 3, 10, 255, 255, 255, 255}, // white above the band
        {5, 18, 16, 255, 168, 0, 87},                                        // d = 100: soft rim
        {5, 13, 20, 255, 168, 0, 8},                                         // d = 109
        {5, 10, 19, 255, 168, 0, 255},                                       // d = 81: still opaque
        {5, 31, 31, 255, 168, 0, 0},
    };
    for (const AtlasCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ball << " " << c.row << " " << c.column);
        const int row = 32 * (c.ball / 4) + c.row;
        const int column = 32 * (c.ball % 4) + c.column;
        const unsigned char* pixel = pixels + (row * 128 + column) * 4;
        EXPECT_EQ(pixel[0], c.red);
        EXPECT_EQ(pixel[1], c.green);
        EXPECT_EQ(pixel[2], c.blue);
        EXPECT_EQ(pixel[3], c.alpha);
    }
    for (int ball = 0; ball < 16; ball++)
    {
        EXPECT_EQ(pixels[(32 * (ball / 4) * 128 + 32 * (ball % 4)) * 4 + 3], 0) << ball;
    }
}

// Every mipmap level equals the one GLU builds from the same image: the grey images hold
// (g, g, g, 255) where GLU's luminance level holds g, the ball (r, g, b, 255) where GLU's holds
// (r, g, b), for the shadow, the cloth and ball 15 at both sizes.
TEST_F(Textures, MipmapLevelsEqualTheOnesGluBuilds)
{
    static unsigned char built[256 * 256 * 4];
    static unsigned char expected[256 * 256 * 3];
    struct Case
    {
        DetailLevel detail;
        int slot;
        const unsigned char* image; // the generated level 0
        int size;
        GLenum format;
    };
    const Case cases[] = {
        {DetailLevel::Medium, TexShadow, images.shadow, ShadowSize, GL_LUMINANCE},
        {DetailLevel::Medium, TexGreen, images.cloth, ClothSize, GL_LUMINANCE},
        {DetailLevel::Medium, TexBall + 14, images.ball, BallImageSize, GL_RGB},
        {DetailLevel::Low, TexBall + 14, images.ballLow, BallImageSizeLow, GL_RGB},
    };
    makeBuiltImages();
    for (const Case& c : cases)
    {
        build(c.detail);
        GLuint reference = 0;
        glGenTextures(1, &reference);
        glBindTexture(GL_TEXTURE_2D, reference);
        gluBuild2DMipmaps(GL_TEXTURE_2D, c.format == GL_RGB ? 3 : 1, c.size, c.size, c.format,
                          GL_UNSIGNED_BYTE, c.image);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        int levels = 0;
        for (int level = 0, size = c.size; size >= 1; level++, size /= 2)
        {
            glBindTexture(GL_TEXTURE_2D, renderState.textures[c.slot]);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, built);
            glBindTexture(GL_TEXTURE_2D, reference);
            glGetTexImage(GL_TEXTURE_2D, level, c.format, GL_UNSIGNED_BYTE, expected);
            const int channels = c.format == GL_RGB ? 3 : 1;
            int differing = 0;
            for (int i = 0; i < size * size; i++)
            {
                const unsigned char* e = expected + i * channels;
                const unsigned char* b = built + i * 4;
                const int green = channels == 1 ? 0 : 1;
                const int blue = channels == 1 ? 0 : 2;
                differing += b[0] != e[0] || b[1] != e[green] || b[2] != e[blue] || b[3] != 255;
            }
            ASSERT_EQ(differing, 0) << "slot " << c.slot << " level " << level;
            levels++;
        }
        EXPECT_EQ(levelWidth(c.slot, levels - 1), 1) << c.slot;
        glDeleteTextures(1, &reference);
    }
}
