// Writes every generated texture image as a PNG file, to look at them: the shadow, the cloth, the
// fifteen balls at full and at Low-detail size, the icon atlas and a sheet of the decoded numerals.
// Usage: dump_textures [DIRECTORY]   (default: textures, which must exist)
// The images are those the game uploads; the ball images show the numerals mirrored, as they must
// be to read correctly on the ball.
#include <cstdio>
#include <cstdlib>

#include "render/texture_images.h"

namespace
{

constexpr unsigned TextureSeed = 322395885; // the game's seed, so the cloth is the game's cloth
constexpr int MaxPngBytes = 1 << 20;

unsigned char png[MaxPngBytes];
int pngSize;
unsigned crcTable[256];

void makeCrcTable()
{
    for (unsigned n = 0; n < 256; n++)
    {
        unsigned c = n;
        for (int k = 0; k < 8; k++)
        {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        crcTable[n] = c;
    }
}

unsigned crc(const unsigned char* bytes, int count)
{
    unsigned c = 0xFFFFFFFFu;
    for (int i = 0; i < count; i++)
    {
        c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void putByte(int value)
{
    png[pngSize++] = (unsigned char)value;
}

void putWord(unsigned value)
{
    putByte(value >> 24);
    putByte(value >> 16);
    putByte(value >> 8);
    putByte(value);
}

int beginChunk(const char* type)
{
    pngSize += 4;
    const int start = pngSize;
    for (int i = 0; i < 4; i++)
    {
        putByte(type[i]);
    }
    return start;
}

void endChunk(int start)
{
    const int length = pngSize - start - 4;
    const int at = pngSize;
    pngSize = start - 4;
    putWord(length);
    pngSize = at;
    putWord(crc(png + start, pngSize - start));
}

// An uncompressed PNG: zlib stored blocks, filter 0 on every row. Channels 1, 3 or 4.
bool writePng(const char* directory, const char* name, const unsigned char* pixels, int width, int height,
              int channels)
{
    const int rowBytes = width * channels + 1;
    if ((long)rowBytes * height + 1024 + (rowBytes * height / 65535 + 1) * 5 > MaxPngBytes)
    {
        return false;
    }
    pngSize = 0;
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (unsigned char b : signature)
    {
        putByte(b);
    }
    int chunk = beginChunk("IHDR");
    putWord(width);
    putWord(height);
    putByte(8);
    putByte(channels == 1 ? 0 : channels == 3 ? 2 : 6);
    putByte(0);
    putByte(0);
    putByte(0);
    endChunk(chunk);

    chunk = beginChunk("IDAT");
    putByte(0x78);
    putByte(0x01);
    const int total = rowBytes * height;
    unsigned a = 1, b = 0;
    int done = 0;
    while (done < total)
    {
        const int block = total - done < 65535 ? total - done : 65535;
        putByte(done + block == total ? 1 : 0);
        putByte(block & 0xFF);
        putByte(block >> 8);
        putByte(~block & 0xFF);
        putByte((~block >> 8) & 0xFF);
        for (int i = done; i < done + block; i++)
        {
            const int row = i / rowBytes;
            const int column = i % rowBytes;
            const int value = column == 0 ? 0 : pixels[row * (rowBytes - 1) + column - 1];
            putByte(value);
            a = (a + value) % 65521;
            b = (b + a) % 65521;
        }
        done += block;
    }
    putWord((b << 16) | a);
    endChunk(chunk);
    endChunk(beginChunk("IEND"));

    char path[512];
    snprintf(path, sizeof(path), "%s/%s.png", directory, name);
    FILE* file = fopen(path, "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = fwrite(png, 1, pngSize, file) == (size_t)pngSize;
    return fclose(file) == 0 && written;
}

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
                    (unsigned char)(255 - glyphPixels[glyph * GlyphBytes + row * GlyphColumns + column]);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const char* directory = argc > 1 ? argv[1] : "textures";
    makeCrcTable();
    srand(TextureSeed);
    bool ok = true;
    makeShadowImage();
    ok = ok && writePng(directory, "shadow", shadowImage, ShadowSize, ShadowSize, 1);
    makeClothImage();
    ok = ok && writePng(directory, "cloth", clothImage, ClothSize, ClothSize, 1);
    decodeBallGlyphs();
    makeGlyphSheet();
    ok = ok && writePng(directory, "numerals", glyphSheet, GlyphColumns * GlyphCount, GlyphRows, 1);
    for (int ball = 1; ball <= 15; ball++)
    {
        char name[32];
        makeBallImage(ball);
        snprintf(name, sizeof(name), "ball%02d", ball);
        ok = ok && writePng(directory, name, ballImage, BallImageSize, BallImageSize, 3);
        halveBallImage();
        snprintf(name, sizeof(name), "ball%02d_low", ball);
        ok = ok && writePng(directory, name, ballImageLow, BallImageSizeLow, BallImageSizeLow, 3);
    }
    makeOverviewImage();
    ok = ok && writePng(directory, "overview", overviewImage, OverviewSize, OverviewSize, 4);
    if (!ok)
    {
        fprintf(stderr, "dump_textures: cannot write the images into %s\n", directory);
        return 1;
    }
    printf("dump_textures: images written to %s\n", directory);
    return 0;
}
