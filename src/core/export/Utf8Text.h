#pragma once

#include <QByteArray>
#include <QStringView>

class QDate;
class QDateTime;

namespace tess::Utf8Text {

// Appends `text` to `out` as UTF-8 without a temporary (an unpaired
// surrogate becomes U+FFFD).
void append(QByteArray &out, QStringView text);
// Appends a number in decimal.
void appendNumber(QByteArray &out, qint64 value);
// Appends "yyyy-MM-dd", or with a time "yyyy-MM-ddTHH:mm:ss" (years 1 to
// 9999; others as Qt writes them).
void appendIsoDate(QByteArray &out, const QDate &date);
void appendIsoDateTime(QByteArray &out, const QDateTime &dateTime);

} // namespace tess::Utf8Text
