#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tess {

// The field-value helpers (NullToEmpty, NullToZero,
// NullToToday, DateOrToday, WholeOrZero, NumberOrZero, SqlText). Every
// caller reads fields that may be null through them.
//
// "Numeric" is what stored files and typed boxes may hold as a number:
// numbers, booleans (true is -1, as older data files keep them) and text
// that reads as a number (blanks around it allowed, a
// sign, "." or the system locale's decimal separator, the locale's group
// separators, an exponent). Dates and empty text are not numeric.

// Today's date at 00:00 (wall clock).
QDateTime today();

// Empty text for null, an invalid value or one that cannot be shown as
// text; otherwise the value as text: numbers without group separators and
// with the system locale's decimal separator, booleans "True"/"False",
// dates in the system's short date format followed by the time (HH:mm:ss)
// when it is not midnight.
QString nullToEmpty(const QVariant &value);

// 0 for null, else the value unchanged.
QVariant nullToZero(const QVariant &value);

// today() for null, else the value unchanged.
QVariant nullToToday(const QVariant &value);

// The value as a date when it is one (a date, or text that reads as a date:
// ISO, mm/dd/yyyy or the system's short/long format), else today().
QDateTime dateOrToday(const QVariant &value);

// The value as a 32-bit integer when it is numeric, else 0. Halves round
// to the even neighbour so that sums of rounded amounts do not drift
// upwards and keys computed from stored values stay as they were ("banker's
// rounding": 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -1.5 -> -2, -2.5 -> -2); a
// number outside the 32-bit range gives 0.
qint32 wholeOrZero(const QVariant &value);

// The value as a double when it is numeric, else 0.
double numberOrZero(const QVariant &value);

// The text with every single quote doubled; empty for null. For a typed or
// imported value placed inside an SQL string literal.
QString sqlText(const QVariant &value);
QString sqlText(const QString &text);

// Building blocks, also used by the recordset's type conversions.
bool parseNumber(const QVariant &value, double *out);
double roundHalfEven(double value);

} // namespace tess
