#include "core/reports/jpeg/JpegSimd.h"

#include "core/reports/jpeg/JpegEncoder.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TESS_JPEG_X86 1
#include <immintrin.h>
#endif

#include <array>
#include <cstring>

namespace tess::jpeg::simd {

#ifdef TESS_JPEG_X86

// SSE2 is part of every x86-64 processor; the byte shuffles need SSSE3,
// which is checked once at run time.
#define TESS_SSSE3 __attribute__((target("ssse3")))

bool available()
{
    static const bool ok = __builtin_cpu_supports("ssse3");
    return ok;
}

void convertRow(const std::uint32_t *px, int cw, int pw, int id, float *out)
{
    const __m128i low8 = _mm_set1_epi32(255);
    // The coefficients of each component, applied as the portable loop
    // writes them: ((a * r + b * g) + c * b) + d, left to right.
    float k[4];
    switch (id) {
    case 1:
        k[0] = 0.299f, k[1] = 0.587f, k[2] = 0.114f, k[3] = -128.0f;
        break;
    case 2:
        k[0] = -0.16874f, k[1] = -0.33126f, k[2] = 0.5f, k[3] = 0.0f;
        break;
    default:
        k[0] = 0.5f, k[1] = -0.41869f, k[2] = -0.08131f, k[3] = 0.0f;
        break;
    }
    const __m128 kr = _mm_set1_ps(k[0]), kg = _mm_set1_ps(k[1]), kb = _mm_set1_ps(k[2]), shift = _mm_set1_ps(k[3]);
    int x = 0;
    for (; x + 4 <= cw; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(px + x));
        const __m128 r = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 16), low8));
        const __m128 g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 8), low8));
        const __m128 b = _mm_cvtepi32_ps(_mm_and_si128(p, low8));
        // Y, Cb and Cr as the portable code computes them: a * r +/- b * g
        // +/- c * b: subtracting a positive product is adding its negative
        // exactly, and the level shift is a last add (Y only).
        __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(kr, r), _mm_mul_ps(kg, g)), _mm_mul_ps(kb, b));
        if (id == 1)
            v = _mm_add_ps(v, shift);
        _mm_storeu_ps(out + x, v);
    }
    for (; x < cw; ++x) {
        const std::uint32_t p = px[x];
        const float r = float(p >> 16 & 255), g = float(p >> 8 & 255), b = float(p & 255);
        float v = k[0] * r + k[1] * g + k[2] * b;
        if (id == 1)
            v = v + k[3];
        out[x] = v;
    }
    const float last = out[cw - 1];
    for (x = cw; x < pw; ++x)
        out[x] = last;
}

void halveRows(const std::uint32_t *a, const std::uint32_t *b, int cw, std::uint32_t *out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    // Channel sums of the two source pixels pairs in p (4 pixels of the
    // upper row) and q (the lower row): 16-bit lanes, one output pixel in
    // each half.
    const auto pairs = [&](__m128i p, __m128i q) {
        const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero));
        const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero));
        const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
        return _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
    };
    int x = 0;
    for (; x + 4 <= cw; x += 4) {
        const auto *pa = reinterpret_cast<const __m128i *>(a + 2 * x);
        const auto *pb = reinterpret_cast<const __m128i *>(b + 2 * x);
        const __m128i first = pairs(_mm_loadu_si128(pa), _mm_loadu_si128(pb));
        const __m128i second = pairs(_mm_loadu_si128(pa + 1), _mm_loadu_si128(pb + 1));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_and_si128(_mm_packus_epi16(first, second), rgb));
    }
    for (; x < cw; ++x) {
        const std::uint32_t p0 = a[2 * x], p1 = a[2 * x + 1], p2 = b[2 * x], p3 = b[2 * x + 1];
        const std::uint32_t r = ((p0 >> 16 & 255) + (p1 >> 16 & 255) + (p2 >> 16 & 255) + (p3 >> 16 & 255) + 2) >> 2;
        const std::uint32_t g = ((p0 >> 8 & 255) + (p1 >> 8 & 255) + (p2 >> 8 & 255) + (p3 >> 8 & 255) + 2) >> 2;
        const std::uint32_t bl = ((p0 & 255) + (p1 & 255) + (p2 & 255) + (p3 & 255) + 2) >> 2;
        out[x] = (r << 16) | (g << 8) | bl;
    }
}

TESS_SSSE3 void unpackRgb24(const unsigned char *src, int n, std::uint32_t *dst)
{
    // Pixel i of a 16-byte load: bytes B, G, R, 0 from 3i + 2, 3i + 1, 3i.
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    int x = 0;
    // A load of 16 bytes at 3x stays within the n pixels while x + 6 <= n.
    for (; x + 6 <= n; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + x), _mm_shuffle_epi8(v, order));
    }
    for (; x < n; ++x)
        dst[x] = (std::uint32_t(src[3 * x]) << 16) | (std::uint32_t(src[3 * x + 1]) << 8) | src[3 * x + 2];
}

namespace {

// The AAN pass of the portable code on four lanes: element k of lane i is
// d[k] lane i. Same operations in the same order.
inline void aanPass(__m128 *d)
{
    const __m128 c707 = _mm_set1_ps(0.707106781f);
    const __m128 c382 = _mm_set1_ps(0.382683433f);
    const __m128 c541 = _mm_set1_ps(0.541196100f);
    const __m128 c1306 = _mm_set1_ps(1.306562965f);
    const __m128 tmp0 = _mm_add_ps(d[0], d[7]);
    const __m128 tmp7 = _mm_sub_ps(d[0], d[7]);
    const __m128 tmp1 = _mm_add_ps(d[1], d[6]);
    const __m128 tmp6 = _mm_sub_ps(d[1], d[6]);
    const __m128 tmp2 = _mm_add_ps(d[2], d[5]);
    const __m128 tmp5 = _mm_sub_ps(d[2], d[5]);
    const __m128 tmp3 = _mm_add_ps(d[3], d[4]);
    const __m128 tmp4 = _mm_sub_ps(d[3], d[4]);

    __m128 tmp10 = _mm_add_ps(tmp0, tmp3);
    const __m128 tmp13 = _mm_sub_ps(tmp0, tmp3);
    __m128 tmp11 = _mm_add_ps(tmp1, tmp2);
    __m128 tmp12 = _mm_sub_ps(tmp1, tmp2);
    d[0] = _mm_add_ps(tmp10, tmp11);
    d[4] = _mm_sub_ps(tmp10, tmp11);
    const __m128 z1 = _mm_mul_ps(_mm_add_ps(tmp12, tmp13), c707);
    d[2] = _mm_add_ps(tmp13, z1);
    d[6] = _mm_sub_ps(tmp13, z1);

    tmp10 = _mm_add_ps(tmp4, tmp5);
    tmp11 = _mm_add_ps(tmp5, tmp6);
    tmp12 = _mm_add_ps(tmp6, tmp7);
    const __m128 z5 = _mm_mul_ps(_mm_sub_ps(tmp10, tmp12), c382);
    const __m128 z2 = _mm_add_ps(_mm_mul_ps(c541, tmp10), z5);
    const __m128 z4 = _mm_add_ps(_mm_mul_ps(c1306, tmp12), z5);
    const __m128 z3 = _mm_mul_ps(tmp11, c707);
    const __m128 z11 = _mm_add_ps(tmp7, z3);
    const __m128 z13 = _mm_sub_ps(tmp7, z3);
    d[5] = _mm_add_ps(z13, z2);
    d[3] = _mm_sub_ps(z13, z2);
    d[1] = _mm_add_ps(z11, z4);
    d[7] = _mm_sub_ps(z11, z4);
}

// Rows 0..3 of `in` (4 lanes each) transposed into out[0..3].
inline void transpose4(const __m128 *in, __m128 *out)
{
    const __m128 t0 = _mm_unpacklo_ps(in[0], in[1]);
    const __m128 t1 = _mm_unpacklo_ps(in[2], in[3]);
    const __m128 t2 = _mm_unpackhi_ps(in[0], in[1]);
    const __m128 t3 = _mm_unpackhi_ps(in[2], in[3]);
    out[0] = _mm_movelh_ps(t0, t1);
    out[1] = _mm_movehl_ps(t1, t0);
    out[2] = _mm_movelh_ps(t2, t3);
    out[3] = _mm_movehl_ps(t3, t2);
}

// Byte shuffles that gather the zigzag order from the eight rows of the
// transposed block (row u holds t[u * 8 + v], v = 0..7, as 16-bit lanes):
// output vector k (zigzag 8k .. 8k + 7) is the OR of the rows it draws from,
// each shuffled by its mask.
struct ZigzagGather {
    struct Part {
        int row;
        __m128i mask;
    };
    std::array<std::array<Part, 8>, 8> parts{};
    std::array<int, 8> count{};

    ZigzagGather()
    {
        const auto &zz = JpegEncoder::zigzagToNatural();
        for (int k = 0; k < 8; ++k) {
            for (int row = 0; row < 8; ++row) {
                alignas(16) std::int8_t bytes[16];
                bool used = false;
                for (int j = 0; j < 8; ++j) {
                    const int natural = zz[8 * k + j]; // v * 8 + u
                    const int u = natural % 8, v = natural / 8;
                    if (u == row) {
                        bytes[2 * j] = static_cast<std::int8_t>(2 * v);
                        bytes[2 * j + 1] = static_cast<std::int8_t>(2 * v + 1);
                        used = true;
                    } else {
                        bytes[2 * j] = bytes[2 * j + 1] = -1;
                    }
                }
                if (used) {
                    Part &p = parts[k][count[k]++];
                    p.row = row;
                    p.mask = _mm_load_si128(reinterpret_cast<const __m128i *>(bytes));
                }
            }
        }
    }
};

const ZigzagGather &zigzagGather()
{
    static const ZigzagGather gather;
    return gather;
}

} // namespace

TESS_SSSE3 std::uint64_t transformBlock(const float *src, std::size_t stride, const float *mult, std::int16_t *out)
{
    // Columns: left[v] and right[v] are row v, columns 0..3 and 4..7.
    __m128 left[8], right[8];
    for (int r = 0; r < 8; ++r) {
        left[r] = _mm_loadu_ps(src + r * stride);
        right[r] = _mm_loadu_ps(src + r * stride + 4);
    }
    aanPass(left);
    aanPass(right);
    // Rows: top[x] and bottom[x] are column x, rows 0..3 and 4..7.
    __m128 top[8], bottom[8];
    transpose4(left, top);
    transpose4(right, top + 4);
    transpose4(left + 4, bottom);
    transpose4(right + 4, bottom + 4);
    aanPass(top);
    aanPass(bottom);

    // top[u] holds t[u * 8 + 0..3], bottom[u] t[u * 8 + 4..7]. Quantise
    // with the same round-to-even trick as the portable code.
    const __m128 magic = _mm_set1_ps(12582912.0f);
    const __m128i bias = _mm_set1_epi32(0x4B400000);
    __m128i rows[8];
    for (int u = 0; u < 8; ++u) {
        const __m128 a = _mm_add_ps(_mm_mul_ps(top[u], _mm_loadu_ps(mult + u * 8)), magic);
        const __m128 b = _mm_add_ps(_mm_mul_ps(bottom[u], _mm_loadu_ps(mult + u * 8 + 4)), magic);
        rows[u] = _mm_packs_epi32(_mm_sub_epi32(_mm_castps_si128(a), bias), _mm_sub_epi32(_mm_castps_si128(b), bias));
    }

    const ZigzagGather &g = zigzagGather();
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t mask = 0;
    __m128i zz[8];
    for (int k = 0; k < 8; ++k) {
        __m128i v = zero;
        for (int i = 0; i < g.count[k]; ++i)
            v = _mm_or_si128(v, _mm_shuffle_epi8(rows[g.parts[k][i].row], g.parts[k][i].mask));
        zz[k] = v;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8 * k), v);
    }
    for (int k = 0; k < 4; ++k) {
        const __m128i zeros = _mm_packs_epi16(_mm_cmpeq_epi16(zz[2 * k], zero), _mm_cmpeq_epi16(zz[2 * k + 1], zero));
        mask |= std::uint64_t(~_mm_movemask_epi8(zeros) & 0xFFFF) << (16 * k);
    }
    return mask;
}

#else

bool available()
{
    return false;
}

// Never called without available(); present so that every build links.
void convertRow(const std::uint32_t *, int, int, int, float *) {}
void halveRows(const std::uint32_t *, const std::uint32_t *, int, std::uint32_t *) {}
void unpackRgb24(const unsigned char *, int, std::uint32_t *) {}
std::uint64_t transformBlock(const float *, std::size_t, const float *, std::int16_t *)
{
    return 0;
}

#endif

} // namespace tess::jpeg::simd
