#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tess {

// An error raised by JpegEncoder. The encoder's own errors carry number 1 and one
// of the texts in JpegMessage; a file that can't be created or written for
// another reason than its existence carries number 2 and the system's text.
class JpegError : public std::runtime_error
{
public:
    explicit JpegError(const QString &message, int number = 1)
        : std::runtime_error(message.toStdString()), m_number(number), m_message(message)
    {
    }
    int number() const { return m_number; }
    const QString &message() const { return m_message; }

private:
    int m_number;
    QString m_message;
};

namespace JpegMessage {
inline constexpr const char *InvalidSampling = "Invalid Sampling Value";
inline constexpr const char *IllegalCommentLength = "Illegal Comment Length";
inline constexpr const char *BadQuantizationTable = "Bad Quantization Table";
inline constexpr const char *BadHuffmanTable = "Bad Huffman Table";
inline constexpr const char *IllegalPrecision = "Illegal precission in Quantization Table";
// Saving before any picture was sampled is refused with its own error.
inline constexpr const char *NothingSampled = "No picture sampled";
} // namespace JpegMessage

// Baseline sequential JPEG encoder (ITU-T T.81, Huffman, 8-bit samples,
// JFIF header). One object holds one picture: set quality,
// sampling factors and comment, sample a picture, save it.
//
//     JpegEncoder jpeg;
//     jpeg.setQuality(90);
//     jpeg.setSamplingFrequencies(2, 2, 1, 1, 1, 1);
//     jpeg.samplePicture(image, image.width(), image.height(), 0, 0);
//     int rc = jpeg.saveFile(path);   // 0 written, 1 empty name, 2 exists
//
// The picture is converted to YCbCr, transformed (AAN float DCT) and
// quantised while sampling; only the quantised coefficients are kept. Saving
// builds Huffman tables fitted to the picture (statistics pass, then coding
// pass), assembles the file in memory and writes it with exclusive creation.
class JpegEncoder
{
public:
    // One component of the frame: identifier 1..3, sampling factors,
    // quantisation (and Huffman) table number.
    struct Component {
        int id = 0;
        int h = 1;
        int v = 1;
        int table = 0;
    };

    JpegEncoder();

    // 1..100, 75 after construction. A value outside 1..100 is ignored.
    int quality() const { return m_quality; }
    void setQuality(int quality);

    // Text of the user's comment segment. More than 65533 characters fails
    // with "Illegal Comment Length" and keeps the old comment.
    const QString &comment() const { return m_comment; }
    void setComment(const QString &comment);

    // Component layout: H1, V1 in 1..4; H2..V3 all zero for a
    // grey picture, else each in 1..4. Fails with "Invalid Sampling Value"
    // and leaves the layout unchanged. Drops a picture sampled earlier.
    void setSamplingFrequencies(int h1, int v1, int h2, int v2, int h3, int v3);

    // Samples the rectangle (srcLeft, srcTop, width x height) of the picture
    // and stores the quantised coefficients. Pixels of the rectangle outside
    // the picture are black. Returns 1 when the bitmap can't be had (null
    // picture, a size outside 1..65535, no memory): nothing is sampled and
    // a picture sampled earlier stays; else 0.
    int samplePicture(const QImage &picture, int width, int height, int srcLeft = 0, int srcTop = 0);

    // Writes the file: 1 for an empty name, 2 when the file (or a link of
    // that name) exists, 0 when written; raises JpegError when assembling
    // or writing fails. The file is created exclusively (never overwritten)
    // and only after the whole picture is assembled; a write that fails
    // removes the file it created.
    int saveFile(const QString &filename) const;

    // The whole file as saveFile writes it.
    QByteArray encode() const;

    // Sampling uses the processor's vector instructions where this build and
    // the processor have them (the default); off, it runs the portable code.
    // Both give the same bytes.
    bool vectorised() const { return m_vectorised; }
    void setVectorised(bool on) { m_vectorised = on; }

    // Inspection.
    bool hasPicture() const { return m_sampled; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int hMax() const { return m_hMax; }
    int vMax() const { return m_vMax; }
    const std::vector<Component> &components() const { return m_layout; }
    // Quantisation table 0 or 1 for the current quality, in zigzag order.
    const std::array<std::uint16_t, 64> &quantizationTable(int table) const { return m_quant[table & 1]; }
    // Quantised coefficients of a sampled component (64 per block, zigzag,
    // blocks in raster order), unpacked from the compact store.
    std::vector<std::int16_t> coefficients(int component) const;
    // Blocks across and down of a sampled component.
    int blocksAcross(int component) const { return m_planes.at(component).bw; }
    int blocksDown(int component) const { return m_planes.at(component).bh; }

    // zigzag index -> natural index (row * 8 + column), T.81 Figure A.6.
    static const std::array<std::uint8_t, 64> &zigzagToNatural();
    // The identification comment written after the user's comment.
    static QByteArray identification();

private:
    struct Plane {
        Component comp;
        int cw = 0, ch = 0; // component size in samples
        int bw = 0, bh = 0; // blocks across and down (padded plane / 8)
        // Only the non-zero coefficients are kept (most are zero, and 128
        // bytes a block would make the encoder wait on memory): per block
        // the mask of non-zero coefficients by zigzag index and where its
        // values start; the values are the DC coefficient, then the
        // non-zero AC coefficients in zigzag order.
        std::unique_ptr<std::uint64_t[]> nonzero; // bit z set when coefficient z != 0
        std::unique_ptr<std::size_t[]> start; // index of the block's DC in values
        std::vector<std::int16_t> values;
        std::array<std::uint32_t, 256> acFreq{}; // AC symbols of all blocks (no padding)
    };
    struct Multipliers {
        // In the transposed order the DCT produces: index u * 8 + v
        // (u horizontal, v vertical frequency).
        std::array<float, 64> mult;
    };

    void computeTables();
    void samplePlanes(const QImage &picture, int srcLeft, int srcTop, int width, int height,
                      std::vector<Plane> &planes) const;

    int m_quality = 75;
    bool m_vectorised = true;
    QString m_comment;
    std::vector<Component> m_layout;
    int m_hMax = 1, m_vMax = 1;
    std::array<std::array<std::uint16_t, 64>, 2> m_quant{};
    std::array<Multipliers, 2> m_mult{};

    // The sampled picture and the tables it was quantised with.
    bool m_sampled = false;
    int m_width = 0, m_height = 0;
    int m_pictureHMax = 1, m_pictureVMax = 1;
    std::vector<Plane> m_planes;
    std::array<std::array<std::uint16_t, 64>, 2> m_pictureQuant{};
};

} // namespace tess
