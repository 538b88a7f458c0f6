#pragma once

#include "Recordset.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace tess {

// How a loaded value is brought to its field's representation (int, double,
// wall-clock QDateTime, bool, text); None leaves it as the driver gave it.
enum class ValueConversion : unsigned char { None, Int, Double, Date, Bool, Text };

ValueConversion conversionFor(int fieldType);
void convertLoadedValue(QVariant &value, ValueConversion conversion);

// "yyyy-MM-dd[ HH:mm:ss]" as one number (for sharing equal dates); false
// for any other text.
bool packDateText(const QString &text, qint64 *key);

// Type of a column that the engine did not declare (an expression): from
// its values. Whole numbers 3 (5 when one is beyond 32 bits), any fraction
// 5, text that is all "yyyy-MM-dd[ HH:mm:ss]" 7, other text 202.
int typeFromValues(const std::vector<Recordset::Row> &rows, int column);

} // namespace tess
