/*
 * Builds a whole PNG in one fixed buffer, then writes it to the file in a single call. The CRC
 * table is built on the first call and reused afterwards. beginChunk reserves the length field and
 * endChunk back-fills it, then appends the CRC, so every chunk is written between that pair of
 * calls. Each writePng call resets the buffer, then emits the signature, IHDR, one IDAT of zlib
 * stored blocks with an Adler-32, and IEND.
 */
#include "tools/png_writer.h"

#include <cstdio>

namespace
{

unsigned char png[PngMaxBytes];
int pngSize;
unsigned crcTable[256];
bool crcTableMade;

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
    crcTableMade = true;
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

// Leaves room for the length, which endChunk fills in once the data is known.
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
    // The length counts only the data, not the four type bytes. For IHDR, start is 12 (8 signature
    // bytes plus 4 length bytes); after 13 data bytes pngSize is 29, so the length is 29 - 12 - 4
    // = 13.
    const int length = pngSize - start - 4;
    const int at = pngSize;
    pngSize = start - 4;
    putWord(length);
    pngSize = at;
    // The CRC covers the type and the data but not the length.
    putWord(crc(png + start, pngSize - start));
}

} // namespace

bool writePng(const char* path, const unsigned char* pixels, int width, int height, int channels)
{
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4))
    {
        return false;
    }
    // Each row carries a filter byte; each stored block of at most 65535 bytes a 5-byte header.
    const long rowBytes = (long)width * channels + 1;
    const long total = rowBytes * height;
    // The 1024 bytes cover the signature, chunk framing, zlib header and Adler-32.
    if (total + 1024 + (total / 65535 + 1) * 5 > PngMaxBytes)
    {
        return false;
    }
    if (!crcTableMade)
    {
        makeCrcTable();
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
    // PNG colour types: 0 is grey, 2 is RGB and 6 is RGBA.
    putByte(channels == 1 ? 0 : channels == 3 ? 2 : 6);
    putByte(0);
    putByte(0);
    putByte(0);
    endChunk(chunk);

    chunk = beginChunk("IDAT");
    putByte(0x78);
    putByte(0x01);
    unsigned a = 1, b = 0;
    long done = 0;
    while (done < total)
    {
        const int block = total - done < 65535 ? (int)(total - done) : 65535;
        // The first header byte has BFINAL set only on the last block; its BTYPE is 00, which
        // means stored.
        putByte(done + block == total ? 1 : 0);
        putByte(block & 0xFF);
        putByte(block >> 8);
        putByte(~block & 0xFF);
        putByte((~block >> 8) & 0xFF);
        for (long i = done; i < done + block; i++)
        {
            const long row = i / rowBytes;
            const long column = i % rowBytes;
            // Column 0 is the filter byte, which is 0. For a 2-pixel RGB row, rowBytes is 7, so
            // i=8 gives row 1, column 1, which is pixel byte 6.
            const int value = column == 0 ? 0 : pixels[row * (rowBytes - 1) + column - 1];
            putByte(value);
            // The Adler-32 runs over the uncompressed stream, filter bytes included.
            a = (a + value) % 65521;
            b = (b + a) % 65521;
        }
        done += block;
    }
    putWord((b << 16) | a);
    endChunk(chunk);
    endChunk(beginChunk("IEND"));

    FILE* file = fopen(path, "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = fwrite(png, 1, pngSize, file) == (size_t)pngSize;
    // fclose is checked because a buffered write can fail only when the file closes.
    return fclose(file) == 0 && written;
}
