/*
 * Reads and writes the dates shown in grid cells. The system short date format is widened to a
 * four-digit year and tried first, then fixed C-locale forms with and without a time; the first
 * valid parse wins.
 */
#include "CellDate.h"

#include <QDateTime>
#include <QLocale>

namespace tess {

QString cellDateFormat()
{
    // Example: "dd/MM/yy" becomes "dd/MM/yyyy". The contains check keeps a "yyyy" format from
    // being widened to "yyyyyyyy".
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // A two-digit year would not read back into the right century.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QDate cellDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const QLocale system = QLocale::system();
    const QLocale c = QLocale::c();
    // The system format comes first, so an ambiguous "03/04/2024" is read the way the user's
    // locale writes it.
    QDate d = system.toDate(t, cellDateFormat());
    if (d.isValid())
        return d;
    QDateTime dt = system.toDateTime(t, cellDateFormat() + QStringLiteral(" hh:mm"));
    if (dt.isValid())
        return dt.date();
    // The fixed forms use the C locale, so "12-Mar-2024" parses with English month names in any
    // locale.
    for (const char *format : {"dd-MMM-yyyy", "yyyy-MM-dd", "dd.MM.yyyy", "MM/dd/yyyy", "d/M/yyyy"}) {
        d = c.toDate(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    for (const char *format : {"dd-MMM-yyyy hh:mm", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss"}) {
        dt = c.toDateTime(t, QString::fromLatin1(format));
        if (dt.isValid())
            return dt.date();
    }
    return {};
}

QString cellDateText(const QDate &date)
{
    return QLocale::system().toString(date, cellDateFormat());
}

} // namespace tess
