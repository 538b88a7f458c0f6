#pragma once

#include <QVariant>

namespace tess {

// The rows a report prints, by row and field position (a recordset, or
// anything else a caller wants to print).
class ReportData
{
public:
    virtual ~ReportData() = default;
    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
};

// The printed text of a field value: dates in the short date format (with
// the time only when there is one), numbers without grouping, null empty.
QString reportValueText(const QVariant &value);

} // namespace tess
