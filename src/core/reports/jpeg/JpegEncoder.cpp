#include "core/reports/jpeg/JpegEncoder.h"

#include "core/reports/jpeg/JpegHuffman.h"
#include "core/reports/jpeg/JpegSimd.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace tess {

namespace {

using jpeg::HuffmanTable;

// T.81 Annex K, Tables K.1 and K.2, in natural order (row = vertical
// frequency, column = horizontal frequency).
constexpr std::uint8_t kLuminanceNatural[64] = {
    16, 11, 10, 16, 24, 40, 51, 61,
    12, 12, 14, 19, 26, 58, 60, 55,
    14, 13, 16, 24, 40, 57, 69, 56,
    14, 17, 22, 29, 51, 87, 80, 62,
    18, 22, 37, 56, 68, 109, 103, 77,
    24, 35, 55, 64, 81, 104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101,
    72, 92, 95, 98, 112, 100, 103, 99,
};
constexpr std::uint8_t kChrominanceNatural[64] = {
    17, 18, 24, 47, 99, 99, 99, 99,
    18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99,
    47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
};

// The zigzag walk of T.81 Figure A.6, built by walking the diagonals.
std::array<std::uint8_t, 64> buildZigzag()
{
    std::array<std::uint8_t, 64> order{};
    int z = 0;
    for (int d = 0; d <= 14; ++d) {
        const int lo = std::max(0, d - 7);
        const int hi = std::min(d, 7);
        if (d % 2 == 0) {
            for (int row = hi; row >= lo; --row)
                order[z++] = static_cast<std::uint8_t>(row * 8 + (d - row));
        } else {
            for (int row = lo; row <= hi; ++row)
                order[z++] = static_cast<std::uint8_t>(row * 8 + (d - row));
        }
    }
    return order;
}

const std::array<std::uint8_t, 64> &naturalToZigzag()
{
    static const std::array<std::uint8_t, 64> map = [] {
        std::array<std::uint8_t, 64> m{};
        const auto &zz = JpegEncoder::zigzagToNatural();
        for (int z = 0; z < 64; ++z)
            m[zz[z]] = static_cast<std::uint8_t>(z);
        return m;
    }();
    return map;
}

// Zigzag index of each position of the transposed DCT output (u * 8 + v).
const std::array<std::uint8_t, 64> &transposedToZigzag()
{
    static const std::array<std::uint8_t, 64> map = [] {
        std::array<std::uint8_t, 64> m{};
        for (int u = 0; u < 8; ++u)
            for (int v = 0; v < 8; ++v)
                m[u * 8 + v] = naturalToZigzag()[v * 8 + u];
        return m;
    }();
    return map;
}

// 1 << zigzag index of each position of the transposed DCT output.
const std::array<std::uint64_t, 64> &transposedBits()
{
    static const std::array<std::uint64_t, 64> bits = [] {
        std::array<std::uint64_t, 64> b{};
        for (int i = 0; i < 64; ++i)
            b[i] = std::uint64_t(1) << transposedToZigzag()[i];
        return b;
    }();
    return bits;
}

// Descale factors f[0..7] of the AAN transform.
double descale(int k)
{
    const double pi = 3.14159265358979323846;
    return k == 0 ? 1.0 / (2.0 * std::sqrt(2.0)) : 1.0 / (4.0 * std::cos(k * pi / 16.0));
}

[[noreturn]] void fail(const char *message)
{
    throw JpegError(QString::fromLatin1(message));
}

// Rounds (n / 100) to the nearest integer, ties to the even one.
int roundDiv100(long long n)
{
    long long q = n / 100;
    const long long r = n % 100;
    if (r > 50 || (r == 50 && (q & 1)))
        ++q;
    return static_cast<int>(q);
}

// ---------------------------------------------------------------- sampling

// The 4 bytes of w in memory order, read as a big-endian number.
inline std::uint32_t bigEndian32(std::uint32_t w)
{
    if constexpr (std::endian::native == std::endian::big)
        return w;
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_bswap32(w);
#else
    return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
#endif
}

// Reads rows of the source rectangle as packed 0x??RRGGBB pixels; pixels
// outside the picture are black.
class SourceReader
{
public:
    SourceReader(const QImage &picture, int left, int top, int width, int height, bool simd)
        : m_width(width), m_simd(simd)
    {
        const QRect want(left, top, width, height);
        const QRect have = want.intersected(picture.rect());
        switch (picture.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            m_kind = Packed32;
            m_image = picture;
            break;
        case QImage::Format_RGB888:
            m_kind = Rgb24;
            m_image = picture;
            break;
        case QImage::Format_Grayscale8:
            m_kind = Grey8;
            m_image = picture;
            break;
        default:
            // Other formats: convert the part of the rectangle that lies in
            // the picture, for the time of the sampling only.
            m_kind = Packed32;
            if (!have.isEmpty())
                m_image = picture.copy(have).convertToFormat(QImage::Format_RGB32);
            if (!have.isEmpty() && m_image.isNull())
                throw std::bad_alloc();
            left -= have.left();
            top -= have.top();
            break;
        }
        m_left = left;
        m_top = top;
        // Columns of the rectangle that lie in the picture: [m_x0, m_x1).
        if (have.isEmpty()) {
            m_x0 = m_x1 = 0;
        } else {
            m_x0 = have.left() - want.left();
            m_x1 = m_x0 + have.width();
        }
    }

    // Keeps the last `rows` rows converted (at least 2), so that planes of
    // different sizes drawn from the same band of rows convert it once.
    void setCacheRows(int rows)
    {
        m_slots = std::max(2, rows);
        m_cache.assign(static_cast<std::size_t>(m_slots) * m_width, 0u);
        m_tags.assign(static_cast<std::size_t>(m_slots), -1);
    }

    // Row y (0 .. height - 1) of the rectangle, `width` pixels, valid while
    // fewer than the cache's rows of other rows are asked for.
    const std::uint32_t *row(int y)
    {
        const int sy = m_top + y;
        const bool inside = !m_image.isNull() && sy >= 0 && sy < m_image.height() && m_x0 < m_x1;
        if (inside && m_kind == Packed32 && m_x0 == 0 && m_x1 == m_width)
            return reinterpret_cast<const std::uint32_t *>(m_image.constScanLine(sy)) + (m_left + m_x0);
        if (m_slots == 0)
            setCacheRows(2);
        const int slot = y % m_slots;
        std::uint32_t *out = m_cache.data() + static_cast<std::size_t>(slot) * m_width;
        if (m_tags[slot] == y)
            return out;
        m_tags[slot] = y;
        if (!inside) {
            std::fill(out, out + m_width, 0u);
            return out;
        }
        const uchar *line = m_image.constScanLine(sy);
        const int sx0 = m_left + m_x0;
        std::fill(out, out + m_x0, 0u);
        std::fill(out + m_x1, out + m_width, 0u);
        const int n = m_x1 - m_x0;
        std::uint32_t *dst = out + m_x0;
        switch (m_kind) {
        case Packed32:
            std::memcpy(dst, reinterpret_cast<const std::uint32_t *>(line) + sx0, sizeof(std::uint32_t) * n);
            break;
        case Rgb24: {
            // Bytes R G B (R of the next pixel): one 4-byte load in big-endian
            // order, shifted right by 8, is the packed pixel.
            const uchar *s = line + 3 * sx0;
            if (m_simd) {
                jpeg::simd::unpackRgb24(s, n, dst);
                break;
            }
            int x = 0;
            for (; x + 1 < n; ++x) {
                std::uint32_t w;
                std::memcpy(&w, s + 3 * x, 4);
                dst[x] = bigEndian32(w) >> 8;
            }
            for (; x < n; ++x)
                dst[x] = (std::uint32_t(s[3 * x]) << 16) | (std::uint32_t(s[3 * x + 1]) << 8) | s[3 * x + 2];
            break;
        }
        case Grey8: {
            const uchar *s = line + sx0;
            for (int x = 0; x < n; ++x)
                dst[x] = std::uint32_t(s[x]) * 0x010101u;
            break;
        }
        }
        return out;
    }

private:
    enum Kind { Packed32, Rgb24, Grey8 };
    Kind m_kind = Packed32;
    QImage m_image;
    int m_left = 0, m_top = 0, m_width = 0;
    bool m_simd = false;
    int m_x0 = 0, m_x1 = 0;
    int m_slots = 0;
    std::vector<std::uint32_t> m_cache; // m_slots rows
    std::vector<int> m_tags; // row held by each slot, -1 none
};

// Area-averaging weights of a resampling from n to m samples (m <= n):
// output i covers source [i * n / m, (i + 1) * n / m).
struct Taps {
    std::vector<int> first; // per output: first source index
    std::vector<int> count; // per output: number of taps
    std::vector<float> weight; // per output: taps, in order, at offset[i]
    std::vector<int> offset;

    Taps(int n, int m)
    {
        first.resize(m);
        count.resize(m);
        offset.resize(m);
        for (int i = 0; i < m; ++i) {
            const double a = double(i) * n / m;
            const double b = double(i + 1) * n / m;
            const int j0 = static_cast<int>(std::floor(a));
            const int j1 = std::min(n, static_cast<int>(std::ceil(b)));
            first[i] = j0;
            offset[i] = static_cast<int>(weight.size());
            int c = 0;
            for (int j = j0; j < j1; ++j) {
                const double overlap = std::min(b, double(j + 1)) - std::max(a, double(j));
                if (overlap <= 0)
                    continue;
                weight.push_back(static_cast<float>(overlap * m / n));
                ++c;
            }
            count[i] = c;
        }
    }
};

// Rows of a plane of cw x ch pixels: the source rectangle copied 1:1 when
// the sizes agree, else shrunk by area averaging (the halftone stretch) and
// rounded to 8 bits per channel.
class PlaneRows
{
public:
    PlaneRows(SourceReader &reader, int width, int height, int cw, int ch, bool simd)
        : m_reader(reader), m_cw(cw), m_simd(simd)
    {
        m_identity = (cw == width && ch == height);
        m_half = (!m_identity && width == 2 * cw && height == 2 * ch);
        if (!m_identity) {
            m_out.resize(static_cast<std::size_t>(cw));
            if (!m_half) {
                m_hTaps = std::make_unique<Taps>(width, cw);
                m_vTaps = std::make_unique<Taps>(height, ch);
                m_acc.resize(static_cast<std::size_t>(3) * cw);
                m_line.resize(static_cast<std::size_t>(3) * cw);
            }
        }
    }

    const std::uint32_t *row(int y)
    {
        if (m_identity)
            return m_reader.row(y);
        if (m_half)
            return halfRow(y);
        return averagedRow(y);
    }

private:
    const std::uint32_t *halfRow(int y)
    {
        // The reader keeps its recent rows valid.
        const std::uint32_t *a = m_reader.row(2 * y);
        const std::uint32_t *b = m_reader.row(2 * y + 1);
        std::uint32_t *out = m_out.data();
        if (m_simd) {
            jpeg::simd::halveRows(a, b, m_cw, out);
            return out;
        }
        for (int x = 0; x < m_cw; ++x) {
            const std::uint32_t p0 = a[2 * x], p1 = a[2 * x + 1], p2 = b[2 * x], p3 = b[2 * x + 1];
            const std::uint32_t r = ((p0 >> 16 & 255) + (p1 >> 16 & 255) + (p2 >> 16 & 255) + (p3 >> 16 & 255) + 2) >> 2;
            const std::uint32_t g = ((p0 >> 8 & 255) + (p1 >> 8 & 255) + (p2 >> 8 & 255) + (p3 >> 8 & 255) + 2) >> 2;
            const std::uint32_t bl = ((p0 & 255) + (p1 & 255) + (p2 & 255) + (p3 & 255) + 2) >> 2;
            out[x] = (r << 16) | (g << 8) | bl;
        }
        return out;
    }

    // Horizontal pass of source row j into m_line (planar R, G, B floats).
    void shrinkLine(int j)
    {
        const std::uint32_t *src = m_reader.row(j);
        float *r = m_line.data();
        float *g = r + m_cw;
        float *b = g + m_cw;
        const Taps &t = *m_hTaps;
        for (int x = 0; x < m_cw; ++x) {
            const std::uint32_t *p = src + t.first[x];
            const float *w = t.weight.data() + t.offset[x];
            float sr = 0, sg = 0, sb = 0;
            for (int k = 0; k < t.count[x]; ++k) {
                sr += w[k] * float(p[k] >> 16 & 255);
                sg += w[k] * float(p[k] >> 8 & 255);
                sb += w[k] * float(p[k] & 255);
            }
            r[x] = sr;
            g[x] = sg;
            b[x] = sb;
        }
    }

    const std::uint32_t *averagedRow(int y)
    {
        const Taps &t = *m_vTaps;
        std::fill(m_acc.begin(), m_acc.end(), 0.0f);
        const float *w = t.weight.data() + t.offset[y];
        for (int k = 0; k < t.count[y]; ++k) {
            shrinkLine(t.first[y] + k);
            const std::size_t n = m_acc.size();
            for (std::size_t i = 0; i < n; ++i)
                m_acc[i] += w[k] * m_line[i];
        }
        const float *r = m_acc.data();
        const float *g = r + m_cw;
        const float *b = g + m_cw;
        const auto to8 = [](float v) { return std::uint32_t(std::clamp(int(v + 0.5f), 0, 255)); };
        for (int x = 0; x < m_cw; ++x)
            m_out[x] = (to8(r[x]) << 16) | (to8(g[x]) << 8) | to8(b[x]);
        return m_out.data();
    }

    SourceReader &m_reader;
    int m_cw;
    bool m_simd = false;
    bool m_identity = false, m_half = false;
    std::unique_ptr<Taps> m_hTaps, m_vTaps;
    std::vector<std::uint32_t> m_out;
    std::vector<float> m_acc, m_line;
};

// Colour conversion of one plane row to the samples of component `id`
// (1 = Y, 2 = Cb, 3 = Cr, all level-shifted), the last sample repeated up to
// the padded width.
void convertRow(const std::uint32_t *px, int cw, int pw, int id, float *out)
{
    switch (id) {
    case 1:
        for (int x = 0; x < cw; ++x) {
            const std::uint32_t p = px[x];
            const float r = float(p >> 16 & 255), g = float(p >> 8 & 255), b = float(p & 255);
            out[x] = 0.299f * r + 0.587f * g + 0.114f * b - 128.0f;
        }
        break;
    case 2:
        for (int x = 0; x < cw; ++x) {
            const std::uint32_t p = px[x];
            const float r = float(p >> 16 & 255), g = float(p >> 8 & 255), b = float(p & 255);
            out[x] = -0.16874f * r - 0.33126f * g + 0.5f * b;
        }
        break;
    default:
        for (int x = 0; x < cw; ++x) {
            const std::uint32_t p = px[x];
            const float r = float(p >> 16 & 255), g = float(p >> 8 & 255), b = float(p & 255);
            out[x] = 0.5f * r - 0.41869f * g - 0.08131f * b;
        }
        break;
    }
    const float last = out[cw - 1];
    for (int x = cw; x < pw; ++x)
        out[x] = last;
}

// One-dimensional AAN forward DCT (the factorisation of IJG's jfdctflt.c)
// on 8 lanes at once: element k of lane i is d[k * 8 + i]. Each lane is
// independent, so the compiler runs the lanes in vector registers.
inline void aanPass(float *d)
{
    for (int i = 0; i < 8; ++i) {
        const float tmp0 = d[0 * 8 + i] + d[7 * 8 + i];
        const float tmp7 = d[0 * 8 + i] - d[7 * 8 + i];
        const float tmp1 = d[1 * 8 + i] + d[6 * 8 + i];
        const float tmp6 = d[1 * 8 + i] - d[6 * 8 + i];
        const float tmp2 = d[2 * 8 + i] + d[5 * 8 + i];
        const float tmp5 = d[2 * 8 + i] - d[5 * 8 + i];
        const float tmp3 = d[3 * 8 + i] + d[4 * 8 + i];
        const float tmp4 = d[3 * 8 + i] - d[4 * 8 + i];

        // Even part.
        float tmp10 = tmp0 + tmp3;
        const float tmp13 = tmp0 - tmp3;
        float tmp11 = tmp1 + tmp2;
        float tmp12 = tmp1 - tmp2;
        d[0 * 8 + i] = tmp10 + tmp11;
        d[4 * 8 + i] = tmp10 - tmp11;
        const float z1 = (tmp12 + tmp13) * 0.707106781f;
        d[2 * 8 + i] = tmp13 + z1;
        d[6 * 8 + i] = tmp13 - z1;

        // Odd part.
        tmp10 = tmp4 + tmp5;
        tmp11 = tmp5 + tmp6;
        tmp12 = tmp6 + tmp7;
        const float z5 = (tmp10 - tmp12) * 0.382683433f;
        const float z2 = 0.541196100f * tmp10 + z5;
        const float z4 = 1.306562965f * tmp12 + z5;
        const float z3 = tmp11 * 0.707106781f;
        const float z11 = tmp7 + z3;
        const float z13 = tmp7 - z3;
        d[5 * 8 + i] = z13 + z2;
        d[3 * 8 + i] = z13 - z2;
        d[1 * 8 + i] = z11 + z4;
        d[7 * 8 + i] = z11 - z4;
    }
}

// DCT of the 8x8 block at src (row stride `stride`), quantised with the
// multipliers (transposed order) into out (zigzag order); returns the mask
// of non-zero coefficients by zigzag index.
inline std::uint64_t transformBlock(const float *src, std::size_t stride, const float *mult, std::int16_t *out)
{
    alignas(32) float a[64];
    alignas(32) float t[64];
    for (int r = 0; r < 8; ++r)
        for (int x = 0; x < 8; ++x)
            a[r * 8 + x] = src[r * stride + x];
    aanPass(a); // columns: a[v * 8 + x]
    for (int v = 0; v < 8; ++v)
        for (int x = 0; x < 8; ++x)
            t[x * 8 + v] = a[v * 8 + x];
    aanPass(t); // rows: t[u * 8 + v]

    alignas(32) std::int32_t q[64];
    for (int i = 0; i < 64; ++i) {
        // Round to nearest, ties to even: adding 1.5 * 2^23 leaves the
        // integer in the low mantissa bits (|value| < 2^22 here).
        const float s = t[i] * mult[i] + 12582912.0f;
        std::int32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        q[i] = bits - 0x4B400000;
    }
    const std::uint8_t *zz = transposedToZigzag().data();
    for (int i = 0; i < 64; ++i)
        out[zz[i]] = static_cast<std::int16_t>(q[i]);
    // The mask from a table of bits, without variable shifts (vectorised).
    const std::uint64_t *bit = transposedBits().data();
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        mask |= bit[i] & (std::uint64_t(0) - std::uint64_t(q[i] != 0));
    return mask;
}

// ---------------------------------------------------------------- coding

inline int category(int v)
{
    const unsigned a = static_cast<unsigned>(v < 0 ? -v : v);
    return a == 0 ? 0 : 32 - std::countl_zero(a);
}

// Low `nbits` bits of v, of v - 1 when negative.
inline std::uint32_t extraBits(int v, int nbits)
{
    return static_cast<std::uint32_t>(v + (v >> 31)) & ((1u << nbits) - 1u);
}

// Writes the DC and the non-zero AC coefficients of a block (c in zigzag
// order, its non-zero mask by zigzag index) to out and adds its AC symbols
// to the counts; returns the end of what it wrote.
std::int16_t *packBlock(const std::int16_t *c, std::uint64_t nonzero, std::int16_t *out, std::uint32_t *ac)
{
    *out++ = c[0];
    std::uint64_t m = nonzero & ~std::uint64_t(1);
    int last = 0;
    while (m) {
        const int z = std::countr_zero(m);
        int run = z - last - 1;
        while (run >= 16) {
            ++ac[0xF0];
            run -= 16;
        }
        *out++ = c[z];
        ++ac[(run << 4) | category(c[z])];
        last = z;
        m &= m - 1;
    }
    if (last != 63)
        ++ac[0x00];
    return out;
}

// Bits into a 64-bit accumulator, flushed 32 at a time with 0xFF stuffing,
// into a growable byte buffer.
class BitWriter
{
public:
    explicit BitWriter(QByteArray &buffer, qsizetype pos)
        : m_buffer(buffer), m_pos(pos)
    {
        m_base = reinterpret_cast<unsigned char *>(m_buffer.data());
        m_size = m_buffer.size();
    }

    // At least `bytes` of room after the write position.
    inline void reserve(qsizetype bytes)
    {
        if (m_size - m_pos < bytes) {
            m_buffer.resize(std::max(m_size * 3 / 2, m_pos + bytes));
            m_base = reinterpret_cast<unsigned char *>(m_buffer.data());
            m_size = m_buffer.size();
        }
    }

    inline void put(std::uint32_t bits, int len)
    {
        m_acc = (m_acc << len) | bits;
        m_n += len;
        if (m_n >= 32) {
            m_n -= 32;
            emit32(static_cast<std::uint32_t>(m_acc >> m_n));
        }
    }

    // Completes the last byte with 1-bits and writes what is left.
    void flush()
    {
        const int pad = (8 - m_n % 8) % 8;
        if (pad)
            put((1u << pad) - 1u, pad);
        while (m_n >= 8) {
            m_n -= 8;
            emit8(static_cast<std::uint8_t>(m_acc >> m_n));
        }
        m_acc = 0;
    }

    qsizetype position() const { return m_pos; }

private:
    inline void emit8(std::uint8_t b)
    {
        unsigned char *p = m_base + m_pos;
        *p++ = b;
        ++m_pos;
        if (b == 0xFF) {
            *p = 0;
            ++m_pos;
        }
    }

    inline void emit32(std::uint32_t w)
    {
        // Any 0xFF byte in w? (the zero-byte test applied to ~w)
        const std::uint32_t n = ~w;
        if (((n - 0x01010101u) & ~n & 0x80808080u) == 0) {
            unsigned char *p = m_base + m_pos;
            p[0] = static_cast<unsigned char>(w >> 24);
            p[1] = static_cast<unsigned char>(w >> 16);
            p[2] = static_cast<unsigned char>(w >> 8);
            p[3] = static_cast<unsigned char>(w);
            m_pos += 4;
        } else {
            emit8(static_cast<std::uint8_t>(w >> 24));
            emit8(static_cast<std::uint8_t>(w >> 16));
            emit8(static_cast<std::uint8_t>(w >> 8));
            emit8(static_cast<std::uint8_t>(w));
        }
    }

    QByteArray &m_buffer;
    unsigned char *m_base = nullptr;
    qsizetype m_size = 0;
    qsizetype m_pos;
    std::uint64_t m_acc = 0;
    int m_n = 0;
};

// The largest number of bytes one block can take, stuffing included.
constexpr qsizetype kMaxBlockBytes = 64 * 27 / 8 * 2 + 16;

struct ScanPlan {
    std::vector<std::vector<int>> scans; // component indices per scan
};

ScanPlan planScans(const std::vector<JpegEncoder::Component> &layout)
{
    ScanPlan plan;
    std::vector<int> current;
    int sum = 0;
    for (int i = 0; i < static_cast<int>(layout.size()); ++i) {
        const int hv = layout[i].h * layout[i].v;
        if (!current.empty() && (sum + hv > 10 || current.size() == 3)) {
            plan.scans.push_back(current);
            current.clear();
            sum = 0;
        }
        current.push_back(i);
        sum += hv;
    }
    if (!current.empty())
        plan.scans.push_back(current);
    return plan;
}

void putByte(QByteArray &out, int b)
{
    out.append(static_cast<char>(b & 0xFF));
}

void putWord(QByteArray &out, int w)
{
    putByte(out, w >> 8);
    putByte(out, w);
}

} // namespace

// ---------------------------------------------------------------- JpegEncoder

const std::array<std::uint8_t, 64> &JpegEncoder::zigzagToNatural()
{
    static const std::array<std::uint8_t, 64> order = buildZigzag();
    return order;
}

QByteArray JpegEncoder::identification()
{
    return QByteArrayLiteral("JPEG Encoder Class\r\n"
                             "Written by the Tessarine developers\r\n"
                             "Tessarine reports: baseline ITU-T T.81 with Huffman tables fitted to each picture");
}

JpegEncoder::JpegEncoder()
{
    setSamplingFrequencies(2, 2, 1, 1, 1, 1);
    m_quality = 75;
    computeTables();
}

void JpegEncoder::setQuality(int quality)
{
    if (quality < 1 || quality > 100)
        return;
    const int old = m_quality;
    m_quality = quality;
    try {
        computeTables(); // assigns the tables only when all are good
    } catch (...) {
        m_quality = old;
        throw;
    }
}

void JpegEncoder::computeTables()
{
    long long scale;
    if (m_quality < 50) {
        // round(5000 / quality), ties to even.
        const long long num = 5000, den = m_quality;
        long long q = num / den;
        const long long r2 = 2 * (num % den);
        if (r2 > den || (r2 == den && (q & 1)))
            ++q;
        scale = q;
    } else {
        scale = 200 - 2 * m_quality;
    }
    const auto &zz = zigzagToNatural();
    std::array<std::array<std::uint16_t, 64>, 2> quant{};
    std::array<Multipliers, 2> mult{};
    for (int t = 0; t < 2; ++t) {
        const std::uint8_t *base = t == 0 ? kLuminanceNatural : kChrominanceNatural;
        for (int z = 0; z < 64; ++z) {
            int e = roundDiv100(static_cast<long long>(base[zz[z]]) * scale + 50);
            if (e <= 0)
                e = 1;
            if (e >= 256)
                e = 255;
            quant[t][z] = static_cast<std::uint16_t>(e);
        }
        for (int u = 0; u < 8; ++u) {
            for (int v = 0; v < 8; ++v) {
                const int z = naturalToZigzag()[v * 8 + u];
                const int e = quant[t][z];
                if (e <= 0 || e > 255)
                    fail(JpegMessage::BadQuantizationTable);
                mult[t].mult[u * 8 + v] = static_cast<float>(descale(u) * descale(v) / e);
            }
        }
    }
    m_quant = quant;
    m_mult = mult;
}

void JpegEncoder::setComment(const QString &comment)
{
    if (comment.size() > 65533)
        fail(JpegMessage::IllegalCommentLength);
    m_comment = comment;
}

void JpegEncoder::setSamplingFrequencies(int h1, int v1, int h2, int v2, int h3, int v3)
{
    const auto valid = [](int f) { return f >= 1 && f <= 4; };
    if (!valid(h1) || !valid(v1))
        fail(JpegMessage::InvalidSampling);
    std::vector<Component> layout;
    if (h2 != 0 || v2 != 0 || h3 != 0 || v3 != 0) {
        if (!valid(h2) || !valid(v2) || !valid(h3) || !valid(v3))
            fail(JpegMessage::InvalidSampling);
        layout = {{1, h1, v1, 0}, {2, h2, v2, 1}, {3, h3, v3, 1}};
    } else {
        layout = {{1, 1, 1, 0}};
    }
    m_layout = std::move(layout);
    m_hMax = m_vMax = 1;
    for (const Component &c : m_layout) {
        m_hMax = std::max(m_hMax, c.h);
        m_vMax = std::max(m_vMax, c.v);
    }
    // Coefficients sampled with other factors no longer fit the layout.
    m_sampled = false;
    m_planes.clear();
}

int JpegEncoder::samplePicture(const QImage &picture, int width, int height, int srcLeft, int srcTop)
{
    if (picture.isNull() || width < 1 || height < 1 || width > 65535 || height > 65535)
        return 1;
    std::vector<Plane> planes;
    try {
        planes.resize(m_layout.size());
        for (std::size_t i = 0; i < m_layout.size(); ++i) {
            Plane &p = planes[i];
            p.comp = m_layout[i];
            p.cw = static_cast<int>((static_cast<long long>(width) * p.comp.h + m_hMax - 1) / m_hMax);
            p.ch = static_cast<int>((static_cast<long long>(height) * p.comp.v + m_vMax - 1) / m_vMax);
            p.bw = (p.cw + 7) / 8;
            p.bh = (p.ch + 7) / 8;
            const std::size_t blocks = static_cast<std::size_t>(p.bw) * p.bh;
            // Every entry is written while sampling: no need to clear.
            p.nonzero.reset(new std::uint64_t[blocks]);
            p.start.reset(new std::size_t[blocks]);
        }
        samplePlanes(picture, srcLeft, srcTop, width, height, planes);
    } catch (const std::bad_alloc &) {
        return 1;
    }
    m_width = width;
    m_height = height;
    m_planes = std::move(planes);
    m_pictureQuant = m_quant;
    m_pictureHMax = m_hMax;
    m_pictureVMax = m_vMax;
    m_sampled = true;
    return 0;
}

void JpegEncoder::samplePlanes(const QImage &picture, int srcLeft, int srcTop, int width, int height,
                         std::vector<Plane> &planes) const
{
    // Components of the same size in a row share their plane (a group).
    struct Group {
        std::size_t first, last; // planes [first, last)
        std::unique_ptr<PlaneRows> rows;
        std::vector<std::vector<float>> strips; // per plane: 8 rows of the padded width
    };
    const bool simd = m_vectorised && jpeg::simd::available();
    SourceReader reader(picture, srcLeft, srcTop, width, height, simd);
    // Two bands of MCU rows and some: rows shared by planes stay converted.
    reader.setCacheRows(16 * m_vMax + 8);
    std::vector<Group> groups;
    for (std::size_t i = 0; i < planes.size();) {
        std::size_t j = i + 1;
        while (j < planes.size() && planes[j].cw == planes[i].cw && planes[j].ch == planes[i].ch)
            ++j;
        Group g{i, j, std::make_unique<PlaneRows>(reader, width, height, planes[i].cw, planes[i].ch, simd), {}};
        g.strips.assign(j - i, std::vector<float>(static_cast<std::size_t>(8) * planes[i].bw * 8));
        groups.push_back(std::move(g));
        i = j;
    }

    // Band by band (one MCU row of the picture each), every group codes the
    // block rows that lie in the band, so the band's source rows are read
    // while they are in the cache.
    const int mcuRows = (height + 8 * m_vMax - 1) / (8 * m_vMax);
    // A row of blocks as the transform leaves them, before packing.
    int widest = 0;
    for (const Plane &p : planes)
        widest = std::max(widest, p.bw);
    std::vector<std::int16_t> blockRow(static_cast<std::size_t>(widest) * 64);
    // Values in each plane's store; a start of a few per block, as pages of
    // print mostly are.
    std::vector<std::size_t> used(planes.size(), 0);
    for (Plane &p : planes)
        p.values.resize(static_cast<std::size_t>(p.bw) * p.bh * 4 + 64);
    for (int band = 0; band < mcuRows; ++band) {
        for (Group &g : groups) {
            Plane &head = planes[g.first];
            const int cw = head.cw, ch = head.ch, pw = head.bw * 8;
            const int v = head.comp.v;
            const int brEnd = std::min(head.bh, (band + 1) * v);
            for (int br = band * v; br < brEnd; ++br) {
                int previous = -1;
                for (int r = 0; r < 8; ++r) {
                    const int y = std::min(br * 8 + r, ch - 1);
                    if (y == previous) {
                        for (auto &strip : g.strips)
                            std::memcpy(strip.data() + r * pw, strip.data() + (r - 1) * pw, sizeof(float) * pw);
                        continue;
                    }
                    const std::uint32_t *px = g.rows->row(y);
                    for (std::size_t k = g.first; k < g.last; ++k) {
                        float *out = g.strips[k - g.first].data() + r * pw;
                        if (simd)
                            jpeg::simd::convertRow(px, cw, pw, planes[k].comp.id, out);
                        else
                            convertRow(px, cw, pw, planes[k].comp.id, out);
                    }
                    previous = y;
                }
                for (std::size_t k = g.first; k < g.last; ++k) {
                    Plane &p = planes[k];
                    const float *mult = m_mult[p.comp.table].mult.data();
                    const float *strip = g.strips[k - g.first].data();
                    const std::size_t first = static_cast<std::size_t>(br) * p.bw;
                    std::int16_t *coef = blockRow.data();
                    std::uint64_t *nonzero = p.nonzero.get() + first;
                    if (simd) {
                        for (int bx = 0; bx < p.bw; ++bx)
                            nonzero[bx] = jpeg::simd::transformBlock(strip + bx * 8, pw, mult, coef + bx * 64);
                    } else {
                        for (int bx = 0; bx < p.bw; ++bx)
                            nonzero[bx] = transformBlock(strip + bx * 8, pw, mult, coef + bx * 64);
                    }
                    // Packed and counted now, while the blocks are in the
                    // cache.
                    for (int bx = 0; bx < p.bw; ++bx) {
                        // Room for a whole block; the store grows by half.
                        std::size_t &n = used[k];
                        if (p.values.size() - n < 64)
                            p.values.resize(std::max<std::size_t>(n + 64, p.values.size() * 3 / 2));
                        p.start[first + bx] = n;
                        n = packBlock(coef + bx * 64, nonzero[bx], p.values.data() + n, p.acFreq.data()) - p.values.data();
                    }
                }
            }
        }
    }
    for (std::size_t k = 0; k < planes.size(); ++k)
        planes[k].values.resize(used[k]);
}

std::vector<std::int16_t> JpegEncoder::coefficients(int component) const
{
    const Plane &p = m_planes.at(component);
    const std::size_t blocks = static_cast<std::size_t>(p.bw) * p.bh;
    std::vector<std::int16_t> out(blocks * 64, 0);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::int16_t *v = p.values.data() + p.start[b];
        std::int16_t *c = out.data() + b * 64;
        c[0] = *v;
        for (std::uint64_t m = p.nonzero[b] & ~std::uint64_t(1); m; m &= m - 1)
            c[std::countr_zero(m)] = *++v;
    }
    return out;
}

QByteArray JpegEncoder::encode() const
{
    if (!m_sampled)
        fail(JpegMessage::NothingSampled);

    const int ncomp = static_cast<int>(m_planes.size());
    std::vector<Component> layout;
    for (const Plane &p : m_planes)
        layout.push_back(p.comp);
    const ScanPlan plan = planScans(layout);
    const int mcuCols = (m_width + 8 * m_pictureHMax - 1) / (8 * m_pictureHMax);
    const int mcuRows = (m_height + 8 * m_pictureVMax - 1) / (8 * m_pictureVMax);

    // Walks one scan: real(k, plane, block index) and padding(k, plane).
    const auto walk = [&](const std::vector<int> &scan, auto &&real, auto &&padding) {
        if (scan.size() == 1) {
            const Plane &p = m_planes[scan[0]];
            const std::size_t blocks = static_cast<std::size_t>(p.bw) * p.bh;
            for (std::size_t b = 0; b < blocks; ++b)
                real(0, p, b);
            return;
        }
        for (int my = 0; my < mcuRows; ++my) {
            for (int mx = 0; mx < mcuCols; ++mx) {
                for (std::size_t k = 0; k < scan.size(); ++k) {
                    const Plane &p = m_planes[scan[k]];
                    for (int by = 0; by < p.comp.v; ++by) {
                        const int row = my * p.comp.v + by;
                        for (int bx = 0; bx < p.comp.h; ++bx) {
                            const int col = mx * p.comp.h + bx;
                            if (row < p.bh && col < p.bw)
                                real(static_cast<int>(k), p, static_cast<std::size_t>(row) * p.bw + col);
                            else
                                padding(static_cast<int>(k), p);
                        }
                    }
                }
            }
        }
    };

    // Symbol statistics for the fitted Huffman tables, padding blocks' EOBs
    // included. The real blocks' AC symbols were counted while sampling;
    // the DC differences depend on the scan's order.
    std::array<std::array<std::uint32_t, 256>, 2> dcFreq{}, acFreq{};
    for (const Plane &p : m_planes) {
        for (int s = 0; s < 256; ++s)
            acFreq[p.comp.table][s] += p.acFreq[s];
    }
    for (const auto &scan : plan.scans) {
        int pred[3] = {0, 0, 0};
        walk(
            scan,
            [&](int k, const Plane &p, std::size_t b) {
                const int dc = p.values[p.start[b]];
                ++dcFreq[p.comp.table][category(dc - pred[k])];
                pred[k] = dc;
            },
            [&](int, const Plane &p) {
                ++dcFreq[p.comp.table][0];
                ++acFreq[p.comp.table][0x00];
            });
    }

    // Tables in use: 0, and 1 for three components.
    const int ntables = ncomp == 3 ? 2 : 1;
    std::array<HuffmanTable, 2> dcTable, acTable;
    double estimateBits = 0;
    for (int t = 0; t < ntables; ++t) {
        dcTable[t] = jpeg::buildOptimalTable(dcFreq[t], true);
        for (int s = 0; s < 256; ++s)
            estimateBits += double(dcFreq[t][s]) * (dcTable[t].length[s] + s);
    }
    for (int t = 0; t < ntables; ++t) {
        acTable[t] = jpeg::buildOptimalTable(acFreq[t], false);
        for (int s = 0; s < 256; ++s)
            estimateBits += double(acFreq[t][s]) * (acTable[t].length[s] + (s & 15));
    }
    const double estimate = std::ceil(estimateBits / 8);

    QByteArray out;
    out.reserve(static_cast<qsizetype>(std::llround(1.3 * estimate + 1000 + m_comment.size())));

    // SOI, APP0 JFIF.
    putWord(out, 0xFFD8);
    putWord(out, 0xFFE0);
    putWord(out, 16);
    out.append("JFIF", 4);
    putByte(out, 0);
    putByte(out, 1);
    putByte(out, 1);
    putByte(out, 0);
    putWord(out, 1);
    putWord(out, 1);
    putByte(out, 0);
    putByte(out, 0);

    // COM: the user's comment, then the identification.
    if (!m_comment.isEmpty()) {
        putWord(out, 0xFFFE);
        putWord(out, static_cast<int>(m_comment.size()) + 2);
        out.append(m_comment.toLatin1());
    }
    const QByteArray ident = identification();
    putWord(out, 0xFFFE);
    putWord(out, static_cast<int>(ident.size()) + 2);
    out.append(ident);

    // DQT.
    for (int t = 0; t < ntables; ++t) {
        for (std::uint16_t e : m_pictureQuant[t]) {
            if (e >= 256)
                fail(JpegMessage::IllegalPrecision);
        }
        putWord(out, 0xFFDB);
        putWord(out, 67);
        putByte(out, t);
        for (std::uint16_t e : m_pictureQuant[t])
            putByte(out, e);
    }

    // SOF0.
    putWord(out, 0xFFC0);
    putWord(out, 8 + 3 * ncomp);
    putByte(out, 8);
    putWord(out, m_height);
    putWord(out, m_width);
    putByte(out, ncomp);
    for (const Plane &p : m_planes) {
        putByte(out, p.comp.id);
        putByte(out, p.comp.h * 16 + p.comp.v);
        putByte(out, p.comp.table);
    }

    // DHT: DC 0, AC 0, DC 1, AC 1.
    for (int t = 0; t < ntables; ++t) {
        for (int cls = 0; cls < 2; ++cls) {
            const HuffmanTable &h = cls == 0 ? dcTable[t] : acTable[t];
            putWord(out, 0xFFC4);
            putWord(out, 2 + 1 + 16 + static_cast<int>(h.values.size()));
            putByte(out, cls * 16 + t);
            for (std::uint8_t n : h.bits)
                putByte(out, n);
            out.append(reinterpret_cast<const char *>(h.values.data()), static_cast<qsizetype>(h.values.size()));
        }
    }

    // Scans.
    qsizetype pos = out.size();
    out.resize(std::max<qsizetype>(out.capacity(), pos + 4096));
    for (const auto &scan : plan.scans) {
        QByteArray sos;
        putWord(sos, 0xFFDA);
        putWord(sos, 6 + 2 * static_cast<int>(scan.size()));
        putByte(sos, static_cast<int>(scan.size()));
        for (int c : scan) {
            const int t = m_planes[c].comp.table;
            putByte(sos, m_planes[c].comp.id);
            putByte(sos, t * 16 + t);
        }
        putByte(sos, 0x00);
        putByte(sos, 0x3F);
        putByte(sos, 0x00);
        if (out.size() - pos < sos.size() + 16)
            out.resize(pos + sos.size() + 4096);
        std::memcpy(out.data() + pos, sos.constData(), static_cast<std::size_t>(sos.size()));
        pos += sos.size();

        BitWriter bw(out, pos);
        int pred[3] = {0, 0, 0};
        walk(
            scan,
            [&](int k, const Plane &p, std::size_t b) {
                bw.reserve(kMaxBlockBytes);
                const std::int16_t *c = p.values.data() + p.start[b];
                const HuffmanTable &dc = dcTable[p.comp.table];
                const HuffmanTable &ac = acTable[p.comp.table];
                const int diff = *c - pred[k];
                pred[k] = *c;
                int nbits = category(diff);
                bw.put((std::uint32_t(dc.code[nbits]) << nbits) | extraBits(diff, nbits), dc.length[nbits] + nbits);
                std::uint64_t m = p.nonzero[b] & ~std::uint64_t(1);
                int last = 0;
                while (m) {
                    const int z = std::countr_zero(m);
                    int run = z - last - 1;
                    while (run >= 16) {
                        bw.put(ac.code[0xF0], ac.length[0xF0]);
                        run -= 16;
                    }
                    const int v = *++c;
                    nbits = category(v);
                    const int sym = (run << 4) | nbits;
                    bw.put((std::uint32_t(ac.code[sym]) << nbits) | extraBits(v, nbits), ac.length[sym] + nbits);
                    last = z;
                    m &= m - 1;
                }
                if (last != 63)
                    bw.put(ac.code[0], ac.length[0]);
            },
            [&](int, const Plane &p) {
                bw.reserve(kMaxBlockBytes);
                const HuffmanTable &dc = dcTable[p.comp.table];
                const HuffmanTable &ac = acTable[p.comp.table];
                bw.put(dc.code[0], dc.length[0]);
                bw.put(ac.code[0], ac.length[0]);
            });
        bw.reserve(kMaxBlockBytes);
        bw.flush();
        pos = bw.position();
    }
    if (out.size() - pos < 2)
        out.resize(pos + 2);
    out[pos++] = char(0xFF);
    out[pos++] = char(0xD9);
    out.resize(pos);
    return out;
}

int JpegEncoder::saveFile(const QString &filename) const
{
    if (filename.isEmpty())
        return 1;
    const auto exists = [&] {
        const QFileInfo info(filename);
        return info.exists() || info.isSymLink();
    };
    if (exists())
        return 2;
    const QByteArray data = encode();
    QFile file(filename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (exists())
            return 2;
        throw JpegError(QStringLiteral("Can't create %1: %2").arg(filename, file.errorString()), 2);
    }
    if (file.write(data) != data.size() || !file.flush()) {
        const QString why = file.errorString();
        file.close();
        file.remove();
        throw JpegError(QStringLiteral("Can't write %1: %2").arg(filename, why), 2);
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.remove();
        throw JpegError(QStringLiteral("Can't write %1: %2").arg(filename, why), 2);
    }
    return 0;
}

} // namespace tess
