// Writes an image as a PNG file for the build-time tools (the texture dump, the application icon).
// The file is uncompressed (zlib stored blocks, no row filter), which every PNG reader accepts and
// which needs no compression library. Owns one fixed output buffer, reused by every call.
#pragma once

constexpr int PngMaxBytes = 1 << 20; // the largest file written: a 512x512 RGBA image fits

// Grey (1 channel), RGB (3) or RGBA (4), 8 bits a channel, row by row from the top. Returns false
// when the image does not fit the buffer or the file cannot be written.
bool writePng(const char* path, const unsigned char* pixels, int width, int height, int channels);
