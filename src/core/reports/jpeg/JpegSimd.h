#pragma once

#include <cstddef>
#include <cstdint>

// Vector (x86-64 SSE2/SSSE3) versions of the encoder's inner loops. Each
// one does the same integer operations, or the same float operations in the
// same order, as its portable twin in JpegEncoder.cpp, so both give the same
// bytes; the tests hold them to that.
namespace tess::jpeg::simd {

// True when this build has the vector code and the processor runs it.
bool available();

// Level-shifted samples of component `id` (1 = Y, 2 = Cb, 3 = Cr) from
// packed 0x??RRGGBB pixels, the last one repeated up to the padded width.
void convertRow(const std::uint32_t *px, int cw, int pw, int id, float *out);

// 2x2 box average of two rows of 2 * cw packed pixels, rounded half up.
void halveRows(const std::uint32_t *a, const std::uint32_t *b, int cw, std::uint32_t *out);

// n pixels of R, G, B bytes to packed 0x00RRGGBB.
void unpackRgb24(const unsigned char *src, int n, std::uint32_t *dst);

// AAN float DCT of the 8x8 block at src (row stride `stride`), quantised
// with the multipliers (transposed order, u * 8 + v) into out in zigzag
// order; returns the mask of non-zero coefficients by zigzag index.
std::uint64_t transformBlock(const float *src, std::size_t stride, const float *mult, std::int16_t *out);

} // namespace tess::jpeg::simd
