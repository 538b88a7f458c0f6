/*
 * Appends UTF-8 text, decimal numbers and ISO 8601 dates straight into a QByteArray, without
 * building temporary strings. Date writers build fixed-size character arrays digit by digit and
 * hand dates outside years 1 to 9999 to Qt's own formatting.
 */
#include "Utf8Text.h"

#include <QDateTime>
#include <QStringEncoder>

#include <charconv>

namespace tess::Utf8Text {

void append(QByteArray &out, QStringView text)
{
    const qsizetype old = out.size();
    // Room for the worst case; most text is ASCII and takes one byte a
    // character.
    out.resize(old + text.size() * 3);
    char *p = out.data() + old;
    const char16_t *s = text.utf16();
    const char16_t *end = s + text.size();
    // ASCII units are copied one byte each until the first non-ASCII unit; the encoder handles the
    // rest.
    while (s != end && *s < 0x80)
        *p++ = char(*s++);
    if (s != end) {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        p = encoder.appendToBuffer(p, QStringView(s, end));
    }
    // Shrinks the array back to the bytes actually written.
    out.resize(p - out.constData());
}

void appendNumber(QByteArray &out, qint64 value)
{
    // The longest qint64 is 20 characters including the sign, so 24 is enough.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, r.ptr - digits);
}

namespace {

void twoDigits(char *p, int v)
{
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
}

} // namespace

void appendIsoDate(QByteArray &out, const QDate &date)
{
    const int year = date.year();
    if (!date.isValid() || year < 1 || year > 9999) {
        out += date.toString(Qt::ISODate).toLatin1();
        return;
    }
    char t[10];
    // The year goes out as two pairs of digits, so it is zero-padded to four: 742 becomes 07 and
    // 42.
    twoDigits(t, year / 100);
    twoDigits(t + 2, year % 100);
    t[4] = '-';
    twoDigits(t + 5, date.month());
    t[7] = '-';
    twoDigits(t + 8, date.day());
    out.append(t, sizeof t);
}

void appendIsoDateTime(QByteArray &out, const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (!date.isValid() || date.year() < 1 || date.year() > 9999) {
        // Out-of-range years use Qt's pattern, with the same separators as the fast path.
        out += dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
        return;
    }
    appendIsoDate(out, date);
    char t[9];
    t[0] = 'T';
    twoDigits(t + 1, time.hour());
    t[3] = ':';
    twoDigits(t + 4, time.minute());
    t[6] = ':';
    twoDigits(t + 7, time.second());
    out.append(t, sizeof t);
}

} // namespace tess::Utf8Text
