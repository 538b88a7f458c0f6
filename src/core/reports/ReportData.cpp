/*
 * Formats one field value as printed text according to its variant type. Dates use cellDateText,
 * numbers use plain 15-digit form, booleans become words, and other values pass through as their
 * own text.
 */
#include "ReportData.h"

#include "CellDate.h"

#include <QDateTime>


namespace tess {

QString reportValueText(const QVariant &value)
{
    // Null and invalid variants both print as empty.
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return cellDateText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return QString();
        QString text = cellDateText(dt.date());
        // A time of exactly midnight is treated as "no time". For example, 14:05 appends " 14:05",
        // while 00:00 shows only the date.
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm"));
        return text;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // No locale or grouping applies here. Up to 15 significant digits are kept, so 0.1+0.2
        // prints "0.3".
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

} // namespace tess
