// jpeg-encode IN.ppm OUT.jpg [--quality Q] [--sampling H1,V1,H2,V2,H3,V3]
//             [--comment TEXT] [--write-qtables FILE] [--portable 1]
//
// Encodes a PPM (P6) or PGM (P5) file with JpegEncoder and exits with SaveFile's
// result: 0 written, 1 empty output name, 2 output exists. A grey (PGM)
// input gives a one-component file (sampling H1,V1,0,0,0,0). Other exits:
// 3 the encoder raised an error (its number and text on stderr), 4 bad
// arguments or an unreadable input, 5 the picture could not be sampled.
// --write-qtables writes the quantisation tables in natural order, one
// table of 8 lines per component table, as libjpeg's cjpeg -qtables reads.
// --portable 1 turns the vector code off (the bytes must not change).

#include "core/reports/jpeg/JpegEncoder.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

int usage(const char *why)
{
    std::fprintf(stderr, "jpeg-encode: %s\n"
                         "usage: jpeg-encode IN.ppm OUT.jpg [--quality Q] [--sampling H1,V1,H2,V2,H3,V3]"
                         " [--comment TEXT] [--write-qtables FILE] [--portable 1]\n",
                 why);
    return 4;
}

// Reads a binary PNM (P5 grey or P6 colour, maxval 1..65535). An 8-bit file
// is mapped and the picture wraps the mapped pixels without a copy.
bool readPnm(QFile &file, QImage &image, std::string &error)
{
    if (!file.open(QIODevice::ReadOnly)) {
        error = "can't open " + file.fileName().toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    const qint64 size = file.size();
    const uchar *data = file.map(0, size);
#if defined(__linux__) && defined(MADV_POPULATE_READ)
    // The whole file is read once, front to back: map it in one call rather
    // than a page fault every few pages.
    if (data)
        madvise(const_cast<uchar *>(data) - (reinterpret_cast<std::uintptr_t>(data) % 4096),
                static_cast<std::size_t>(size) + reinterpret_cast<std::uintptr_t>(data) % 4096, MADV_POPULATE_READ);
#endif
    QByteArray whole;
    if (!data) {
        whole = file.readAll();
        data = reinterpret_cast<const uchar *>(whole.constData());
    }
    const std::size_t length = static_cast<std::size_t>(data ? size : 0);
    std::size_t pos = 0;
    const auto skipSpace = [&] {
        for (;;) {
            while (pos < length && std::isspace(data[pos]))
                ++pos;
            if (pos < length && data[pos] == '#') {
                while (pos < length && data[pos] != '\n')
                    ++pos;
                continue;
            }
            return;
        }
    };
    const auto number = [&](long &value) {
        skipSpace();
        if (pos >= length || !std::isdigit(data[pos]))
            return false;
        value = 0;
        while (pos < length && std::isdigit(data[pos]) && value < 1000000)
            value = value * 10 + (data[pos++] - '0');
        return true;
    };
    if (length < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '6')) {
        error = "not a binary PGM (P5) or PPM (P6) file";
        return false;
    }
    const bool grey = data[1] == '5';
    pos = 2;
    long w = 0, h = 0, maxval = 0;
    if (!number(w) || !number(h) || !number(maxval) || w < 1 || h < 1 || w > 65535 || h > 65535 || maxval < 1
        || maxval > 65535 || pos >= length || !std::isspace(data[pos])) {
        error = "bad PNM header";
        return false;
    }
    ++pos;
    const int channels = grey ? 1 : 3;
    const int bytesPerSample = maxval > 255 ? 2 : 1;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * channels * bytesPerSample;
    if ((length - pos) / rowBytes < static_cast<std::size_t>(h)) {
        error = "PNM data too short";
        return false;
    }
    const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    if (bytesPerSample == 1 && maxval == 255 && whole.isNull()) {
        // The file stays open and mapped for the life of the picture.
        image = QImage(data + pos, int(w), int(h), qsizetype(rowBytes), format);
        return !image.isNull();
    }
    image = QImage(int(w), int(h), format);
    if (image.isNull()) {
        error = "out of memory";
        return false;
    }
    for (long y = 0; y < h; ++y) {
        const unsigned char *src = data + pos + rowBytes * y;
        uchar *dst = image.scanLine(int(y));
        for (long i = 0; i < w * channels; ++i) {
            const long v = bytesPerSample == 1 ? src[i] : (src[2 * i] << 8 | src[2 * i + 1]);
            dst[i] = static_cast<uchar>((std::min(v, maxval) * 255 + maxval / 2) / maxval);
        }
    }
    return true;
}

bool parseSampling(const char *text, int (&f)[6])
{
    int n = std::sscanf(text, "%d,%d,%d,%d,%d,%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    return n == 6;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage("IN and OUT are needed");
    const char *in = argv[1];
    const char *out = argv[2];
    int quality = -1;
    int sampling[6] = {2, 2, 1, 1, 1, 1};
    const char *comment = nullptr;
    const char *qtablesOut = nullptr;
    bool portable = false;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage(("missing value for " + arg).c_str());
        const char *value = argv[++i];
        if (arg == "--quality") {
            char *end = nullptr;
            const long q = std::strtol(value, &end, 10);
            if (!*value || *end)
                return usage("--quality takes an integer");
            quality = static_cast<int>(std::max(-1000000L, std::min(1000000L, q)));
        } else if (arg == "--sampling") {
            if (!parseSampling(value, sampling))
                return usage("--sampling takes H1,V1,H2,V2,H3,V3");
        } else if (arg == "--comment") {
            comment = value;
        } else if (arg == "--write-qtables") {
            qtablesOut = value;
        } else if (arg == "--portable") {
            portable = std::strcmp(value, "0") != 0;
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }

    QFile input(QString::fromLocal8Bit(in));
    QImage image;
    std::string error;
    if (!readPnm(input, image, error)) {
        std::fprintf(stderr, "jpeg-encode: %s\n", error.c_str());
        return 4;
    }
    const bool grey = image.format() == QImage::Format_Grayscale8;

    tess::JpegEncoder jpeg;
    jpeg.setVectorised(!portable);
    try {
        if (quality != -1)
            jpeg.setQuality(quality);
        if (grey)
            jpeg.setSamplingFrequencies(sampling[0], sampling[1], 0, 0, 0, 0);
        else
            jpeg.setSamplingFrequencies(sampling[0], sampling[1], sampling[2], sampling[3], sampling[4], sampling[5]);
        if (comment)
            jpeg.setComment(QString::fromLocal8Bit(comment));
        if (qtablesOut) {
            std::ofstream q(qtablesOut);
            const auto &zz = tess::JpegEncoder::zigzagToNatural();
            const int tables = jpeg.components().size() == 3 ? 2 : 1;
            for (int t = 0; t < tables; ++t) {
                int natural[64];
                for (int z = 0; z < 64; ++z)
                    natural[zz[z]] = jpeg.quantizationTable(t)[z];
                for (int r = 0; r < 8; ++r) {
                    for (int c = 0; c < 8; ++c)
                        q << natural[r * 8 + c] << (c == 7 ? '\n' : ' ');
                }
                q << '\n';
            }
            if (!q) {
                std::fprintf(stderr, "jpeg-encode: can't write %s\n", qtablesOut);
                return 4;
            }
        }
        if (jpeg.samplePicture(image, image.width(), image.height(), 0, 0) != 0) {
            std::fprintf(stderr, "jpeg-encode: the picture could not be sampled\n");
            return 5;
        }
        image = QImage(); // only the coefficients are needed from here on
        const int rc = jpeg.saveFile(QString::fromLocal8Bit(out));
        if (rc == 1)
            std::fprintf(stderr, "jpeg-encode: empty output name\n");
        else if (rc == 2)
            std::fprintf(stderr, "jpeg-encode: %s exists, not overwritten\n", out);
        return rc;
    } catch (const tess::JpegError &e) {
        std::fprintf(stderr, "jpeg-encode: error %d: %s\n", e.number(), e.message().toLocal8Bit().constData());
        return 3;
    }
}
