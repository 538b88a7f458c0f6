// libFuzzer target for JpegEncoder: the input chooses the size, the sampling
// factors, the quality, a comment, the source rectangle and the picture
// format; the rest of it is the pixels. Every encoded file must decode with
// libjpeg without an error or a warning, at the size and with the number of
// components the encoder was given, and its coefficients must be the
// encoder's; at quality 100 without subsampling the
// decoded picture must be close to the input.

#include "core/reports/jpeg/JpegEncoder.h"

#include <QImage>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace {

// The jpeg_error_mgr comes first so the pointer libjpeg keeps in cinfo->err can be cast back to
// the whole struct; jump is where a fatal error returns to, and message holds the text of the last
// error or warning.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int warnings = 0;
    char message[JMSG_LENGTH_MAX] = {};
};

// Takes over libjpeg's fatal-error exit: formats the message, then jumps back to the setjmp of the
// decode in progress, which aborts with it.
void onError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Negative levels are warnings and are counted and kept; trace messages at other levels are
// dropped. A decode fails afterwards if any warning was counted.
void onMessage(j_common_ptr cinfo, int level)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    if (level < 0) {
        ++err->warnings;
        (*cinfo->err->format_message)(cinfo, err->message);
    }
}

struct Reader {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t pos = 0;
    // Past the end of the input it returns 0, so even an empty input chooses every parameter.
    int byte() { return pos < size ? data[pos++] : 0; }
};

[[noreturn]] void die(const char *what, const char *detail)
{
    std::fprintf(stderr, "fuzz_jpeg: %s: %s\n", what, detail);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Reader in{data, size};
    // Two bytes, low first, taken modulo 128 plus one, give 1 to 128; bytes 0x05 0x01 give 261 %
    // 128 + 1 = 6.
    const int width = 1 + ((in.byte() | (in.byte() << 8)) % 128);
    const int height = 1 + ((in.byte() | (in.byte() << 8)) % 128);
    const int quality = in.byte() - 20; // -20 .. 235: some ignored
    int f[6];
    for (int &v : f)
        v = in.byte() % 6; // 0 .. 5: some invalid
    const int formatChoice = in.byte() % 6;
    // -8 to 8, so the rectangle may start outside the picture.
    const int left = in.byte() % 17 - 8;
    const int top = in.byte() % 17 - 8;
    const int commentLength = in.byte() % 40;

    tess::JpegEncoder jpeg;
    jpeg.setQuality(quality);
    // An out-of-range quality must leave the encoder at 75.
    if (quality < 1 || quality > 100) {
        if (jpeg.quality() != 75)
            die("quality", "an invalid quality was taken");
    }
    // An invalid set must be refused with exactly this message and number 1; that ends the run
    // normally, and any other error aborts.
    try {
        jpeg.setSamplingFrequencies(f[0], f[1], f[2], f[3], f[4], f[5]);
    } catch (const tess::JpegError &e) {
        if (e.message() != QLatin1String("Invalid Sampling Value") || e.number() != 1)
            die("sampling", e.what());
        return 0;
    }
    QString comment;
    // Characters 32 to 231.
    for (int i = 0; i < commentLength; ++i)
        comment += QChar(32 + in.byte() % 200);
    jpeg.setComment(comment);

    // The picture: the input's remaining bytes, repeated.
    const std::size_t rest = in.pos < size ? size - in.pos : 0;
    const std::uint8_t *pixels = data + in.pos;
    const int pw = width + 4, ph = height + 4; // a little larger than the rectangle
    QImage picture(pw, ph, QImage::Format_RGB32);
    std::size_t k = 0;
    for (int y = 0; y < ph; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < pw; ++x) {
            // With no bytes left, a gradient fills the picture; otherwise each pixel takes the
            // next three bytes, wrapping around the remainder.
            if (rest == 0) {
                line[x] = qRgb(x * 7, y * 5, (x + y) * 3);
                continue;
            }
            const int r = pixels[k++ % rest], g = pixels[k++ % rest], b = pixels[k++ % rest];
            line[x] = qRgb(r, g, b);
        }
    }
    static const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_ARGB32,
                                             QImage::Format_Grayscale8, QImage::Format_BGR888, QImage::Format_RGBX8888};
    // Index 3 is grayscale, which the fidelity check leaves out.
    const QImage source = picture.convertToFormat(formats[formatChoice]);
    if (jpeg.samplePicture(source, width, height, left, top) != 0)
        die("sample", "returned 1 for a valid picture");

    QByteArray file;
    try {
        file = jpeg.encode();
    } catch (const tess::JpegError &e) {
        die("encode", e.what());
    }

    const int components = static_cast<int>(jpeg.components().size());
    ErrorManager err;
    // Installs the handlers before the decoder is created so any failure from then on reaches
    // onError, then reads the header and checks it.
    const auto startDecoder = [&](jpeg_decompress_struct &cinfo) {
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = onError;
        err.pub.emit_message = onMessage;
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(file.constData()),
                     static_cast<unsigned long>(file.size()));
        jpeg_read_header(&cinfo, TRUE);
        if (int(cinfo.image_width) != width || int(cinfo.image_height) != height || cinfo.num_components != components)
            die("header", "size or components differ");
    };

    // 1. The coded coefficients, read back by libjpeg (any sampling
    // factors), equal the encoder's, block for block.
    {
        jpeg_decompress_struct cinfo;
        // setjmp returns nonzero only when onError jumps back here, so it must be set before any
        // libjpeg call of this decode.
        if (setjmp(err.jump))
            die("libjpeg error", err.message);
        startDecoder(cinfo);
        jvirt_barray_ptr *arrays = jpeg_read_coefficients(&cinfo);
        // The encoder keeps each block's 64 coefficients in zigzag order; the table maps a zigzag
        // index to libjpeg's natural order.
        const auto &zz = tess::JpegEncoder::zigzagToNatural();
        for (int c = 0; c < components; ++c) {
            jpeg_component_info *comp = cinfo.comp_info + c;
            if (int(comp->width_in_blocks) != jpeg.blocksAcross(c) || int(comp->height_in_blocks) != jpeg.blocksDown(c))
                die("blocks", "block counts differ");
            const auto ours = jpeg.coefficients(c);
            for (JDIMENSION by = 0; by < comp->height_in_blocks; ++by) {
                // One block row is fetched at a time, read-only.
                JBLOCKARRAY rows = (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), arrays[c], by,
                                                                    1, FALSE);
                for (JDIMENSION bx = 0; bx < comp->width_in_blocks; ++bx) {
                    // Blocks follow one another row by row, 64 values each.
                    const std::int16_t *mine = ours.data() + (std::size_t(by) * comp->width_in_blocks + bx) * 64;
                    for (int z = 0; z < 64; ++z) {
                        if (rows[0][bx][zz[z]] != mine[z])
                            die("coefficients", "a decoded coefficient differs");
                    }
                }
            }
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        if (err.warnings)
            die("libjpeg warning", err.message);
    }

    // 2. Full decoding where libjpeg can upsample (integral ratios).
    bool integral = true;
    // libjpeg upsamples only by whole ratios: with hMax 2 and components of h 2 or 1 decoding goes
    // on, with hMax 3 and h 2 it stops here.
    for (const auto &c : jpeg.components())
        integral = integral && jpeg.hMax() % c.h == 0 && jpeg.vMax() % c.v == 0;
    if (!integral)
        return 0;
    jpeg_decompress_struct cinfo;
    if (setjmp(err.jump))
        die("libjpeg error", err.message);
    startDecoder(cinfo);
    cinfo.out_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // The float DCT, libjpeg's most accurate.
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&cinfo);
    const int channels = cinfo.output_components;
    std::vector<unsigned char> out(static_cast<std::size_t>(width) * height * channels);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each scanline is written straight into its place in out.
        JSAMPROW row = out.data() + static_cast<std::size_t>(cinfo.output_scanline) * width * channels;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (err.warnings)
        die("libjpeg warning", err.message);

    // Near-lossless settings decode close to the input.
    const bool exactFormat = formatChoice != 3;
    // Only at quality 100, with three components of equal factors (no subsampling) and a colour
    // source.
    if (jpeg.quality() == 100 && components == 3 && f[0] == f[2] && f[2] == f[4] && f[1] == f[3] && f[3] == f[5]
        && exactFormat) {
        int worst = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int sx = left + x, sy = top + y;
                // Rectangle pixels outside the picture are compared with black.
                const QRgb c = (sx >= 0 && sy >= 0 && sx < pw && sy < ph) ? picture.pixel(sx, sy) : qRgb(0, 0, 0);
                const unsigned char *p = out.data() + (static_cast<std::size_t>(y) * width + x) * 3;
                worst = std::max({worst, std::abs(qRed(c) - p[0]), std::abs(qGreen(c) - p[1]), std::abs(qBlue(c) - p[2])});
            }
        }
        // A difference of up to 6 in any channel passes.
        if (worst > 6) {
            char text[64];
            std::snprintf(text, sizeof text, "largest error %d at quality 100", worst);
            die("fidelity", text);
        }
    }
    return 0;
}
