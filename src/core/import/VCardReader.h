#pragma once

#include "VCardContact.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace tess {

// Reads vCard files (versions 2.1, 3.0 and 4.0): folded lines, escaped
// text, TYPE parameters in their several spellings, quoted-printable
// values. A card that cannot be read is skipped and counted.
class VCardReader
{
public:
    struct Result {
        QVector<VCardContact> contacts;
        QStringList problems; // one line per card that was skipped
    };

    static Result read(const QByteArray &data);
    static Result readFile(const QString &path);

    // The text of an escaped vCard value ("a\, b\nc" -> "a, b" newline "c").
    static QString unescape(const QString &value);
    // Splits at the separator where it is not escaped; parts stay escaped.
    static QStringList splitUnescaped(const QString &value, QChar separator);
    // YYYY-MM-DD, YYYYMMDD, with or without a time; invalid otherwise
    // (also for a birthday without a year).
    static QDate parseDate(const QString &value);
};

} // namespace tess
