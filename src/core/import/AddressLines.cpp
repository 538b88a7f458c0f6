/*
 * Converts between an address's fixed line columns and one newline-joined street.
 */
#include "AddressLines.h"

namespace tess::AddressLines {

QString join(const QStringList &lines)
{
    QStringList kept = lines;
    while (!kept.isEmpty() && kept.last().trimmed().isEmpty())
        kept.removeLast();
    return kept.join(QLatin1Char('\n'));
}

QStringList split(const QString &street, int count)
{
    QStringList lines = QString(street).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    QStringList out = lines.mid(0, count);
    // With count 4, five lines a to e give a, b, c and "d, e". Empty lines past the columns are
    // dropped.
    if (lines.size() > count) {
        QStringList rest = lines.mid(count - 1);
        rest.removeAll(QString());
        out.last() = rest.join(QStringLiteral(", "));
    }
    while (out.size() < count)
        out << QString();
    return out;
}

} // namespace tess::AddressLines
