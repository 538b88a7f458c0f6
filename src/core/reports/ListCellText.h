#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace tess {

// The text a list grid shows for a value of a field type (FieldType codes),
// and so the text its printed list shows: numbers in `locale` without
// grouping (0 where there is none), dates as the short date without the
// time of day, other values as they are.
QString listCellText(const QVariant &value, int fieldType, const QLocale &locale);

} // namespace tess
