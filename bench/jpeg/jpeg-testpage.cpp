// jpeg-testpage OUT.ppm [--size WxH] [--kind chart|photo] [--grey]
//
// Draws a test picture for the JPEG benchmark and writes it as PPM (P6) or,
// with --grey, PGM (P5). "chart" (the default) is a print-preview page: a
// Gantt chart with a title, a grid, row labels, coloured bars and dates, as
// the preview saves it. "photo" is a smooth picture with gradients, rings
// and fine noise, the hard case for the entropy coder. Default size
// 3508x2480 (A4 landscape at 300 dpi). Deterministic: same arguments, same
// bytes.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

// Every length scales with u, the image width over 3508, so the layout keeps its proportions at
// any --size. Font pixel sizes are floored at 6 and 5: width 702 gives u ≈ 0.2, a 12 px title and
// int(5.6) = 5 px text.
void drawChart(QImage &img)
{
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const int w = img.width(), h = img.height();
    const double u = w / 3508.0; // one unit at A4 300 dpi
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(std::max(6, int(60 * u)));
    title.setBold(true);
    QFont text(QStringLiteral("DejaVu Sans"));
    text.setPixelSize(std::max(5, int(28 * u)));
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QRectF(100 * u, 60 * u, w - 200 * u, 100 * u), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Project schedule: Tessarine office move, printed 12.03.2026"));

    // At the default size the day grid is 3408 - 100 - 700 = 2608 px wide, so dayW ≈ 43.5 px, and
    // rowH = (2330 - 220 - 80) / 40 = 50.75 px. The first 80 units below top hold the week header.
    const double left = 100 * u, top = 220 * u, labelW = 700 * u;
    const double right = w - 100 * u, bottom = h - 150 * u;
    const int days = 60;
    const double dayW = (right - left - labelW) / days;
    const int rows = 40;
    const double rowH = (bottom - top - 80 * u) / rows;
    p.setFont(text);
    // Day header and weekend shading.
    for (int d = 0; d < days; ++d) {
        const double x = left + labelW + d * dayW;
        if (d % 7 == 5 || d % 7 == 6)
            p.fillRect(QRectF(x, top, dayW, bottom - top), QColor(235, 235, 245));
        if (d % 7 == 0) {
            p.setPen(Qt::black);
            p.drawText(QRectF(x, top, 7 * dayW, 80 * u), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Week %1").arg(d / 7 + 10));
        }
    }
    p.setPen(QPen(QColor(180, 180, 180), std::max(1.0, 2 * u)));
    for (int d = 0; d <= days; ++d) {
        const double x = left + labelW + d * dayW;
        p.drawLine(QPointF(x, top + 80 * u), QPointF(x, bottom));
    }
    // The seed is fixed, and mt19937's sequence is fixed by the C++ standard, so the bars come out
    // the same on every run. Each row draws in the order start, length, progress; reordering the
    // draws changes every bar after it.
    std::mt19937 rng(12345);
    const QColor colours[] = {QColor(70, 130, 180), QColor(220, 120, 40), QColor(60, 160, 80),
                              QColor(170, 60, 160), QColor(200, 50, 50)};
    for (int r = 0; r < rows; ++r) {
        const double y = top + 80 * u + r * rowH;
        p.setPen(QPen(QColor(200, 200, 200), std::max(1.0, u)));
        p.drawLine(QPointF(left, y), QPointF(right, y));
        p.setPen(Qt::black);
        p.drawText(QRectF(left + 10 * u, y, labelW - 20 * u, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1. Task %2 - %3 h planned").arg(r + 1).arg(r * 7 % 97).arg(8 + r % 17 * 4));
        // start is 0..44 and len is 2..15, so a bar ends by day 59 at most, inside the 60-day
        // grid.
        const int start = int(rng() % 45), len = 2 + int(rng() % 14);
        const QRectF bar(left + labelW + start * dayW, y + rowH * 0.2, len * dayW, rowH * 0.6);
        p.setPen(QPen(Qt::black, std::max(1.0, u)));
        p.setBrush(colours[r % 5]);
        p.drawRect(bar);
        // The black stripe covers the middle 30% of the bar's height and done (0.00..0.99) of its
        // width.
        const double done = (rng() % 100) / 100.0;
        p.fillRect(QRectF(bar.left(), bar.top() + bar.height() * 0.35, bar.width() * done, bar.height() * 0.3),
                   Qt::black);
        // From row 3 on, every third row gets a dark red diagonal running from half a row above to
        // the bar's left edge.
        if (r > 0 && r % 3 == 0) {
            p.setPen(QPen(Qt::darkRed, std::max(1.0, 2 * u)));
            p.drawLine(QPointF(bar.left() - 20 * u, y - rowH * 0.5), QPointF(bar.left(), y + rowH * 0.5));
        }
    }
    p.setPen(QPen(Qt::black, std::max(1.0, 3 * u)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(left, top, right - left, bottom - top));
    p.setPen(Qt::black);
    p.drawText(QRectF(left, bottom + 20 * u, right - left, 80 * u), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Page 1 of 1"));
}

// Writes three bytes per pixel straight into the scan lines, so img must be RGB888. Each channel
// mixes linear gradients with ring, a sine of 60 times the distance from (0.6, 0.4) in relative
// coordinates, plus noise of -12..12, clamped to 0..255. The noise is drawn for r, g and b in that
// order for each pixel.
void drawPhoto(QImage &img)
{
    std::mt19937 rng(777);
    std::uniform_int_distribution<int> noise(-12, 12);
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        uchar *line = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            const double dx = fx - 0.6, dy = fy - 0.4;
            const double ring = 0.5 + 0.5 * std::sin(60 * std::sqrt(dx * dx + dy * dy));
            const int r = int(255 * (0.6 * fx + 0.4 * ring)) + noise(rng);
            const int g = int(255 * (0.5 * fy + 0.3 * ring + 0.2 * std::sin(9 * fx))) + noise(rng);
            const int b = int(255 * (0.7 * (1 - fx) * fy + 0.3 * (1 - ring))) + noise(rng);
            line[3 * x] = uchar(std::clamp(r, 0, 255));
            line[3 * x + 1] = uchar(std::clamp(g, 0, 255));
            line[3 * x + 2] = uchar(std::clamp(b, 0, 255));
        }
    }
}

} // namespace

// Selects the offscreen platform only when none is set. A QGuiApplication must exist before
// QPainter can draw text with fonts.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: jpeg-testpage OUT.ppm [--size WxH] [--kind chart|photo] [--grey]\n");
        return 2;
    }
    int w = 3508, h = 2480;
    std::string kind = "chart";
    bool grey = false;
    // --size and --kind take the next argument only if there is one; otherwise they fall to the
    // unknown-argument error. --size reads "WxH", e.g. "1754x1240".
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 1 || h < 1 || w > 65535 || h > 65535) {
                std::fprintf(stderr, "bad --size\n");
                return 2;
            }
        } else if (a == "--kind" && i + 1 < argc) {
            kind = argv[++i];
        } else if (a == "--grey") {
            grey = true;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    // Always drawn in RGB888; --grey converts afterwards, so both kinds share one drawing path.
    QImage img(w, h, QImage::Format_RGB888);
    if (kind == "chart") {
        drawChart(img);
    } else if (kind == "photo") {
        drawPhoto(img);
    } else {
        std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
        return 2;
    }
    if (grey)
        img = img.convertToFormat(QImage::Format_Grayscale8);
    std::FILE *f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "P%c\n%d %d\n255\n", grey ? '5' : '6', w, h);
    // Only w pixels' worth of bytes per row is written, because QImage pads each scan line to a
    // multiple of 4 bytes: width 3507 in colour writes 10521 of 10524 bytes.
    const int rowBytes = w * (grey ? 1 : 3);
    for (int y = 0; y < h; ++y)
        std::fwrite(img.constScanLine(y), 1, rowBytes, f);
    // fclose's result is checked, so a failed final flush still gives exit code 1.
    return std::fclose(f) == 0 ? 0 : 1;
}
