/*
 * Brings values loaded from a database driver to the representation of their field, and guesses a
 * type for columns the engine left undeclared. conversionFor maps a field type to a
 * ValueConversion kind, and convertLoadedValue rewrites a QVariant in place to match it. Where a
 * conversion does not succeed, the value keeps its original type and contents. packDateText turns
 * fixed-width date text into one integer key, and typeFromValues derives a field type by scanning
 * a column's non-null values. No function keeps any state between calls.
 */
#include "LoadedValues.h"

#include "ColumnTypes.h"
#include "FieldHelpers.h"
#include "SqlDialect.h"

#include <QDateTime>

#include <climits>

namespace tess {

// Both integer sizes share Int and both floating types share Double. -1 means no conversion, and
// every other type, including unknown ones, falls back to Text.
ValueConversion conversionFor(int type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return ValueConversion::Int;
    case FieldType::Single:
    case FieldType::Double: return ValueConversion::Double;
    case FieldType::Date: return ValueConversion::Date;
    case FieldType::Boolean: return ValueConversion::Bool;
    case -1: return ValueConversion::None;
    default: return ValueConversion::Text;
    }
}

void convertLoadedValue(QVariant &v, ValueConversion c)
{
    // A typed null from the driver (valid but null) becomes an invalid QVariant, so that every
    // null looks the same afterwards, whatever the conversion.
    if (v.isNull()) {
        if (v.isValid())
            v = QVariant();
        return;
    }
    const int id = v.typeId();
    switch (c) {
    case ValueConversion::None:
        return;
    case ValueConversion::Int:
        // A value that is a whole number in 32-bit range is taken as it is. Otherwise its double
        // value, if in range, is rounded with roundHalfEven. Text that does not parse, and 64-bit
        // values beyond the int range, keep their original type.
        if (id != QMetaType::Int) {
            bool ok;
            const qlonglong x = v.toLongLong(&ok);
            if (ok && x >= INT_MIN && x <= INT_MAX) {
                v = int(x);
            } else {
                const double dd = v.toDouble(&ok);
                if (ok && dd >= INT_MIN && dd <= INT_MAX)
                    v = int(roundHalfEven(dd));
            }
        }
        return;
    case ValueConversion::Double:
        // Text that does not parse as a number stays text rather than becoming 0.
        if (id != QMetaType::Double) {
            bool ok;
            const double x = v.toDouble(&ok);
            if (ok)
                v = x;
        }
        return;
    case ValueConversion::Date:
        // Text is parsed as an ISO date-time and is kept as text if that fails. A QDate becomes
        // that day at midnight.
        if (id == QMetaType::QString) {
            const QDateTime dt = SqlDialect::parseIsoDateTime(*static_cast<const QString *>(v.constData()));
            if (dt.isValid())
                v = dt;
        } else if (id == QMetaType::QDate) {
            v = QDateTime(v.toDate(), QTime(0, 0));
        } else if (id == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            if (dt.timeSpec() != Qt::LocalTime) // wall clock: keep the parts, drop the zone
                v = QDateTime(dt.date(), dt.time());
        }
        return;
    case ValueConversion::Bool:
        // Anything that reads as a number is true exactly when it is non-zero, so "0" and "0.0"
        // are false. Only values with no numeric reading fall through to QVariant::toBool.
        if (id != QMetaType::Bool) {
            bool ok;
            const double x = v.toDouble(&ok);
            v = ok ? x != 0.0 : v.toBool();
        }
        return;
    case ValueConversion::Text:
        // Date-times are written as the dialect's date text and byte arrays stay bytes. Everything
        // else goes through toString.
        if (id != QMetaType::QString) {
            if (id == QMetaType::QDateTime)
                v = SqlDialect::toDateText(v.toDateTime());
            else if (id != QMetaType::QByteArray)
                v = v.toString();
        }
        return;
    }
}

// "yyyy-MM-dd[ HH:mm:ss]" as one number (for sharing equal dates); false
// for any other text.
bool packDateText(const QString &text, qint64 *key)
{
    // Only the two exact lengths qualify; every position outside the separators must be an ASCII
    // digit. A 'T' is accepted in place of the blank, so both forms give the same key.
    const qsizetype n = text.size();
    if (n != 10 && n != 19)
        return false;
    const QChar *p = text.constData();
    qint64 k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (i == 4 || i == 7) {
            if (c != u'-')
                return false;
        } else if (i == 10) {
            if (c != u' ' && c != u'T')
                return false;
        } else if (i == 13 || i == 16) {
            if (c != u':')
                return false;
        } else if (c >= u'0' && c <= u'9') {
            k = k * 10 + (c - u'0');
        } else {
            return false;
        }
    }
    *key = n == 10 ? k * 1000000 : k;
    return true;
}

// Type of a column that the engine did not declare (an expression): from
// its values. Whole numbers 3 (5 when one is beyond 32 bits), any fraction
// 5, text that is all "yyyy-MM-dd[ HH:mm:ss]" 7, other text 202.
int typeFromValues(const std::vector<Recordset::Row> &rows, int column)
{
    // Nulls are skipped, so they never influence the result; allDates stays true until a string
    // fails the date test.
    bool anyInt = false, anyDouble = false, anyText = false, allDates = true, wide = false, anyOther = false;
    for (const Recordset::Row &r : rows) {
        const QVariant &v = r.values[column];
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Int:
            anyInt = true;
            break;
        case QMetaType::LongLong: {
            anyInt = true;
            const qlonglong x = v.toLongLong();
            if (x < INT_MIN || x > INT_MAX)
                wide = true;
            break;
        }
        case QMetaType::Double:
            anyDouble = true;
            break;
        case QMetaType::QString: {
            anyText = true;
            if (allDates) {
                const QString &s = *static_cast<const QString *>(v.constData());
                // Once one string fails, later strings are no longer parsed.
                allDates = (s.size() == 10 || s.size() == 19) && SqlDialect::parseIsoDateTime(s).isValid();
            }
            break;
        }
        // Date values set no flag, so they neither make a text column non-date nor count as other
        // values.
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            break;
        default:
            anyOther = true;
            break;
        }
    }
    // Any text decides the type: a mix of strings and numbers is Text. Date text gives Date only
    // when nothing but date strings (and date values) was seen.
    if (anyText)
        return (allDates && !anyInt && !anyDouble && !anyOther) ? FieldType::Date : FieldType::Text;
    if (anyOther)
        return FieldType::Text;
    // A fraction, or a 64-bit value beyond the int range, needs a double to hold every value.
    if (anyDouble || wide)
        return FieldType::Double;
    if (anyInt)
        return FieldType::Integer;
    return FieldType::Text; // all null
}

} // namespace tess
