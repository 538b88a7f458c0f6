// Tests of the JPEG encoder JpegEncoder: tables, layouts, markers, odd
// sizes, errors and return values, and decoding of every output by djpeg
// (libjpeg-turbo) without a warning. Where the coefficients of both encoders
// are exact (flat grey blocks), the Huffman tables and the coded data must
// equal those of libjpeg-turbo's cjpeg -optimize byte for byte.

#include "core/reports/jpeg/JpegHuffman.h"
#include "core/reports/jpeg/JpegEncoder.h"
#include "core/reports/jpeg/JpegSimd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <queue>
#include <random>

using tess::JpegEncoder;
using tess::JpegError;

namespace {

// ------------------------------------------------------------ helpers

struct Segment {
    // Second byte of the marker, e.g. 0xD8 for SOI or 0xDA for SOS. SOI and EOI have no length
    // field, so both keep an empty payload.
    int marker = 0;
    QByteArray payload; // without the length bytes
    QByteArray data; // entropy-coded data after an SOS
};

// Splits a JPEG file into its segments; fails the test on a malformed file.
QList<Segment> parseJpeg(const QByteArray &file, bool *ok)
{
    // Walks the file marker by marker. It returns the segments read so far even on failure. *ok
    // becomes true only when an EOI ends exactly at the last byte, so trailing bytes, a truncated
    // length or a byte other than 0xFF where a marker should start all leave it false.
    QList<Segment> out;
    *ok = false;
    // QByteArray::at yields a char, which may be signed, so bytes are widened through unsigned
    // char before any comparison with 0xFF.
    const auto u8 = [&](qsizetype i) { return static_cast<unsigned char>(file.at(i)); };
    // The four bytes are SOI plus at least one more marker; anything shorter, or a file not
    // opening with FF D8, is rejected at once.
    if (file.size() < 4 || u8(0) != 0xFF || u8(1) != 0xD8)
        return out;
    out.append({0xD8, {}, {}});
    qsizetype i = 2;
    // A marker takes two bytes, so the loop stops when fewer than two remain; running out this way
    // leaves *ok false.
    while (i + 1 < file.size()) {
        // No fill bytes are accepted between segments: any byte other than 0xFF at a segment start
        // ends the parse as malformed.
        if (u8(i) != 0xFF)
            return out;
        const int marker = u8(i + 1);
        // EOI carries no length, so it is handled before the length read; bytes after it make *ok
        // false.
        if (marker == 0xD9) {
            out.append({0xD9, {}, {}});
            *ok = (i + 2 == file.size());
            return out;
        }
        // The two big-endian length bytes must both lie inside the file.
        if (i + 3 >= file.size())
            return out;
        // The length counts its own two bytes but not the marker, so a length of 16 means 14
        // payload bytes and the next marker starts 18 bytes on.
        const int len = u8(i + 2) << 8 | u8(i + 3);
        // A length below 2 cannot even hold itself, and one running past the end means a truncated
        // segment.
        if (len < 2 || i + 2 + len > file.size())
            return out;
        Segment s{marker, file.mid(i + 4, len - 2), {}};
        i += 2 + len;
        // After an SOS header the entropy-coded data has no length. It runs until a 0xFF followed
        // by a non-zero byte. A stuffed FF 00 pair is stepped over as two bytes so it never ends
        // the data. For example, 12 FF 00 34 FF D9 yields data 12 FF 00 34 and the loop resumes at
        // FF D9.
        if (marker == 0xDA) {
            const qsizetype start = i;
            while (i + 1 < file.size() && !(u8(i) == 0xFF && u8(i + 1) != 0x00))
                i += (u8(i) == 0xFF) ? 2 : 1;
            s.data = file.mid(start, i - start);
        }
        out.append(s);
    }
    return out;
}

// Marker codes in file order, the form compared against expected layouts.
QList<int> markers(const QList<Segment> &segs)
{
    QList<int> m;
    for (const Segment &s : segs)
        m.append(s.marker);
    return m;
}

// Annex K base tables in natural (row-major) order: luminance here, chrominance in kChr.
// expectedTable scales them, and the 50-quality case checks the encoder against the luminance
// entries directly.
constexpr int kLum[64] = {
    16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57,
    69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
};
constexpr int kChr[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};
// T.81 Figure A.6: natural index of each zigzag index.
constexpr int kZigzag[64] = {
    0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// The quantisation table for a quality (the Annex K table scaled), natural
// order, computed here on its own (double precision, the platform's
// ties-to-even rounding).
std::array<int, 64> expectedTable(int quality, int table)
{
    // Quality below 50 gives a scale of 5000/q rounded, otherwise 200 - 2q. For example q = 10
    // gives 500, q = 75 gives 50, q = 90 gives 20 and q = 100 gives 0.
    const double scale = quality < 50 ? std::nearbyint(5000.0 / quality) : 200.0 - 2 * quality;
    std::array<int, 64> t{};
    for (int i = 0; i < 64; ++i) {
        const int base = table == 0 ? kLum[i] : kChr[i];
        // The + 50 then / 100 rounds base × scale / 100 half up before nearbyint rounds ties to
        // even. At q = 75, base 16 gives 8.5 and becomes 8, base 14 gives 7.5 and becomes 8, and
        // base 12 gives 6.5 and becomes 6.
        int e = static_cast<int>(std::nearbyint((base * scale + 50) / 100.0));
        // The clamp keeps entries in one byte and above zero. At q = 100 every entry computes
        // round(0.5) = 0 and is raised to 1. At q = 1, base 99 gives 4950.5 and is cut to 255.
        t[i] = std::clamp(e, 1, 255);
    }
    return t;
}

// The cell grid is anchored at the top-left, so cells on the right and bottom edges may be
// partial. Each cell draws one level from 0 to 255 from the seeded generator, so a seed always
// yields the same picture.
QImage flatBlocks(int w, int h, int cell, unsigned seed)
{
    // Grey cells of cell x cell pixels, random levels.
    std::mt19937 rng(seed);
    QImage img(w, h, QImage::Format_RGB32);
    // Ceiling division counts partial cells, e.g. w = 17 with cell 8 gives 3 columns.
    const int cols = (w + cell - 1) / cell, rows = (h + cell - 1) / cell;
    std::vector<int> level(static_cast<std::size_t>(cols) * rows);
    for (int &l : level)
        l = int(rng() % 256);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int g = level[(y / cell) * cols + x / cell];
            img.setPixel(x, y, qRgb(g, g, g));
        }
    return img;
}

// Each pixel takes three draws from a generator seeded per picture, so a seed always rebuilds the
// same picture and no block is flat.
QImage noise(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(int(rng() % 256), int(rng() % 256), int(rng() % 256)));
    return img;
}

// Red ramps from 0 to 255 across, green from 0 to 255 down, and blue is (x + y) mod 256. max(1, w
// - 1) keeps a width or height of 1 from dividing by zero.
QImage gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 255) / std::max(1, w - 1), (y * 255) / std::max(1, h - 1), (x + y) % 256));
    return img;
}

// Slow sinusoids give red and green values of about 28 to 228 and blue of about 68 to 188, so the
// picture has little high-frequency energy and the fixed PSNR floors in oddSizes are reachable at
// every size.
QImage smooth(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(int(128 + 100 * std::sin(x / 15.0)), int(128 + 100 * std::cos(y / 11.0)),
                                    int(128 + 60 * std::sin((x + y) / 19.0))));
    return img;
}

// A print-preview page: title, grid, labels, coloured bars.
QImage chartPage(int w, int h)
{
    // The page starts white. Then come a title, day columns with every sixth and seventh column
    // shaded, row lines with labels, one filled bar per row and a frame. Text and antialiased
    // edges give the sharp detail a printed chart has.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(h / 30);
    p.setFont(f);
    p.drawText(QRect(w / 30, h / 40, w, h / 12), Qt::AlignLeft, QStringLiteral("Gantt chart: Tessarine test project"));
    f.setPixelSize(h / 70);
    p.setFont(f);
    const int left = w / 30, top = h / 8, labelW = w / 5, right = w - w / 30, bottom = h - h / 20;
    const int rows = 24, days = 40;
    const double rowH = double(bottom - top) / rows, dayW = double(right - left - labelW) / days;
    // A fixed seed makes the bar positions the same on every run, so the PSNR floors refer to one
    // picture.
    std::mt19937 rng(4);
    const QColor colours[] = {QColor(70, 130, 180), QColor(220, 120, 40), QColor(60, 160, 80), QColor(170, 60, 160)};
    // d runs to days inclusive so the closing vertical line is drawn; the shading skips d == days
    // because no column lies to its right.
    for (int d = 0; d <= days; ++d) {
        const double x = left + labelW + d * dayW;
        if (d % 7 >= 5 && d < days)
            p.fillRect(QRectF(x, top, dayW, bottom - top), QColor(235, 235, 245));
        p.setPen(QColor(190, 190, 190));
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    for (int r = 0; r < rows; ++r) {
        const double y = top + r * rowH;
        p.setPen(QColor(200, 200, 200));
        p.drawLine(QPointF(left, y), QPointF(right, y));
        p.setPen(Qt::black);
        p.drawText(QRectF(left + 4, y, labelW - 8, rowH), Qt::AlignVCenter, QStringLiteral("%1. Task %2").arg(r + 1).arg(r * 13 % 71));
        // Each bar starts on day 0 to 29 and lasts 2 to 10 days, so it always ends inside the
        // 40-day grid.
        const int start = int(rng() % 30), len = 2 + int(rng() % 9);
        p.setBrush(colours[r % 4]);
        p.drawRect(QRectF(left + labelW + start * dayW, y + rowH * 0.2, len * dayW, rowH * 0.6));
    }
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(left, top, right - left, bottom - top));
    return img;
}

// Writes a binary PPM (or PGM for a grey picture).
bool writePnm(const QString &path, const QImage &img, bool grey)
{
    // The header is P5 or P6, the size and a maximum of 255, then raw bytes row by row. It returns
    // false only when the file can't be opened for writing.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral("P%1\n%2 %3\n255\n").arg(grey ? 5 : 6).arg(img.width()).arg(img.height()).toLatin1());
    for (int y = 0; y < img.height(); ++y) {
        QByteArray row;
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // For a grey file only the red channel is written, which equals the grey level for the
            // pictures built from qRgb(g, g, g).
            if (grey) {
                row.append(char(qRed(c)));
            } else {
                row.append(char(qRed(c)));
                row.append(char(qGreen(c)));
                row.append(char(qBlue(c)));
            }
        }
        f.write(row);
    }
    return true;
}

// ok is true only when djpeg exited with code 0, wrote nothing to stderr, and gave exactly width ×
// height × channels pixel bytes.
struct Decoded {
    bool ok = false;
    QString error; // djpeg's stderr or the failure
    int width = 0, height = 0, channels = 0;
    QByteArray pixels;
};

Decoded djpeg(const QString &jpegPath)
{
    // djpeg counts as failed on a crash, a non-zero exit or any stderr text, so even a warning
    // from the decoder fails the calling test.
    Decoded d;
    QProcess p;
    p.start(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), jpegPath});
    // A 60-second limit, so a hanging decoder can't block the whole run.
    if (!p.waitForFinished(60000)) {
        d.error = QStringLiteral("djpeg did not finish");
        return d;
    }
    const QByteArray err = p.readAllStandardError();
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !err.isEmpty()) {
        d.error = QStringLiteral("djpeg exit %1: %2").arg(p.exitCode()).arg(QString::fromLocal8Bit(err));
        return d;
    }
    // "P6\n%d %d\n255\n" or "P5 ..."
    int pos = 0, field = 0;
    int values[3] = {0, 0, 0};
    if (out.size() < 2 || out[0] != 'P' || (out[1] != '5' && out[1] != '6')) {
        d.error = QStringLiteral("djpeg wrote no PNM");
        return d;
    }
    // P6 means RGB and P5 grey; no other type is accepted.
    d.channels = out[1] == '6' ? 3 : 1;
    pos = 2;
    while (field < 3 && pos < out.size()) {
        while (pos < out.size() && std::isspace(static_cast<unsigned char>(out[pos])))
            ++pos;
        int v = 0;
        while (pos < out.size() && std::isdigit(static_cast<unsigned char>(out[pos])))
            v = v * 10 + (out[pos++] - '0');
        values[field++] = v;
    }
    // Exactly one whitespace byte separates the maximum value from the pixel data, so one byte is
    // skipped rather than a run.
    ++pos;
    d.width = values[0];
    d.height = values[1];
    d.pixels = out.mid(pos);
    // For a 37 x 29 RGB decode, exactly 37 × 29 × 3 = 3219 bytes must follow the header; anything
    // else is reported as short.
    d.ok = d.pixels.size() == qsizetype(d.width) * d.height * d.channels;
    if (!d.ok)
        d.error = QStringLiteral("short PNM from djpeg");
    return d;
}

// Squared errors are summed over the decoded size. RGB decodes compare per channel. Grey decodes
// compare with the original's luma, weighted 0.299, 0.587 and 0.114 and rounded. The result is
// 10·log10(255² / MSE); an MSE of 6.5 gives about 40.0 dB.
double psnr(const QImage &original, const Decoded &d)
{
    double sum = 0;
    qint64 n = 0;
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            const QRgb c = original.pixel(x, y);
            const unsigned char *p = reinterpret_cast<const unsigned char *>(d.pixels.constData())
                + (qsizetype(y) * d.width + x) * d.channels;
            if (d.channels == 3) {
                const int e[3] = {qRed(c) - p[0], qGreen(c) - p[1], qBlue(c) - p[2]};
                for (int k = 0; k < 3; ++k)
                    sum += e[k] * e[k];
                n += 3;
            } else {
                const int luma = int(std::lround(0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)));
                const int e = luma - p[0];
                sum += e * e;
                ++n;
            }
        }
    }
    // A perfect match would divide by zero, so 99 serves as the exact-match value that the
    // lossless tests compare against.
    if (sum == 0)
        return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (sum / n));
}

struct RunResult {
    int exitCode = -1;
    QByteArray out, err;
};

// Runs a program to completion within two minutes. The exit code stays -1 on a timeout or a crash,
// so tests comparing it with 0, 1, 2, 3 or 4 fail in those cases.
RunResult run(const QString &program, const QStringList &args)
{
    RunResult r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArray readFile(const QString &path)
{
    // An unreadable file reads as an empty array, which then fails parseJpeg or the byte
    // comparison.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Components (identifiers) of each scan of a file.
QList<QList<int>> scanComponents(const QList<Segment> &segs)
{
    QList<QList<int>> scans;
    for (const Segment &s : segs) {
        if (s.marker != 0xDA)
            continue;
        QList<int> ids;
        // SOS payload byte 0 is the component count, followed by one (identifier, table selector)
        // pair per component, so identifiers sit at odd offsets 1, 3, 5 and so on.
        const int n = static_cast<unsigned char>(s.payload[0]);
        for (int i = 0; i < n; ++i)
            ids.append(static_cast<unsigned char>(s.payload[1 + 2 * i]));
        scans.append(ids);
    }
    return scans;
}

// Reference Huffman cost (sum of frequency x depth) and depth by the
// textbook priority-queue construction.
std::pair<std::uint64_t, int> huffmanCost(const std::vector<std::uint64_t> &freq)
{
    using Node = std::pair<std::uint64_t, int>; // weight, depth of the subtree
    // The queue is a min-heap on weight. Each merge of the two lightest nodes adds their weight
    // once per level, so the summed merge weights equal the sum of frequency × depth. Zero
    // frequencies are left out. For {3, 1, 1} the merges cost 2 then 5, a total of 7, with depth
    // 2.
    std::priority_queue<Node, std::vector<Node>, std::greater<>> q;
    for (auto f : freq)
        if (f)
            q.push({f, 0});
    std::uint64_t cost = 0;
    int depth = 0;
    while (q.size() > 1) {
        auto a = q.top();
        q.pop();
        auto b = q.top();
        q.pop();
        cost += a.first + b.first;
        // Depth is tracked per subtree so the deepest leaf of the final tree is known; the caller
        // compares only when it fits in 16 bits.
        depth = std::max({depth, a.second + 1, b.second + 1});
        q.push({a.first + b.first, std::max(a.second, b.second) + 1});
    }
    return {cost, depth};
}

} // namespace

// All test functions share one temporary folder and the path to the command-line encoder. Files
// are named per test and removed before saving, because saveFile refuses an existing file.
class TestCJpeg : public QObject
{
    Q_OBJECT

    QString m_tool;
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Saves, decodes with djpeg and checks the decoding is clean.
    Decoded saveAndDecode(const JpegEncoder &jpeg, const QString &name)
    {
        // The old file must go first: saveFile returns 2 instead of overwriting, and that non-zero
        // code would surface as a SaveFile error here.
        const QString file = path(name);
        QFile::remove(file);
        const int rc = jpeg.saveFile(file);
        if (rc != 0)
            return Decoded{false, QStringLiteral("SaveFile returned %1").arg(rc), 0, 0, 0, {}};
        return djpeg(file);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // With the build-directory variable unset, the path starts at the root. The tests that
        // need the tool then skip because the file isn't there, rather than fail.
        const QByteArray build = qgetenv("TESSARINE_BUILD_DIR");
        m_tool = QString::fromLocal8Bit(build) + QStringLiteral("/bench/jpeg/jpeg-encode");
        // A skip in initTestCase skips every test function, since almost all of them check their
        // output with djpeg.
        if (QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty())
            QSKIP("djpeg (libjpeg-turbo-progs) is not installed");
    }

    // ------------------------------------------------------------ tables

    void construction()
    {
        // The default is quality 75 with three components. Y is sampled 2 x 2 and both chroma
        // components 1 x 1, and chroma uses quantisation table 1. hMax and vMax are the largest
        // factors, which fix the MCU size of 16 x 16.
        JpegEncoder j;
        QCOMPARE(j.quality(), 75);
        QVERIFY(j.comment().isEmpty());
        QCOMPARE(j.components().size(), size_t(3));
        QCOMPARE(j.components()[0].h, 2);
        QCOMPARE(j.components()[0].v, 2);
        QCOMPARE(j.components()[1].h, 1);
        QCOMPARE(j.components()[2].table, 1);
        QCOMPARE(j.hMax(), 2);
        QCOMPARE(j.vMax(), 2);
        QVERIFY(!j.hasPicture());
        // The encoder's zigzag map must equal T.81's; every table and coefficient check below
        // indexes through it.
        for (int z = 0; z < 64; ++z)
            QCOMPARE(int(JpegEncoder::zigzagToNatural()[z]), kZigzag[z]);
    }

    void qualityTables()
    {
        JpegEncoder j;
        // quantizationTable returns entries in zigzag order, so each is compared with the
        // natural-order expectation at kZigzag[z]. That covers all 100 qualities and both tables.
        for (int q = 1; q <= 100; ++q) {
            j.setQuality(q);
            QCOMPARE(j.quality(), q);
            for (int t = 0; t < 2; ++t) {
                const auto expected = expectedTable(q, t);
                for (int z = 0; z < 64; ++z)
                    QCOMPARE(int(j.quantizationTable(t)[z]), expected[kZigzag[z]]);
            }
        }
    }

    void qualityEdgeCases()
    {
        JpegEncoder j;
        // Finds the zigzag position holding a natural index. Since kZigzag is a permutation of 0
        // to 63, -1 is never returned for indices in range.
        const auto at = [&](int table, int natural) {
            for (int z = 0; z < 64; ++z)
                if (kZigzag[z] == natural)
                    return int(j.quantizationTable(table)[z]);
            return -1;
        };
        // 75: luminance 16, 14, 12, 10 become 8, 8, 6, 6.
        QCOMPARE(at(0, 0), 8); // 16
        QCOMPARE(at(0, 10), 8); // 14
        QCOMPARE(at(0, 8), 6); // 12
        QCOMPARE(at(0, 2), 6); // 10
        // Out-of-range qualities (0, 101, -3) are ignored: the quality stays 75 and the table is
        // the same array as before.
        const auto before = j.quantizationTable(0);
        j.setQuality(0);
        QCOMPARE(j.quality(), 75);
        j.setQuality(101);
        QCOMPARE(j.quality(), 75);
        j.setQuality(-3);
        QCOMPARE(j.quality(), 75);
        QVERIFY(j.quantizationTable(0) == before);
        // 100: every entry 1.
        j.setQuality(100);
        for (int t = 0; t < 2; ++t)
            for (int z = 0; z < 64; ++z)
                QCOMPARE(int(j.quantizationTable(t)[z]), 1);
        // 50: even entries kept, odd ones raised to the next even number.
        j.setQuality(50);
        for (int i = 0; i < 64; ++i)
            QCOMPARE(at(0, i), kLum[i] % 2 == 0 ? kLum[i] : kLum[i] + 1);
        QCOMPARE(at(0, 0), 16);
        QCOMPARE(at(0, 1), 12); // 11
        // 90: 16, 11, 10, 99 become 4, 3, 2, 20.
        j.setQuality(90);
        QCOMPARE(at(0, 0), 4);
        QCOMPARE(at(0, 1), 3);
        QCOMPARE(at(0, 2), 2);
        QCOMPARE(at(0, 63), 20);
        // 1: the largest entries are cut to 255.
        j.setQuality(1);
        QCOMPARE(at(0, 63), 255);
        QCOMPARE(at(0, 0), 255);
    }

    // ------------------------------------------------------------ layout

    void samplingValidation_data()
    {
        // The six factors are Y horizontal and vertical, then Cb, then Cr. Factors run from 1 to
        // 4. All four chroma zeros mean a grey picture, whose Y factors are forced to 1 x 1
        // whatever is passed. A partial zero or any factor outside 1 to 4 is rejected.
        QTest::addColumn<QList<int>>("f");
        QTest::addColumn<bool>("valid");
        QTest::newRow("default") << QList<int>{2, 2, 1, 1, 1, 1} << true;
        QTest::newRow("grey") << QList<int>{1, 1, 0, 0, 0, 0} << true;
        QTest::newRow("grey with Y factors") << QList<int>{3, 2, 0, 0, 0, 0} << true;
        QTest::newRow("4,4") << QList<int>{4, 4, 1, 1, 1, 1} << true;
        QTest::newRow("Y 0") << QList<int>{0, 1, 1, 1, 1, 1} << false;
        QTest::newRow("Y 5") << QList<int>{5, 1, 1, 1, 1, 1} << false;
        QTest::newRow("V1 0 grey") << QList<int>{1, 0, 0, 0, 0, 0} << false;
        QTest::newRow("mixed zero chroma") << QList<int>{1, 1, 1, 1, 0, 1} << false;
        QTest::newRow("one chroma factor") << QList<int>{1, 1, 0, 0, 0, 1} << false;
        QTest::newRow("chroma 5") << QList<int>{1, 1, 1, 5, 1, 1} << false;
        QTest::newRow("negative") << QList<int>{1, 1, -1, 1, 1, 1} << false;
    }

    void samplingValidation()
    {
        QFETCH(QList<int>, f);
        QFETCH(bool, valid);
        JpegEncoder j;
        // A non-default but valid layout is set first, so the failure branch can check that a
        // rejected call leaves that layout (v = 2) in place.
        j.setSamplingFrequencies(1, 2, 1, 1, 1, 1);
        try {
            j.setSamplingFrequencies(f[0], f[1], f[2], f[3], f[4], f[5]);
            QVERIFY(valid);
            const bool grey = f[2] == 0;
            QCOMPARE(j.components().size(), size_t(grey ? 1 : 3));
            if (grey) {
                QCOMPARE(j.components()[0].h, 1);
                QCOMPARE(j.components()[0].v, 1);
            }
        } catch (const JpegError &e) {
            QVERIFY(!valid);
            QCOMPARE(e.number(), 1);
            QCOMPARE(e.message(), QStringLiteral("Invalid Sampling Value"));
            // Layout unchanged.
            QCOMPARE(j.components().size(), size_t(3));
            QCOMPARE(j.components()[0].v, 2);
        }
    }

    void scanPlans_data()
    {
        // The expected plans group consecutive components into one scan while the MCU holds at
        // most ten blocks. For 3,3 the result is 9 + 1 = 10, and adding Cr would make 11. For 4,4
        // the Y plane alone has 16 blocks. For 1,1,4,4 Y and Cb would need 17.
        QTest::addColumn<QList<int>>("f");
        QTest::addColumn<QList<QList<int>>>("scans");
        QTest::newRow("2,2,1,1,1,1") << QList<int>{2, 2, 1, 1, 1, 1} << QList<QList<int>>{{1, 2, 3}};
        QTest::newRow("1,1,1,1,1,1") << QList<int>{1, 1, 1, 1, 1, 1} << QList<QList<int>>{{1, 2, 3}};
        QTest::newRow("4,4,1,1,1,1") << QList<int>{4, 4, 1, 1, 1, 1} << QList<QList<int>>{{1}, {2, 3}};
        QTest::newRow("2,2,2,2,2,2") << QList<int>{2, 2, 2, 2, 2, 2} << QList<QList<int>>{{1, 2}, {3}};
        QTest::newRow("3,3,1,1,1,1") << QList<int>{3, 3, 1, 1, 1, 1} << QList<QList<int>>{{1, 2}, {3}};
        QTest::newRow("1,1,4,4,1,1") << QList<int>{1, 1, 4, 4, 1, 1} << QList<QList<int>>{{1}, {2}, {3}};
        QTest::newRow("grey") << QList<int>{1, 1, 0, 0, 0, 0} << QList<QList<int>>{{1}};
    }

    void scanPlans()
    {
        QFETCH(QList<int>, f);
        QFETCH(QList<QList<int>>, scans);
        JpegEncoder j;
        j.setSamplingFrequencies(f[0], f[1], f[2], f[3], f[4], f[5]);
        // A 37 x 29 picture is not a multiple of any MCU, so every plan is also decoded through
        // partial MCUs.
        const QImage img = gradient(37, 29);
        QCOMPARE(j.samplePicture(img, img.width(), img.height(), 0, 0), 0);
        bool ok = false;
        const auto segs = parseJpeg(j.encode(), &ok);
        QVERIFY(ok);
        QCOMPARE(scanComponents(segs), scans);
        const Decoded d = saveAndDecode(j, QStringLiteral("plan.jpg"));
        QVERIFY2(d.ok, qPrintable(d.error));
        QCOMPARE(d.width, 37);
        QCOMPARE(d.height, 29);
    }

    // ------------------------------------------------------------ markers

    void markerLayout_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QList<int>>("f");
        // Four qualities × four layouts give 16 rows, which include the grey layout and the one
        // plan split into two scans.
        for (int q : {50, 75, 90, 100}) {
            QTest::addRow("q%d 2,2,1,1,1,1", q) << q << QList<int>{2, 2, 1, 1, 1, 1};
            QTest::addRow("q%d 1,1,1,1,1,1", q) << q << QList<int>{1, 1, 1, 1, 1, 1};
            QTest::addRow("q%d 4,4,1,1,1,1", q) << q << QList<int>{4, 4, 1, 1, 1, 1};
            QTest::addRow("q%d grey", q) << q << QList<int>{1, 1, 0, 0, 0, 0};
        }
    }

    void markerLayout()
    {
        QFETCH(int, quality);
        QFETCH(QList<int>, f);
        const bool grey = f[2] == 0;
        JpegEncoder j;
        j.setQuality(quality);
        j.setSamplingFrequencies(f[0], f[1], f[2], f[3], f[4], f[5]);
        j.setComment(QStringLiteral("Hello, world"));
        const QImage img = gradient(70, 45);
        QCOMPARE(j.samplePicture(img, 70, 45, 0, 0), 0);
        const QByteArray file = j.encode();
        bool ok = false;
        const auto segs = parseJpeg(file, &ok);
        QVERIFY(ok);

        // Order: SOI, APP0, the user's comment, the identification comment, the DQT segments,
        // SOF0, the DHT segments, one SOS per scan and EOI. Grey files carry one quantisation
        // table and two Huffman tables instead of two and four.
        QList<int> expected{0xD8, 0xE0, 0xFE, 0xFE, 0xDB};
        if (!grey)
            expected << 0xDB;
        expected << 0xC0 << 0xC4 << 0xC4;
        if (!grey)
            expected << 0xC4 << 0xC4;
        // Of these layouts only 4,4 exceeds the ten-block MCU limit with Y alone, so only it gives
        // two scans.
        const int scans = f[0] == 4 ? 2 : 1;
        for (int s = 0; s < scans; ++s)
            expected << 0xDA;
        expected << 0xD9;
        QCOMPARE(markers(segs), expected);

        // APP0 JFIF: 18 bytes in all.
        QCOMPARE(file.mid(2, 18).toHex(), QByteArray("ffe000104a46494600010100000100010000"));
        // The user's comment comes before the identification comment, which begins with the class
        // line and holds exactly two CRLF pairs.
        QCOMPARE(segs[2].payload, QByteArray("Hello, world"));
        QVERIFY(segs[3].payload.startsWith("JPEG Encoder Class\r\n"));
        QCOMPARE(segs[3].payload.count("\r\n"), 2);
        QCOMPARE(segs[3].payload, JpegEncoder::identification());

        // DQT bytes.
        const int tables = grey ? 1 : 2;
        for (int t = 0; t < tables; ++t) {
            // Each DQT holds one table: a byte with the table number and 8-bit precision, then 64
            // entries in zigzag order, 65 bytes in all.
            const Segment &dqt = segs[4 + t];
            QCOMPARE(dqt.payload.size(), 65);
            QCOMPARE(int(dqt.payload[0]), t);
            const auto table = expectedTable(quality, t);
            for (int z = 0; z < 64; ++z)
                QCOMPARE(int(static_cast<unsigned char>(dqt.payload[1 + z])), table[kZigzag[z]]);
        }
        // SOF0 bytes.
        QByteArray sof = QByteArray::fromHex("08002d0046");
        if (grey) {
            sof += QByteArray::fromHex("01011100");
        } else {
            sof += char(3);
            sof += QByteArray::fromHex("01") + char(f[0] * 16 + f[1]) + char(0);
            sof += QByteArray::fromHex("02") + char(f[2] * 16 + f[3]) + char(1);
            sof += QByteArray::fromHex("03") + char(f[4] * 16 + f[5]) + char(1);
        }
        QCOMPARE(segs[4 + tables].payload.toHex(), sof.toHex());
        // DHT classes and tables: DC 0, AC 0, DC 1, AC 1.
        const QList<int> dhtIds = grey ? QList<int>{0x00, 0x10} : QList<int>{0x00, 0x10, 0x01, 0x11};
        for (int k = 0; k < dhtIds.size(); ++k) {
            const Segment &dht = segs[5 + tables + k];
            QCOMPARE(int(static_cast<unsigned char>(dht.payload[0])), dhtIds[k]);
            int count = 0;
            // Sixteen counts of codes per length follow, then one value byte per code, so the
            // payload is 17 plus the sum of the counts.
            for (int i = 1; i <= 16; ++i)
                count += static_cast<unsigned char>(dht.payload[i]);
            QCOMPARE(dht.payload.size(), 17 + count);
        }
        // SOS: tables per component and the spectral selection.
        for (const Segment &s : segs) {
            if (s.marker != 0xDA)
                continue;
            const int n = static_cast<unsigned char>(s.payload[0]);
            // After the selector pairs, baseline scans end with spectral start 0, end 63 and
            // approximation 0, the three bytes checked below.
            QCOMPARE(s.payload.size(), 1 + 2 * n + 3);
            for (int i = 0; i < n; ++i) {
                const int id = static_cast<unsigned char>(s.payload[1 + 2 * i]);
                // Luminance uses DC and AC table 0, and every chroma component uses table 1 for
                // both.
                QCOMPARE(int(static_cast<unsigned char>(s.payload[2 + 2 * i])), id == 1 ? 0x00 : 0x11);
            }
            QCOMPARE(s.payload.right(3).toHex(), QByteArray("003f00"));
        }
        // Decodes cleanly.
        QFile::remove(path(QStringLiteral("markers.jpg")));
        QCOMPARE(j.saveFile(path(QStringLiteral("markers.jpg"))), 0);
        // saveFile must write exactly the bytes encode returns.
        QCOMPARE(readFile(path(QStringLiteral("markers.jpg"))), file);
        const Decoded d = djpeg(path(QStringLiteral("markers.jpg")));
        QVERIFY2(d.ok, qPrintable(d.error));
        QCOMPARE(d.channels, grey ? 1 : 3);
        // A floor of 25 dB only confirms that the decoded picture is the gradient, not a scrambled
        // one.
        QVERIFY(psnr(img, d) > 25);
    }

    void noCommentSegmentWhenEmpty()
    {
        JpegEncoder j;
        const QImage img = gradient(8, 8);
        // The two-argument overload is used here with the default offsets.
        QCOMPARE(j.samplePicture(img, 8, 8), 0);
        bool ok = false;
        const auto segs = parseJpeg(j.encode(), &ok);
        QVERIFY(ok);
        // With no comment set only the identification COM is written, so the DQT moves up to index
        // 3.
        QCOMPARE(segs[2].marker, 0xFE);
        QCOMPARE(segs[2].payload, JpegEncoder::identification());
        QCOMPARE(segs[3].marker, 0xDB);
    }

    void commentLimits()
    {
        JpegEncoder j;
        j.setComment(QStringLiteral("keep"));
        try {
            // A COM length field counts its own two bytes in 16 bits, so 65533 characters (65535
            // in all) is the largest payload. 65534 is rejected with error 1 and the earlier
            // comment is kept.
            j.setComment(QString(65534, u'x'));
            QFAIL("a comment of 65534 characters was taken");
        } catch (const JpegError &e) {
            QCOMPARE(e.number(), 1);
            QCOMPARE(e.message(), QStringLiteral("Illegal Comment Length"));
        }
        QCOMPARE(j.comment(), QStringLiteral("keep"));
        j.setComment(QString(65533, u'y'));
        QCOMPARE(j.comment().size(), 65533);
        const QImage img = gradient(16, 16);
        QCOMPARE(j.samplePicture(img, 16, 16), 0);
        bool ok = false;
        const auto segs = parseJpeg(j.encode(), &ok);
        QVERIFY(ok);
        QCOMPARE(segs[2].payload.size(), 65533);
        // One byte per character: Latin-1, others as '?'.
        j.setComment(QStringLiteral("Gr\u00FC\u00DFe \u20AC"));
        const auto segs2 = parseJpeg(j.encode(), &ok);
        QCOMPARE(segs2[2].payload, QByteArray("Gr\xFC\xDF" "e ?"));
    }

    // ------------------------------------------------------------ exact tables

    // A black 16 x 16 picture at quality 100, factors 1: Y DC differences
    // -1024, 0, 0, 0; chroma all 0; every block ends at once.
    void huffmanTablesOfKnownPicture()
    {
        JpegEncoder j;
        j.setQuality(100);
        j.setSamplingFrequencies(1, 1, 1, 1, 1, 1);
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::black);
        QCOMPARE(j.samplePicture(img, 16, 16), 0);
        // Black is 0, shifted by -128, and a flat block's DC is 8 × (-128) = -1024. Quantised by 1
        // at quality 100, it stays -1024, category 11.
        QCOMPARE(int(j.coefficients(0)[0]), -1024);
        bool ok = false;
        const auto segs = parseJpeg(j.encode(), &ok);
        QVERIFY(ok);
        QList<QByteArray> dht;
        for (const Segment &s : segs)
            if (s.marker == 0xC4)
                dht.append(s.payload.toHex());
        // Fourteen count bytes, written as 28 hex zeros, complete the sixteen code-length counts
        // in each expected DHT.
        const QByteArray zeros14 = QByteArray(14 * 2, '0');
        QCOMPARE(dht.size(), 4);
        QCOMPARE(dht[0], "000101" + zeros14 + "000b"); // DC 0: 0 -> "0", 11 -> "10"
        QCOMPARE(dht[1], "1001" + zeros14 + "0000"); // AC 0: EOB only
        QCOMPARE(dht[2], "0101" + zeros14 + "0000"); // DC 1: category 0 only
        QCOMPARE(dht[3], "1101" + zeros14 + "0000"); // AC 1: EOB only
        // Y: "10" + 11 bits of -1025 (01111111111), then EOB "0"; 3 x "0","0";
        // chroma "0","0" each: 10 0111 1111 111 0 | 00 00 00 ... and 1-bit fill.
        const Decoded d = saveAndDecode(j, QStringLiteral("black.jpg"));
        QVERIFY2(d.ok, qPrintable(d.error));
        QCOMPARE(psnr(img, d), 99.0);
    }

    void huffmanBuilder()
    {
        using tess::jpeg::buildOptimalTable;
        // Two symbols of equal frequency plus the reserved one.
        std::array<std::uint32_t, 256> f{};
        // Huffman coding reserves one extra symbol of weight 1 so that no real code is all ones.
        // With it, symbol 0 (weight 3) gets the 1-bit code 0 and symbol 11 gets 10, leaving 11
        // free. The true argument marks a DC table.
        f[0] = 3;
        f[11] = 1;
        auto t = buildOptimalTable(f, true);
        QCOMPARE(int(t.bits[0]), 1);
        QCOMPARE(int(t.bits[1]), 1);
        QCOMPARE(t.values, (std::vector<std::uint8_t>{0, 11}));
        QCOMPARE(int(t.code[0]), 0);
        QCOMPARE(int(t.code[11]), 2);
        QCOMPARE(int(t.length[11]), 2);

        // No symbol at all.
        f.fill(0);
        // A table with no symbol at all can't be built and throws.
        QVERIFY_THROWS_EXCEPTION(JpegError, buildOptimalTable(f, false));
        // A DC symbol above 11.
        f[12] = 5;
        // DC symbols are categories 0 to 11, so frequency on symbol 12 in a DC table throws.
        QVERIFY_THROWS_EXCEPTION(JpegError, buildOptimalTable(f, true));
        // A symbol listed twice, codes overflowing.
        tess::jpeg::HuffmanTable bad;
        // Two codes of length 2 for the same value 1 must throw, as must three codes of length 1
        // below, since only two such codes exist.
        bad.bits[1] = 2;
        bad.values = {1, 1};
        QVERIFY_THROWS_EXCEPTION(JpegError, tess::jpeg::deriveCodes(bad, false));
        bad.bits = {};
        bad.bits[0] = 3;
        bad.values = {1, 2, 3};
        QVERIFY_THROWS_EXCEPTION(JpegError, tess::jpeg::deriveCodes(bad, false));

        // Random frequencies: a prefix code with the all-ones code free,
        // lengths at most 16, optimal (with the reserved symbol) whenever
        // the optimal tree is no deeper than 16.
        std::mt19937 rng(99);
        for (int round = 0; round < 300; ++round) {
            f.fill(0);
            const int symbols = 1 + int(rng() % 256);
            const bool skewed = round % 3 == 0;
            for (int s = 0; s < symbols; ++s) {
                const int sym = int(rng() % 256);
                // One round in three draws frequencies up to about 2^29, which builds trees deeper
                // than 16; the others stay near-uniform.
                f[sym] = skewed ? 1 + (rng() % (1u << (rng() % 30))) : 1 + rng() % 1000;
            }
            t = buildOptimalTable(f, false);
            double kraft = 0;
            int maxLen = 0;
            std::uint64_t cost = 0;
            for (int s = 0; s < 256; ++s) {
                if (f[s]) {
                    QVERIFY(t.length[s] >= 1 && t.length[s] <= 16);
                    kraft += std::ldexp(1.0, -t.length[s]);
                    maxLen = std::max(maxLen, int(t.length[s]));
                    cost += std::uint64_t(f[s]) * t.length[s];
                } else {
                    QCOMPARE(int(t.length[s]), 0);
                }
            }
            // A Kraft sum of at most 1 - 2^-16 proves the code is prefix-free with at least one
            // 16-bit slot, the all-ones code, left unused.
            QVERIFY(kraft <= 1.0 - std::ldexp(1.0, -16) + 1e-12);
            std::vector<std::uint64_t> ref(f.begin(), f.end());
            // The reference adds the reserved symbol with frequency 1; its leaf at the deepest
            // level adds maxLen to the table's cost, so cost + maxLen must equal the optimum.
            ref.push_back(1);
            const auto [best, depth] = huffmanCost(ref);
            if (depth <= 16)
                QCOMPARE(cost + std::uint64_t(maxLen), best);
        }
        // Fibonacci frequencies force code lengths above 16 to be folded.
        f.fill(0);
        std::uint32_t a = 1, b = 1;
        for (int s = 0; s < 30; ++s) {
            f[s] = a;
            const std::uint32_t c = a + b;
            a = b;
            b = c;
        }
        t = buildOptimalTable(f, false);
        for (int s = 0; s < 30; ++s)
            QVERIFY(t.length[s] >= 1 && t.length[s] <= 16);
    }

    // Flat grey blocks give the same coefficients in both encoders, so the
    // optimal Huffman tables and the coded data equal cjpeg's byte for byte.
    void sameAsCjpegOnExactCoefficients_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("sampling");
        QTest::addColumn<int>("quality");
        // Cells are 8 for 1 x 1 sampling and 16 for 2 x 2, so every block, and every chroma block
        // after 2 x 2 averaging, is flat. Its only coefficient is the DC, which both encoders
        // compute exactly.
        QTest::newRow("64x48 1x1 q100") << 64 << 48 << 8 << "1,1,1,1,1,1" << 100;
        QTest::newRow("17x33 1x1 q100") << 17 << 33 << 8 << "1,1,1,1,1,1" << 100;
        QTest::newRow("96x80 2x2 q100") << 96 << 80 << 16 << "2,2,1,1,1,1" << 100;
        QTest::newRow("100x52 2x2 q90") << 100 << 52 << 16 << "2,2,1,1,1,1" << 90;
        QTest::newRow("40x24 grey q75") << 40 << 24 << 8 << "1,1,0,0,0,0" << 75;
        QTest::newRow("9x9 grey q100") << 9 << 9 << 8 << "1,1,0,0,0,0" << 100;
    }

    void sameAsCjpegOnExactCoefficients()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, cell);
        QFETCH(QString, sampling);
        QFETCH(int, quality);
        if (QStandardPaths::findExecutable(QStringLiteral("cjpeg")).isEmpty())
            QSKIP("cjpeg is not installed");
        if (!QFile::exists(m_tool))
            QSKIP("jpeg-encode is not built");
        // Grey is told from the four chroma zeros; only then is a PGM written and cjpeg left
        // without chroma options.
        const bool grey = sampling.endsWith(QStringLiteral("0,0,0,0"));
        // Cells of a multiple of 8 (16 for 2x2) and levels that stay exact.
        const QImage img = flatBlocks(w, h, cell, unsigned(w * 31 + h));
        const QString in = path(QStringLiteral("exact.ppm"));
        QVERIFY(writePnm(in, img, grey));
        const QString ours = path(QStringLiteral("exact-ours.jpg"));
        const QString theirs = path(QStringLiteral("exact-cjpeg.jpg"));
        const QString qtables = path(QStringLiteral("exact-q.txt"));
        QFile::remove(ours);
        // The tool writes its quantisation tables to a text file, and cjpeg reads them back at
        // quality 50, a scale of 100, so both encoders quantise with identical tables.
        RunResult r = run(m_tool, {in, ours, QStringLiteral("--quality"), QString::number(quality), QStringLiteral("--sampling"),
                                   sampling, QStringLiteral("--write-qtables"), qtables});
        QCOMPARE(r.exitCode, 0);
        // -optimize makes cjpeg build per-image Huffman tables, the counterpart of this encoder's
        // tables. -baseline keeps entries within one byte. -qslots 0,1,1 makes both chroma
        // components share table 1, as here.
        QStringList args{QStringLiteral("-quality"), QStringLiteral("50"), QStringLiteral("-qtables"), qtables,
                         QStringLiteral("-optimize"), QStringLiteral("-baseline"), QStringLiteral("-dct"),
                         QStringLiteral("float"), QStringLiteral("-outfile"), theirs};
        if (!grey) {
            args << QStringLiteral("-qslots") << QStringLiteral("0,1,1") << QStringLiteral("-sample")
                 << (sampling.startsWith(QStringLiteral("2,2")) ? QStringLiteral("2x2,1x1,1x1") : QStringLiteral("1x1,1x1,1x1"));
        }
        args << in;
        r = run(QStringLiteral("cjpeg"), args);
        QCOMPARE(r.exitCode, 0);
        bool ok1 = false, ok2 = false;
        const auto a = parseJpeg(readFile(ours), &ok1);
        const auto b = parseJpeg(readFile(theirs), &ok2);
        QVERIFY(ok1 && ok2);
        // Payload and coded data are joined, so one comparison covers an SOS header and everything
        // that follows it.
        const auto pick = [](const QList<Segment> &segs, int marker) {
            QList<QByteArray> out;
            for (const Segment &s : segs)
                if (s.marker == marker)
                    out.append(s.payload + s.data);
            return out;
        };
        QCOMPARE(pick(a, 0xDB), pick(b, 0xDB));
        QCOMPARE(pick(a, 0xC0), pick(b, 0xC0));
        QCOMPARE(pick(a, 0xC4), pick(b, 0xC4));
        QCOMPARE(pick(a, 0xDA), pick(b, 0xDA)); // SOS header and coded data
        // Both decode to the same exact picture.
        const Decoded d = djpeg(ours);
        QVERIFY2(d.ok, qPrintable(d.error));
        // Only at quality 100, where every step is 1, do flat levels decode exactly to the 99
        // value.
        if (quality == 100)
            QCOMPARE(psnr(img, d), 99.0);
    }

    // ------------------------------------------------------------ sizes

    void oddSizes_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QList<int>>("f");
        // Six sizes × eight layouts give 48 rows, which include 1 x 1, single rows and columns,
        // and sizes one pixel past a block or MCU.
        const QList<QList<int>> layouts{{2, 2, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {4, 4, 1, 1, 1, 1},
                                        {1, 1, 0, 0, 0, 0}, {2, 1, 1, 1, 1, 1}, {4, 2, 2, 1, 1, 1},
                                        {2, 2, 2, 2, 2, 2}, {1, 1, 2, 2, 1, 1}};
        const QList<QPair<int, int>> sizes{{1, 1}, {9, 9}, {17, 33}, {2, 1}, {1, 40}, {63, 65}};
        for (const auto &s : sizes)
            for (const auto &l : layouts)
                QTest::addRow("%dx%d %d,%d,%d,%d,%d,%d", s.first, s.second, l[0], l[1], l[2], l[3], l[4], l[5])
                    << s.first << s.second << l;
    }

    void oddSizes()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QList<int>, f);
        JpegEncoder j;
        j.setQuality(95);
        j.setSamplingFrequencies(f[0], f[1], f[2], f[3], f[4], f[5]);
        const QImage img = smooth(w, h);
        QCOMPARE(j.samplePicture(img, w, h), 0);
        const Decoded d = saveAndDecode(j, QStringLiteral("odd.jpg"));
        QVERIFY2(d.ok, qPrintable(d.error));
        QCOMPARE(d.width, w);
        QCOMPARE(d.height, h);
        // Misplaced blocks or a broken edge would fall far below this.
        QVERIFY2(psnr(img, d) > 27, qPrintable(QString::number(psnr(img, d))));
    }

    void onePixelIsOneMcu()
    {
        JpegEncoder j;
        QImage img(1, 1, QImage::Format_RGB32);
        img.setPixel(0, 0, qRgb(200, 30, 90));
        QCOMPARE(j.samplePicture(img, 1, 1), 0);
        // With the default 2 x 2 MCU of 16 x 16 pixels, one pixel still needs one block per
        // component. Y's MCU holds one real block and three padding blocks.
        QCOMPARE(j.blocksAcross(0), 1);
        QCOMPARE(j.blocksDown(0), 1);
        QCOMPARE(j.blocksAcross(1), 1);
        QCOMPARE(j.blocksAcross(2), 1);
        bool ok = false;
        const auto segs = parseJpeg(j.encode(), &ok);
        QVERIFY(ok);
        // DC 0 holds the real Y block's category and 0 (three padding
        // blocks); AC 0 holds EOB (the padding blocks' EOBs are counted).
        for (const Segment &s : segs) {
            // 0x10 selects the luminance AC table; its values begin after the 17 header bytes and
            // must include symbol 0, EOB.
            if (s.marker == 0xC4 && s.payload[0] == 0x10) {
                QVERIFY(s.payload.right(s.payload.size() - 17).contains(char(0)));
            }
        }
        const Decoded d = saveAndDecode(j, QStringLiteral("one.jpg"));
        QVERIFY2(d.ok, qPrintable(d.error));
        QCOMPARE(d.width, 1);
        QVERIFY(psnr(img, d) > 30);
    }

    // A picture 9 pixels wide repeats its ninth column into columns 10 to 16.
    void edgeColumnRepeated()
    {
        JpegEncoder j;
        j.setQuality(100);
        // Grey at quality 100 quantises by 1, so the coefficients show the padded samples
        // directly.
        j.setSamplingFrequencies(1, 1, 0, 0, 0, 0);
        QImage img(9, 8, QImage::Format_Grayscale8);
        img.fill(10);
        for (int y = 0; y < 8; ++y)
            img.scanLine(y)[8] = 200;
        QCOMPARE(j.samplePicture(img, 9, 8), 0);
        QCOMPARE(j.blocksAcross(0), 2);
        const auto c = j.coefficients(0);
        // Columns 8 to 15 of the second block all hold 200, the real column plus its seven copies.
        // DC = 8 × (200 - 128) = 576 and every AC is zero.
        QCOMPARE(int(c[64]), 8 * (200 - 128)); // flat second block
        for (int z = 1; z < 64; ++z)
            QCOMPARE(int(c[64 + z]), 0);
    }

    // Mend: a noisy picture at quality 100 whose size is not a multiple of
    // the MCU (16 x 16 here) still gives a valid file, though no real block
    // ends in zeros (a plane of whole blocks, so no edge is repeated).
    void paddingEobsCounted()
    {
        QImage img;
        JpegEncoder j;
        j.setQuality(100);
        bool found = false;
        // Seeds are tried until every block in the Y coefficients ends with a non-zero last zigzag
        // coefficient. Then only the padding blocks of the 24 x 40 picture under the 16 x 16 MCU
        // emit EOB, and the file is valid only if those EOBs reach the AC table.
        for (unsigned seed = 1; seed < 200 && !found; ++seed) {
            img = noise(24, 40, seed);
            QCOMPARE(j.samplePicture(img, 24, 40), 0);
            const auto c = j.coefficients(0);
            found = true;
            for (std::size_t b = 0; b < c.size() / 64; ++b)
                found = found && c[b * 64 + 63] != 0;
        }
        QVERIFY2(found, "no seed gave Y blocks that all end in a non-zero coefficient");
        const Decoded d = saveAndDecode(j, QStringLiteral("noise.jpg"));
        QVERIFY2(d.ok, qPrintable(d.error));
        QCOMPARE(d.width, 24);
        QCOMPARE(d.height, 40);
    }

    void stuffing()
    {
        JpegEncoder j;
        j.setQuality(100);
        // Dense noise at quality 100 yields long, varied codes, so 0xFF bytes appear in the coded
        // data.
        const QImage img = noise(64, 64, 7);
        QCOMPARE(j.samplePicture(img, 64, 64), 0);
        bool ok = false;
        const auto segs = parseJpeg(j.encode(), &ok);
        QVERIFY(ok);
        int ffs = 0;
        for (const Segment &s : segs) {
            if (s.marker != 0xDA)
                continue;
            const QByteArray &d = s.data;
            // Each 0xFF in the coded data must be followed by a stuffed 0x00; the pair is skipped
            // so the zero isn't read as a new 0xFF.
            for (qsizetype i = 0; i < d.size(); ++i) {
                if (static_cast<unsigned char>(d[i]) == 0xFF) {
                    QVERIFY(i + 1 < d.size());
                    QCOMPARE(int(d[i + 1]), 0);
                    ++ffs;
                    ++i;
                }
            }
        }
        QVERIFY(ffs > 0);
    }

    // The vector code must give the file of the portable code byte for
    // byte: sizes that leave partial vectors and blocks, every sampling
    // path (1:1, 2x2 halving, area averaging), every source format kind.
    void vectorisedSameAsPortable_data()
    {
        // Ten pictures × four layouts × four qualities give 160 rows. Odd widths leave partial
        // vectors, and the formats cover 32-bit, 24-bit, grey and alpha sources.
        QTest::addColumn<QImage>("img");
        QTest::addColumn<QList<int>>("f");
        QTest::addColumn<int>("quality");
        const QList<QList<int>> layouts{{2, 2, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {1, 1, 0, 0, 0, 0}, {2, 1, 1, 1, 1, 1}};
        const struct {
            const char *name;
            QImage img;
        } pictures[] = {
            {"chart 203x141", chartPage(203, 141)},
            {"noise 37x29", noise(37, 29, 3)},
            {"smooth 64x64", smooth(64, 64)},
            {"gradient 5x3", gradient(5, 3)},
            {"noise 1x1", noise(1, 1, 5)},
            {"noise 7x9 rgb888", noise(7, 9, 6).convertToFormat(QImage::Format_RGB888)},
            {"chart 202x142 rgb888", chartPage(202, 142).convertToFormat(QImage::Format_RGB888)},
            {"noise 38x22 rgb888", noise(38, 22, 9).convertToFormat(QImage::Format_RGB888)},
            {"smooth 33x17 grey8", smooth(33, 17).convertToFormat(QImage::Format_Grayscale8)},
            {"noise 19x23 argb32", noise(19, 23, 8).convertToFormat(QImage::Format_ARGB32)},
        };
        for (const auto &pic : pictures)
            for (const auto &l : layouts)
                for (int q : {10, 75, 90, 100})
                    QTest::addRow("%s %d,%d q%d", pic.name, l[0], l[1], q) << pic.img << l << q;
    }

    void vectorisedSameAsPortable()
    {
        // Without vector code a build can't compare two paths, so the test is skipped rather than
        // compare the portable code with itself.
        if (!tess::jpeg::simd::available())
            QSKIP("no vector code in this build or on this processor");
        QFETCH(QImage, img);
        QFETCH(QList<int>, f);
        QFETCH(int, quality);
        JpegEncoder vector, portable;
        portable.setVectorised(false);
        QVERIFY(vector.vectorised());
        for (JpegEncoder *j : {&vector, &portable}) {
            j->setQuality(quality);
            j->setSamplingFrequencies(f[0], f[1], f[2], f[3], f[4], f[5]);
            QCOMPARE(j->samplePicture(img, img.width(), img.height()), 0);
        }
        // Coefficient planes are compared before the files, so a mismatch names the component
        // where the two paths first differ.
        for (int c = 0; c < int(vector.components().size()); ++c) {
            const auto a = vector.coefficients(c), b = portable.coefficients(c);
            QVERIFY2(std::equal(a.begin(), a.end(), b.begin(), b.end()), qPrintable(QStringLiteral("component %1").arg(c)));
        }
        QCOMPARE(vector.encode(), portable.encode());
    }

    void sourceRectangleAndFormats()
    {
        // The rectangle's offset is honoured and pixels outside are black.
        QImage big = gradient(40, 30);
        JpegEncoder a, b;
        a.setQuality(100);
        b.setQuality(100);
        a.setSamplingFrequencies(1, 1, 1, 1, 1, 1);
        b.setSamplingFrequencies(1, 1, 1, 1, 1, 1);
        // samplePicture reads a width × height rectangle starting at the given offset. Encoding
        // the rectangle at (8, 8) must equal encoding a copy of that part.
        QCOMPARE(a.samplePicture(big, 16, 16, 8, 8), 0);
        QCOMPARE(b.samplePicture(big.copy(8, 8, 16, 16), 16, 16, 0, 0), 0);
        QCOMPARE(a.encode(), b.encode());
        QImage black(16, 16, QImage::Format_RGB32);
        black.fill(Qt::black);
        // An offset of (100, -50) lies wholly outside the 40 x 30 picture, so every sample is
        // black, the same as the black picture.
        QCOMPARE(a.samplePicture(big, 16, 16, 100, -50), 0);
        QCOMPARE(b.samplePicture(black, 16, 16, 0, 0), 0);
        QCOMPARE(a.encode(), b.encode());
        // Formats give the same picture as RGB32.
        const QImage rgb32 = gradient(23, 19);
        QCOMPARE(a.samplePicture(rgb32, 23, 19), 0);
        const QByteArray expected = a.encode();
        for (auto format : {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_RGB16,
                            QImage::Format_RGBX8888, QImage::Format_BGR888}) {
            // RGB16 keeps only 5 or 6 bits per channel, so its picture differs from RGB32 and is
            // skipped.
            if (format == QImage::Format_RGB16)
                continue; // lossy
            QCOMPARE(b.samplePicture(rgb32.convertToFormat(format), 23, 19), 0);
            QCOMPARE(b.encode(), expected);
        }
        // Partly outside, on a converted format.
        QCOMPARE(a.samplePicture(rgb32.convertToFormat(QImage::Format_BGR888), 30, 30, -4, -3), 0);
        QCOMPARE(b.samplePicture(rgb32, 30, 30, -4, -3), 0);
        QCOMPARE(a.encode(), b.encode());
    }

    // ------------------------------------------------------------ errors

    void sampleReturnValues()
    {
        JpegEncoder j;
        const QImage img = gradient(8, 8);
        // A null image, a size of zero or below, or a width of 65536, beyond the 16-bit field in
        // the frame header, returns 1 and samples nothing.
        QCOMPARE(j.samplePicture(QImage(), 8, 8), 1);
        QCOMPARE(j.samplePicture(img, 0, 8), 1);
        QCOMPARE(j.samplePicture(img, 8, -1), 1);
        QCOMPARE(j.samplePicture(img, 65536, 8), 1);
        QVERIFY(!j.hasPicture());
        QCOMPARE(j.samplePicture(img, 8, 8), 0);
        QVERIFY(j.hasPicture());
        // A failed call leaves the earlier sampled picture in place.
        QCOMPARE(j.samplePicture(QImage(), 8, 8), 1);
        QVERIFY(j.hasPicture()); // the earlier picture stays
        // New factors drop the picture: sampling again is required.
        j.setSamplingFrequencies(1, 1, 1, 1, 1, 1);
        QVERIFY(!j.hasPicture());
        // encode throws rather than returning an empty file when no picture is held.
        try {
            (void)j.encode();
            QFAIL("encoded without a picture");
        } catch (const JpegError &e) {
            QCOMPARE(e.message(), QStringLiteral("No picture sampled"));
        }
    }

    // The picture keeps the tables it was quantised with, so a quality set
    // after sampling can't produce a file whose tables don't fit its data.
    void qualityAfterSamplingKeepsPictureTables()
    {
        JpegEncoder j;
        j.setQuality(30);
        const QImage img = gradient(32, 32);
        QCOMPARE(j.samplePicture(img, 32, 32), 0);
        // The picture keeps its quantisation tables, so a new quality takes effect only at the
        // next sampling; the second encode repeats the first.
        const QByteArray before = j.encode();
        j.setQuality(95);
        QCOMPARE(j.encode(), before);
    }

    void saveFileReturnValues()
    {
        JpegEncoder j;
        const QImage img = gradient(20, 10);
        QCOMPARE(j.samplePicture(img, 20, 10), 0);
        // An empty name returns 1.
        QCOMPARE(j.saveFile(QString()), 1);
        const QString existing = path(QStringLiteral("exists.jpg"));
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        // An existing file returns 2 and is left untouched, and the same holds for a read-only
        // file and for a symbolic link whose target is missing.
        QCOMPARE(j.saveFile(existing), 2);
        QCOMPARE(readFile(existing), QByteArray("keep me"));
        // A read-only file and a link to nowhere count as existing too.
        QFile::setPermissions(existing, QFileDevice::ReadOwner);
        QCOMPARE(j.saveFile(existing), 2);
        const QString link = path(QStringLiteral("link.jpg"));
        const QString target = path(QStringLiteral("nowhere.jpg"));
        QVERIFY(QFile::link(target, link));
        QCOMPARE(j.saveFile(link), 2);
        // The link was not followed: its target was never created.
        QVERIFY(!QFile::exists(target));
        // Written.
        const QString fresh = path(QStringLiteral("fresh.jpg"));
        QCOMPARE(j.saveFile(fresh), 0);
        QCOMPARE(readFile(fresh), j.encode());
        // Once written, the same name returns 2 on a second save.
        QCOMPARE(j.saveFile(fresh), 2);
        // A folder that does not exist: an error, no file.
        const QString missing = path(QStringLiteral("no/such/folder/x.jpg"));
        // A missing folder throws JpegError number 2 and leaves no file.
        try {
            j.saveFile(missing);
            QFAIL("saved into a missing folder");
        } catch (const JpegError &e) {
            QCOMPARE(e.number(), 2);
        }
        QVERIFY(!QFile::exists(missing));
        // Nothing sampled: an error, no file.
        JpegEncoder empty;
        const QString none = path(QStringLiteral("none.jpg"));
        // An encoder with nothing sampled throws before any file is created.
        QVERIFY_THROWS_EXCEPTION(JpegError, empty.saveFile(none));
        QVERIFY(!QFile::exists(none));
    }

    // ------------------------------------------------------------ quality

    void chartPagePsnr_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<double>("floor");
        // Floors of 40 and 37 dB apply to the full-size page, whose text and thin lines stress the
        // 2 x 2 chroma averaging.
        QTest::newRow("q90") << 90 << 40.0;
        QTest::newRow("q75") << 75 << 37.0;
    }

    void chartPagePsnr()
    {
        QFETCH(int, quality);
        QFETCH(double, floor);
        // 1754 x 1240 pixels, with the file size logged next to the PSNR for comparison across
        // qualities.
        const QImage page = chartPage(1754, 1240); // A4 landscape at 150 dpi
        JpegEncoder j;
        j.setQuality(quality);
        QCOMPARE(j.samplePicture(page, page.width(), page.height()), 0);
        const Decoded d = saveAndDecode(j, QStringLiteral("chart-%1.jpg").arg(quality));
        QVERIFY2(d.ok, qPrintable(d.error));
        const double value = psnr(page, d);
        qInfo("chart page at quality %d: %.2f dB, %lld bytes", quality, value,
              static_cast<long long>(QFileInfo(path(QStringLiteral("chart-%1.jpg").arg(quality))).size()));
        QVERIFY2(value > floor, qPrintable(QString::number(value)));
    }

    // ------------------------------------------------------------ the tool

    void tool()
    {
        if (!QFile::exists(m_tool))
            QSKIP("jpeg-encode is not built");
        const QImage img = gradient(33, 21);
        const QString ppm = path(QStringLiteral("tool.ppm"));
        const QString pgm = path(QStringLiteral("tool.pgm"));
        QVERIFY(writePnm(ppm, img, false));
        QVERIFY(writePnm(pgm, img, true));
        const QString out = path(QStringLiteral("tool.jpg"));
        QFile::remove(out);
        // The tool takes input, output, then options; a successful run must carry the comment in
        // the first COM segment.
        RunResult r = run(m_tool, {ppm, out, QStringLiteral("--quality"), QStringLiteral("90"),
                                   QStringLiteral("--comment"), QStringLiteral("made by the test")});
        QCOMPARE(r.exitCode, 0);
        bool ok = false;
        auto segs = parseJpeg(readFile(out), &ok);
        QVERIFY(ok);
        QCOMPARE(segs[2].payload, QByteArray("made by the test"));
        QVERIFY2(djpeg(out).ok, qPrintable(djpeg(out).error));
        // Exists: 2, unchanged.
        const QByteArray before = readFile(out);
        // The tool's exit codes mirror saveFile: 2 for an existing output, left unchanged, and 1
        // for an empty name.
        r = run(m_tool, {ppm, out, QStringLiteral("--quality"), QStringLiteral("20")});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(readFile(out), before);
        // Empty name: 1.
        r = run(m_tool, {ppm, QString()});
        QCOMPARE(r.exitCode, 1);
        // Encoder error: 3 with the text.
        r = run(m_tool, {ppm, path(QStringLiteral("bad.jpg")), QStringLiteral("--sampling"), QStringLiteral("5,1,1,1,1,1")});
        QCOMPARE(r.exitCode, 3);
        QVERIFY(r.err.contains("Invalid Sampling Value"));
        QVERIFY(!QFile::exists(path(QStringLiteral("bad.jpg"))));
        // Grey input: one component.
        const QString grey = path(QStringLiteral("tool-grey.jpg"));
        QFile::remove(grey);
        r = run(m_tool, {pgm, grey});
        QCOMPARE(r.exitCode, 0);
        segs = parseJpeg(readFile(grey), &ok);
        QVERIFY(ok);
        for (const Segment &s : segs)
            if (s.marker == 0xC0)
                QCOMPARE(int(s.payload[5]), 1);
        const Decoded d = djpeg(grey);
        QVERIFY2(d.ok, qPrintable(d.error));
        QCOMPARE(d.channels, 1);
        // Unreadable input: 4.
        r = run(m_tool, {path(QStringLiteral("missing.ppm")), path(QStringLiteral("m.jpg"))});
        QCOMPARE(r.exitCode, 4);
    }
};

QTEST_MAIN(TestCJpeg)
#include "tst_JpegEncoder.moc"
