// Writes every generated texture image as a PNG file, to look at them: the shadow, the cloth, the
// fifteen balls at full and at Low-detail size, the icon atlas and a sheet of the decoded numerals.
// Usage: dump_textures [DIRECTORY]   (default: textures, which must exist)
// The images are those the game uploads; the ball images show the numerals mirrored, as they must
// be to read correctly on the ball.
#include <cstdio>

#include "render/texture_images.h"
#include "tools/png_writer.h"

namespace
{

// Writes one image as DIRECTORY/NAME.png.
bool writePng(const char* directory, const char* name, const unsigned char* pixels, int width, int height,
              int channels)
{
    char path[512];
    snprintf(path, sizeof(path), "%s/%s.png", directory, name);
    return ::writePng(path, pixels, width, height, channels);
}

TextureImages images;

// The fifteen numerals side by side, dark on white, as they read before mirroring.
unsigned char glyphSheet[GlyphRows * GlyphColumns * GlyphCount];

void makeGlyphSheet()
{
    const int width = GlyphColumns * GlyphCount;
    for (int glyph = 0; glyph < GlyphCount; glyph++)
    {
        for (int row = 0; row < GlyphRows; row++)
        {
            for (int column = 0; column < GlyphColumns; column++)
            {
                glyphSheet[row * width + glyph * GlyphColumns + column] =
                    (unsigned char)(255 - images.glyphs[glyph * GlyphBytes + row * GlyphColumns + column]);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const char* directory = argc > 1 ? argv[1] : "textures";
    bool ok = true;
    makeShadowImage(images);
    ok = ok && writePng(directory, "shadow", images.shadow, ShadowSize, ShadowSize, 1);
    Random noise = seededRandom(TextureSeed);
    makeClothImage(images, noise);
    ok = ok && writePng(directory, "cloth", images.cloth, ClothSize, ClothSize, 1);
    decodeBallGlyphs(images);
    makeGlyphSheet();
    ok = ok && writePng(directory, "numerals", glyphSheet, GlyphColumns * GlyphCount, GlyphRows, 1);
    for (int ball = 1; ball <= 15; ball++)
    {
        char name[32];
        makeBallImage(images, ball);
        snprintf(name, sizeof(name), "ball%02d", ball);
        ok = ok && writePng(directory, name, images.ball, BallImageSize, BallImageSize, 3);
        halveBallImage(images);
        snprintf(name, sizeof(name), "ball%02d_low", ball);
        ok = ok && writePng(directory, name, images.ballLow, BallImageSizeLow, BallImageSizeLow, 3);
    }
    makeOverviewImage(images);
    ok = ok && writePng(directory, "overview", images.overview, OverviewSize, OverviewSize, 4);
    if (!ok)
    {
        fprintf(stderr, "dump_textures: cannot write the images into %s\n", directory);
        return 1;
    }
    printf("dump_textures: images written to %s\n", directory);
    return 0;
}
