#pragma once

#include <QByteArray>

#include <optional>
#include <string>

namespace tess {

// Answers are compressed for clients that ask for gzip, in one pass at a
// fast level: rowset XML shrinks to a fraction, and over an office's link
// or the internet the bytes cost more than the compression. Small answers
// go as they are (the header and the pass would cost more than they save).
namespace GzipAnswer {

constexpr qsizetype kThreshold = 8 * 1024;

// Whether an Accept-Encoding header value takes gzip (q=0 refuses it).
bool accepted(const std::string &acceptEncoding);

// The gzip form of `body`, or nothing when it is below the threshold or
// did not shrink.
std::optional<std::string> compress(const QByteArray &body);

// The body of a gzip answer; nothing when it is not gzip, is damaged or
// would be larger than `limit` bytes.
std::optional<QByteArray> decompress(const QByteArray &gzip, qsizetype limit);

} // namespace GzipAnswer
} // namespace tess
