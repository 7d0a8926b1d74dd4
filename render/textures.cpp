#include "render/textures.h"

#include <GL/gl.h>

#include <cstdio>
#include <memory>

#include "base/build_config.h"
#include "base/random.h"
#include "render/texture_images.h"

namespace
{

// Minification filters per detail level: trilinear only at High, and the cloth already at Medium
// because it covers most of the screen at grazing angles.
struct TextureFilters
{
    GLint shadowAndBalls;
    GLint cloth;
};

constexpr TextureFilters FiltersByDetail[] = {
    {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST}, // Low
    {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR},  // Medium
    {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR},   // High
};
static_assert(sizeof(FiltersByDetail) / sizeof(FiltersByDetail[0]) == DetailLevelCount);

// llvmpipe samples four-byte texels along its fast path but one- and three-byte texels through a
// slower conversion, which made the full-screen cloth cost a quarter more than it need. So every
// image is stored as RGBA: a grey value g as (g, g, g, 255), a colour with alpha 255. Both sample to
// the same values (luminance is replicated into red, green and blue, and a missing alpha reads as
// one), and the box filter of the mipmaps works on each channel alone, so every level and every
// drawn pixel stays the same. The levels are halved here, with GLU's filter but without its
// general-purpose conversions, which took most of the start-up's texture time; each level goes up
// as soon as it is made, alternating between the two buffers.
static_assert(ClothSize >= BallImageSize && ClothSize >= ShadowSize);

// What one build of the textures works in: the images and the two buffers of the levels. Made once
// at start-up, and too large for the stack.
struct TextureBuild
{
    TextureImages images;
    unsigned char rgbaImage[ClothSize * ClothSize * 4];
    unsigned char halfImage[ClothSize / 2 * ClothSize / 2 * 4];
};

// The channel count is a constant of each copy, so that the loop carries no test per pixel.
template <int Channels>
void expandToRgba(const unsigned char* pixels, int texels, unsigned char* rgbaImage)
{
    for (int i = 0; i < texels; i++)
    {
        const unsigned char* source = pixels + i * Channels;
        unsigned char* target = rgbaImage + i * 4;
        target[0] = source[0];
        target[1] = source[Channels == 1 ? 0 : 1];
        target[2] = source[Channels == 1 ? 0 : 2];
        target[3] = 255;
    }
}

void buildMipmapsAsRgba(TextureBuild& build, const unsigned char* pixels, int size, int channels)
{
    if (channels == 1)
    {
        expandToRgba<1>(pixels, size * size, build.rgbaImage);
    }
    else
    {
        expandToRgba<3>(pixels, size * size, build.rgbaImage);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    unsigned char* level = build.rgbaImage;
    unsigned char* next = build.halfImage;
    for (int k = 0; size >= 1; k++)
    {
        glTexImage2D(GL_TEXTURE_2D, k, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
        if (size == 1)
        {
            break;
        }
        halveImage(level, size, 4, next);
        unsigned char* made = next;
        next = level;
        level = made;
        size /= 2;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void bindWithFilters(unsigned texture, GLint minFilter, GLint magFilter, GLint wrap)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

} // namespace

// The texture names go into the caller's record, one per TextureSlot.
void buildTextures(unsigned (&textures)[TexCount], DetailLevel detail)
{
    const TextureFilters& filters = FiltersByDetail[(int)detail];
    const std::unique_ptr<TextureBuild> build = std::make_unique<TextureBuild>();
    TextureImages& images = build->images;
    printf(" Textures [");
    glGenTextures(TexCount, textures);

    printf(" Shadow");
    makeShadowImage(images);
    bindWithFilters(textures[TexShadow], filters.shadowAndBalls, GL_LINEAR, GL_CLAMP_TO_EDGE);
    buildMipmapsAsRgba(*build, images.shadow, ShadowSize, 1);

    printf(" Green");
    Random noise = seededRandom(TextureSeed);
    makeClothImage(images, noise);
    bindWithFilters(textures[TexGreen], filters.cloth, GL_LINEAR, GL_REPEAT);
    buildMipmapsAsRgba(*build, images.cloth, ClothSize, 1);

    printf(" Balls [");
    decodeBallGlyphs(images);
    for (int ball = 1; ball <= 15; ball++)
    {
        printf(" %d", ball);
        makeBallImage(images, ball);
        bindWithFilters(textures[TexBall + ball - 1], filters.shadowAndBalls, GL_LINEAR, GL_REPEAT);
        if (detail == DetailLevel::Low)
        {
            halveBallImage(images);
            buildMipmapsAsRgba(*build, images.ballLow, BallImageSizeLow, 3);
        }
        else
        {
            buildMipmapsAsRgba(*build, images.ball, BallImageSize, 3);
        }
    }
    printf(" ]");

    printf(" BallOverview");
    makeOverviewImage(images);
    // Icons are drawn at their own size in window pixels, so one level and no filtering.
    bindWithFilters(textures[TexBallOverview], GL_NEAREST, GL_NEAREST, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, OverviewSize, OverviewSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 images.overview);
    printf(" ]");
}
