/*
 * Chooses the grid text for a loaded value. Null values follow the field type, date-like values
 * are written through cellDateText, and everything else goes through reportValueText.
 */
#include "GridCellText.h"

#include "CellDate.h"
#include "ReportData.h"

#include "core/data/Recordset.h"

#include <QDateTime>

namespace tess {

QString gridCellText(const QVariant &value, int type)
{
    if (value.isNull() || !value.isValid())
        return FieldType::isNumeric(type) ? QStringLiteral("0") : QString();
    if (type == FieldType::Date || value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        // A QDate is read directly; any other value goes through toDateTime, which is invalid for
        // text that is not in a date-time form.
        const QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
        if (date.isValid())
            return cellDateText(date);
        // Date text that toDateTime could not read is parsed again with cellDate and rewritten in
        // the cell format; text that is not a date gives a blank cell.
        const QDate parsed = cellDate(value.toString());
        return parsed.isValid() ? cellDateText(parsed) : QString();
    }
    return reportValueText(value);
}

} // namespace tess
