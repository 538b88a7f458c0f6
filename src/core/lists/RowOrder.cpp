/*
 * Sorts a recordset's rows by one column. Each row's key is computed once: a double for numeric
 * fields, a wall-clock millisecond count for dates, and otherwise a case-folded UTF-16 byte
 * string. The row indices are then sorted with one comparator that puts nulls first and breaks
 * ties by row position. A value that fails to convert counts as null. SortRequest::parse reads
 * only the first key of a sort text.
 */
#include "RowOrder.h"

#include "core/data/Recordset.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <string>

namespace tess::RowOrder {

namespace {

// Dates compare as counted wall-clock milliseconds, never through a zone.
qint64 wallClock(const QVariant &v, bool *ok)
{
    // QDateTime values are used as they are, a QDate is taken at midnight, and anything else is
    // parsed as ISO text.
    QDateTime dt;
    if (v.typeId() == QMetaType::QDateTime)
        dt = v.toDateTime();
    else if (v.typeId() == QMetaType::QDate)
        dt = QDateTime(v.toDate(), QTime(0, 0));
    else
        dt = QDateTime::fromString(v.toString(), Qt::ISODate);
    *ok = dt.isValid();
    // Julian day times 86,400,000 plus milliseconds since midnight, taken from the value's own
    // date and time fields. One hour past a midnight is 3,600,000 more than that midnight.
    return *ok ? dt.date().toJulianDay() * 86400000LL + dt.time().msecsSinceStartOfDay() : 0;
}

// The overload is picked by the key type that sortByKeys is instantiated with.
inline int compareKeys(double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); }
inline int compareKeys(qint64 a, qint64 b) { return a < b ? -1 : (b < a ? 1 : 0); }
// Folded texts as big-endian UTF-16 bytes: memcmp order is code-unit order.
inline int compareKeys(const std::string &a, const std::string &b) { return a.compare(b); }

// The ASCII path lowercases A–Z by adding 32. "Ab" becomes the bytes 00 61 00 62.
std::string byteKey(const QString &text)
{
    // Plain ASCII folds by itself; anything else goes through Qt's folding.
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    bool ascii = true;
    for (qsizetype i = 0; i < text.size() && ascii; ++i)
        ascii = units[i] < 0x80;
    QString folded;
    if (!ascii) {
        folded = text.toCaseFolded();
        units = reinterpret_cast<const char16_t *>(folded.utf16());
    }
    const qsizetype size = ascii ? text.size() : folded.size();
    // Two bytes per code unit, high byte first, so byte order equals code-unit order. 'é' (00 E9)
    // sorts after 'z' (00 7A).
    std::string key(size_t(size) * 2, '\0');
    for (qsizetype i = 0; i < size; ++i) {
        char16_t u = units[i];
        if (ascii && u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        key[size_t(2 * i)] = char(u >> 8);
        key[size_t(2 * i + 1)] = char(u & 0xFF);
    }
    return key;
}

template <typename Key>
std::vector<int> sortByKeys(std::vector<Key> &keys, const std::vector<char> &isNull, bool descending)
{
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Ties fall back to the row position, which gives a stable order with
    // the (faster) unstable sort.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const bool an = isNull[size_t(a)], bn = isNull[size_t(b)];
        int c;
        // A null is less than any non-null and two nulls tie. Descending inverts this, so nulls
        // come last.
        if (an || bn)
            c = an == bn ? 0 : (an ? -1 : 1);
        else
            c = compareKeys(keys[size_t(a)], keys[size_t(b)]);
        // Ties return a < b whatever the direction, so equal keys keep their row order ascending
        // and descending.
        if (c == 0)
            return a < b;
        return descending ? c > 0 : c < 0;
    });
    return order;
}

} // namespace

// "Name DESC, Date" gives field "Name" with descending true. Any second word other than "desc"
// gives ascending. Empty or blank text gives a request whose isValid() is false.
SortRequest SortRequest::parse(const QString &sortText)
{
    SortRequest request;
    const QString first = sortText.section(QLatin1Char(','), 0, 0).trimmed();
    const QStringList parts = first.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return request;
    request.field = parts.first();
    request.descending = parts.size() > 1 && parts[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
    return request;
}

// Returns a permutation of 0..recordCount-1.
std::vector<int> sorted(const Recordset &rs, int column, bool descending)
{
    const int rows = rs.recordCount();
    const int type = rs.field(column).type;
    std::vector<char> isNull(size_t(rows), 0);
    if (FieldType::isNumeric(type)) {
        std::vector<double> keys(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            const QVariant &v = rs.valueAt(r, column);
            bool ok = false;
            keys[size_t(r)] = v.isNull() ? 0 : v.toDouble(&ok);
            isNull[size_t(r)] = v.isNull() || !ok;
        }
        return sortByKeys(keys, isNull, descending);
    }
    if (type == FieldType::Date) {
        std::vector<qint64> keys(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            const QVariant &v = rs.valueAt(r, column);
            bool ok = false;
            keys[size_t(r)] = v.isNull() ? 0 : wallClock(v, &ok);
            isNull[size_t(r)] = v.isNull() || !ok;
        }
        return sortByKeys(keys, isNull, descending);
    }
    std::vector<std::string> keys(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const QVariant &v = rs.valueAt(r, column);
        isNull[size_t(r)] = v.isNull();
        // A stored QString is read in place rather than through toString.
        if (!v.isNull())
            keys[size_t(r)] = byteKey(v.typeId() == QMetaType::QString ? *static_cast<const QString *>(v.constData())
                                                                       : v.toString());
    }
    return sortByKeys(keys, isNull, descending);
}

} // namespace tess::RowOrder
