/*
 * Decides from an Accept-Encoding value whether gzip may be used, and compresses or expands bodies
 * with zlib in gzip framing. compress() makes one deflate call into a buffer sized by
 * deflateBound. decompress() inflates into a buffer that doubles as needed, up to the caller's
 * limit.
 */
#include "core/data/web/GzipAnswer.h"

#include <QByteArrayView>
#include <QList>

#include <zlib.h>

namespace tess::GzipAnswer {

bool accepted(const std::string &acceptEncoding)
{
    for (const QByteArray &item : QByteArray::fromStdString(acceptEncoding).split(',')) {
        const QList<QByteArray> parts = item.split(';');
        // Only the gzip item counts. Example: "br, gzip;q=0" finds gzip with q=0 and refuses it;
        // "deflate" alone finds no gzip item and also gives false.
        if (parts.first().trimmed().toLower() != "gzip")
            continue;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray p = parts[i].trimmed().toLower();
            if (p.startsWith("q=") && p.mid(2).toDouble() <= 0.0)
                return false;
        }
        return true;
    }
    return false;
}

std::optional<std::string> compress(const QByteArray &body)
{
    if (body.size() < kThreshold)
        return std::nullopt;
    z_stream z{};
    // 15 window bits + 16: a gzip header and trailer.
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound gives the most that one pass can write, so the single Z_FINISH call below can
    // end the stream.
    std::string out(deflateBound(&z, uLong(body.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    z.avail_in = uInt(body.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    const size_t written = z.total_out;
    deflateEnd(&z);
    // An answer that did not get smaller is sent plain.
    if (result != Z_STREAM_END || written >= size_t(body.size()))
        return std::nullopt;
    out.resize(written);
    return out;
}

std::optional<QByteArray> decompress(const QByteArray &gzip, qsizetype limit)
{
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return std::nullopt;
    QByteArray out;
    // Example: a 10 KB gzip body starts with an 80 KB buffer and a 4 KB one with 64 KB, never more
    // than the limit.
    out.resize(std::min<qsizetype>(limit, std::max<qsizetype>(64 * 1024, gzip.size() * 8)));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gzip.constData()));
    z.avail_in = uInt(gzip.size());
    int result = Z_OK;
    while (result == Z_OK) {
        // When the buffer is full it doubles; once it has already reached the limit, the answer is
        // refused.
        if (z.total_out == uLong(out.size())) {
            if (out.size() >= limit) {
                inflateEnd(&z);
                return std::nullopt;
            }
            out.resize(std::min<qsizetype>(limit, out.size() * 2));
        }
        z.next_out = reinterpret_cast<Bytef *>(out.data() + z.total_out);
        z.avail_out = uInt(out.size() - qsizetype(z.total_out));
        result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_BUF_ERROR && z.avail_in == 0)
            break; // input ended before the stream did
    }
    // Bytes left over after the stream's end also count as damage.
    const bool complete = result == Z_STREAM_END && z.avail_in == 0;
    out.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    if (!complete)
        return std::nullopt;
    return out;
}

} // namespace tess::GzipAnswer
