#include "render/textures.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

#include "base/build_config.h"
#include "render/texture_images.h"

unsigned textures[TexCount];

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

void bindWithFilters(int slot, GLint minFilter, GLint magFilter, GLint wrap)
{
    glBindTexture(GL_TEXTURE_2D, textures[slot]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

} // namespace

void buildTextures()
{
    const TextureFilters& filters = FiltersByDetail[(int)detailLevel];
    printf(" Textures [");
    glGenTextures(TexCount, textures);

    printf(" Shadow");
    makeShadowImage();
    bindWithFilters(TexShadow, filters.shadowAndBalls, GL_LINEAR, GL_CLAMP_TO_EDGE);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 1, ShadowSize, ShadowSize, GL_LUMINANCE, GL_UNSIGNED_BYTE, shadowImage);

    printf(" Green");
    makeClothImage();
    bindWithFilters(TexGreen, filters.cloth, GL_LINEAR, GL_REPEAT);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 1, ClothSize, ClothSize, GL_LUMINANCE, GL_UNSIGNED_BYTE, clothImage);

    printf(" Balls [");
    decodeBallGlyphs();
    for (int ball = 1; ball <= 15; ball++)
    {
        printf(" %d", ball);
        makeBallImage(ball);
        bindWithFilters(TexBall + ball - 1, filters.shadowAndBalls, GL_LINEAR, GL_REPEAT);
        if (detailLevel == DetailLevel::Low)
        {
            halveBallImage();
            gluBuild2DMipmaps(GL_TEXTURE_2D, 3, BallImageSizeLow, BallImageSizeLow, GL_RGB, GL_UNSIGNED_BYTE,
                              ballImageLow);
        }
        else
        {
            gluBuild2DMipmaps(GL_TEXTURE_2D, 3, BallImageSize, BallImageSize, GL_RGB, GL_UNSIGNED_BYTE,
                              ballImage);
        }
    }
    printf(" ]");

    printf(" BallOverview");
    makeOverviewImage();
    // Icons are drawn at their own size in window pixels, so one level and no filtering.
    bindWithFilters(TexBallOverview, GL_NEAREST, GL_NEAREST, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, OverviewSize, OverviewSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 overviewImage);
    printf(" ]");
}
