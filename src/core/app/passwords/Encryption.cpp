/*
 * Reversible scrambling of text with a key. scramble reorders the UTF-8 bytes, adds an offset
 * derived from the key, writes each byte as three decimal digits and packs the digits in pairs
 * into characters offset by 100. unscramble undoes these steps in reverse order. An empty result
 * means failure either way, and an empty key means defaultKey.
 */
#include "Encryption.h"

#include <QByteArray>

namespace tess {

QString Encryption::fixedKey() { return QStringLiteral("271828"); }

QString Encryption::defaultKey() { return QStringLiteral("Lanternfish"); }

int Encryption::keyOffset(const QString &key)
{
    const QByteArray k = key.toUtf8();
    if (k.isEmpty())
        return 0;
    // Starts from the first byte and walks neighbouring pairs. With key "ab" (97, 98): 98 >= 97
    // and 98 >= 97 adds 98 to give 195, then 98 < 195 adds 98 again, giving 293.
    int a = static_cast<unsigned char>(k[0]);
    for (int i = 1; i < k.size(); ++i) {
        const int c = static_cast<unsigned char>(k[i]);
        const int p = static_cast<unsigned char>(k[i - 1]);
        if (c <= p && a - c >= 0)
            a -= c;
        if (c <= p && a - c >= 0)
            a -= c;
        if (c >= p && c >= a)
            a += c;
        if (c >= p && c < a)
            a += c;
    }
    return a;
}

QString Encryption::scramble(const QString &text, const QString &key)
{
    if (text.isEmpty())
        return {};
    const int a = keyOffset(key.isEmpty() ? defaultKey() : key);
    const QByteArray bytes = text.toUtf8();

    // Even positions (1-based 2, 4, ...) first, then the odd ones.
    QByteArray reordered;
    reordered.reserve(bytes.size());
    for (int i = 1; i < bytes.size(); i += 2)
        reordered += bytes[i];
    for (int i = 0; i < bytes.size(); i += 2)
        reordered += bytes[i];

    QString digits;
    for (const char ch : reordered) {
        const int v = a + static_cast<unsigned char>(ch);
        // Each value must fit in exactly three digits so that unscramble can split the digits back
        // into bytes.
        if (v >= 1000)
            return {}; // cannot be read back; an empty result is the documented failure
        digits += QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
    }

    QString result;
    // Each pair becomes a character from 100 to 199, and an odd digit count leaves a single digit
    // last. For example, bytes 66 and 65 with offset 293 give "359358", which becomes the
    // characters 135, 193 and 158.
    for (int i = 0; i < digits.size(); i += 2)
        result += QChar(digits.mid(i, 2).toInt() + 100);
    return result;
}

QString Encryption::unscramble(const QString &text, const QString &key)
{
    if (text.isEmpty())
        return {};
    const int a = keyOffset(key.isEmpty() ? defaultKey() : key);

    QString digits;
    for (int i = 0; i < text.size(); ++i) {
        // The first character below 100 ends the input.
        const int n = text[i].unicode() - 100;
        if (n < 0)
            break;
        const bool last = i == text.size() - 1;
        if (!last && n > 99)
            return {};
        // A single-digit value is padded back to two digits, except the last one, which may have
        // been a lone digit or a pair that began with 0.
        digits += (last || n > 9) ? QString::number(n) : QStringLiteral("0") + QString::number(n);
    }

    // A last pair that began with 0 came back as one digit.
    if (digits.size() % 3 == 2)
        digits.insert(digits.size() - 1, QLatin1Char('0'));
    if (digits.size() % 3 != 0)
        return {};

    QByteArray reordered;
    // Continuing the example, 359 and 358 minus 293 give back 66 and 65.
    for (int i = 0; i < digits.size(); i += 3) {
        const int m = digits.mid(i, 3).toInt() - a;
        if (m < 0 || m > 255)
            return {};
        reordered += static_cast<char>(m);
    }

    // The first half holds the bytes from odd 0-based positions and is interleaved back, so the
    // example's 66, 65 returns to 65, 66, which is "AB". With an odd length the second half has
    // the extra byte.
    const int h = reordered.size() / 2;
    const QByteArray evens = reordered.left(h);
    const QByteArray odds = reordered.mid(h);
    QByteArray bytes;
    bytes.reserve(reordered.size());
    for (int i = 0; i < reordered.size(); ++i)
        bytes += (i % 2 == 0) ? odds[i / 2] : evens[i / 2];
    return QString::fromUtf8(bytes);
}

} // namespace tess
