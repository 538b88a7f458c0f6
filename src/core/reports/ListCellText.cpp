/*
 * Turns one field value into the text a list cell shows, choosing by the field type code. Numeric
 * codes (2 to 5) and the date code (7) get special treatment. Any other code shows the variant's
 * own text, and empty for null.
 */
#include "ListCellText.h"

#include <QDateTime>

namespace tess {

namespace {
// FieldType codes (data/Recordset.h), kept here so reports need no data layer.
constexpr int kSmallInt = 2;
constexpr int kInteger = 3;
constexpr int kSingle = 4;
constexpr int kDouble = 5;
constexpr int kDate = 7;
} // namespace

QString listCellText(const QVariant &v, int type, const QLocale &locale)
{
    // A null number shows "0", not empty. The two integer codes keep QVariant's plain text and do
    // not go through the locale.
    if (type == kSmallInt || type == kInteger || type == kSingle || type == kDouble) {
        if (v.isNull())
            return QStringLiteral("0");
        if (type == kDouble || type == kSingle) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            // Floating values use up to 15 significant digits in 'g' form. A value that does not
            // convert to double falls back to its own text.
            return ok ? locale.toString(d, 'g', 15) : v.toString();
        }
        return v.toString();
    }
    if (v.isNull())
        return {};
    // The date may arrive as a QDateTime, a QDate or an ISO string. The time of day is dropped,
    // and anything that gives an invalid date shows empty.
    if (type == kDate) {
        QDate d;
        if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (v.typeId() == QMetaType::QDate)
            d = v.toDate();
        else
            d = QDateTime::fromString(v.toString(), Qt::ISODate).date();
        return d.isValid() ? locale.toString(d, QLocale::ShortFormat) : QString();
    }
    return v.toString();
}

} // namespace tess
