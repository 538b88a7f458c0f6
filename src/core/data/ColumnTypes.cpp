/*
 * Maps what database drivers report about a column (declared type names, PostgreSQL oids, Qt
 * metatypes or a sample value) to FieldType codes. It also compares, matches and converts field
 * values according to such a code. compare and coerce read date text through
 * SqlDialect::parseDateText, and coerce formats dates for text fields with SqlDialect::toDateText.
 * Date comparisons look only at the date and time parts, never at the zone. Null values get fixed
 * rules throughout: compare puts them first, same treats two nulls as equal, and coerce keeps them
 * null.
 */
#include "ColumnTypes.h"

#include "FieldHelpers.h"
#include "Recordset.h"
#include "SqlDialect.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace tess {

namespace ColumnTypes {

int fromDeclaredType(QStringView declaredIn)
{
    QStringView declared = declaredIn.trimmed();
    // Empty text means the column has no declared type (an expression); callers then fall back on
    // fromValue, which also answers -1 for null.
    if (declared.isEmpty())
        return -1;
    // The first word, without "(n)": "VARCHAR(50)" -> VARCHAR, "DOUBLE PRECISION" -> DOUBLE.
    qsizetype end = 0;
    // The word ends at the first character other than a letter, digit or underscore, so
    // "VARCHAR(50)" gives VARCHAR; a name starting with "(" gives an empty word and goes to the
    // substring rules.
    while (end < declared.size() && (declared[end].isLetterOrNumber() || declared[end] == u'_'))
        ++end;
    const QString word = declared.left(end).toString().toUpper();
    static const QHash<QString, int> exact = {
        {QStringLiteral("INTEGER"), FieldType::Integer},   {QStringLiteral("INT"), FieldType::Integer},
        {QStringLiteral("INT4"), FieldType::Integer},      {QStringLiteral("LONG"), FieldType::Integer},
        {QStringLiteral("COUNTER"), FieldType::Integer},   {QStringLiteral("AUTOINCREMENT"), FieldType::Integer},
        {QStringLiteral("BIGINT"), FieldType::Integer},    {QStringLiteral("INT8"), FieldType::Integer},
        {QStringLiteral("SERIAL"), FieldType::Integer},    {QStringLiteral("SMALLINT"), FieldType::SmallInt},
        {QStringLiteral("BYTE"), FieldType::SmallInt},     {QStringLiteral("TINYINT"), FieldType::SmallInt},
        {QStringLiteral("SHORT"), FieldType::SmallInt},    {QStringLiteral("INT2"), FieldType::SmallInt},
        {QStringLiteral("REAL"), FieldType::Single},       {QStringLiteral("SINGLE"), FieldType::Single},
        {QStringLiteral("FLOAT4"), FieldType::Single},     {QStringLiteral("DOUBLE"), FieldType::Double},
        {QStringLiteral("FLOAT"), FieldType::Double},      {QStringLiteral("FLOAT8"), FieldType::Double},
        {QStringLiteral("CURRENCY"), FieldType::Double},   {QStringLiteral("MONEY"), FieldType::Double},
        {QStringLiteral("NUMERIC"), FieldType::Double},    {QStringLiteral("DECIMAL"), FieldType::Double},
        {QStringLiteral("DATETIME"), FieldType::Date},     {QStringLiteral("DATE"), FieldType::Date},
        {QStringLiteral("TIMESTAMP"), FieldType::Date},    {QStringLiteral("TIME"), FieldType::Date},
        {QStringLiteral("BIT"), FieldType::Boolean},       {QStringLiteral("BOOLEAN"), FieldType::Boolean},
        {QStringLiteral("BOOL"), FieldType::Boolean},      {QStringLiteral("YESNO"), FieldType::Boolean},
        {QStringLiteral("LOGICAL"), FieldType::Boolean},   {QStringLiteral("TEXT"), FieldType::Text},
        {QStringLiteral("VARCHAR"), FieldType::Text},      {QStringLiteral("CHAR"), FieldType::Text},
        {QStringLiteral("NVARCHAR"), FieldType::Text},     {QStringLiteral("NCHAR"), FieldType::Text},
        {QStringLiteral("CHARACTER"), FieldType::Text},    {QStringLiteral("CITEXT"), FieldType::Text},
        {QStringLiteral("STRING"), FieldType::Text},       {QStringLiteral("MEMO"), FieldType::Memo},
        {QStringLiteral("LONGTEXT"), FieldType::Memo},     {QStringLiteral("CLOB"), FieldType::Memo},
        {QStringLiteral("NOTE"), FieldType::Memo},         {QStringLiteral("NTEXT"), FieldType::Memo},
    };
    const auto it = exact.constFind(word);
    if (it != exact.constEnd())
        return *it;
    // The substring rules look at the whole name and are tried in order: "UNSIGNED BIG INT"
    // matches INT, and "FLOATING POINT" also becomes Integer, because INT is checked before FLOA.
    const QString all = declared.toString().toUpper();
    if (all.contains(u"INT"))
        return FieldType::Integer;
    if (all.contains(u"CHAR") || all.contains(u"TEXT") || all.contains(u"CLOB"))
        return FieldType::Text;
    if (all.contains(u"REAL") || all.contains(u"FLOA") || all.contains(u"DOUB"))
        return FieldType::Double;
    if (all.contains(u"DATE") || all.contains(u"TIME"))
        return FieldType::Date;
    // Any name matching no rule counts as text.
    return FieldType::Text;
}

int fromMetaType(int id)
{
    switch (id) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FieldType::SmallInt;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::Integer;
    case QMetaType::Float:
        return FieldType::Single;
    case QMetaType::Double:
        return FieldType::Double;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return FieldType::Date;
    case QMetaType::Bool:
        return FieldType::Boolean;
    default:
        // QString, QByteArray and every other metatype count as text.
        return FieldType::Text;
    }
}

int fromPostgresType(int oid, int metaTypeId)
{
    switch (oid) {
    case 16: return FieldType::Boolean;              // bool
    case 20: case 23: case 26: return FieldType::Integer; // int8, int4, oid
    case 21: return FieldType::SmallInt;             // int2
    case 700: return FieldType::Single;              // float4
    case 701: case 790: case 1700: return FieldType::Double; // float8, money, numeric
    case 1082: case 1083: case 1114: case 1184: return FieldType::Date; // date, time, timestamp(tz)
    case 25: case 1042: case 1043: case 18: case 19: return FieldType::Text;
    // Oids not listed fall back on the Qt type the driver chose for the column.
    default: return fromMetaType(metaTypeId);
    }
}

int fromValue(const QVariant &value)
{
    if (value.isNull())
        return -1;
    return fromMetaType(value.typeId());
}

} // namespace ColumnTypes

namespace FieldValues {

namespace {

inline const QString *stringIn(const QVariant &v)
{
    // Points into the variant's own storage to avoid a copy; the pointer is valid only while `v`
    // lives unchanged.
    return v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData()) : nullptr;
}

// Compares date first, then time, ignoring the zone, so 10:00 UTC and 10:00 local compare equal.
int compareDateTimes(const QDateTime &a, const QDateTime &b)
{
    if (a.date() != b.date())
        return a.date() < b.date() ? -1 : 1;
    if (a.time() != b.time())
        return a.time() < b.time() ? -1 : 1;
    return 0;
}

QDateTime asDateTime(const QVariant &v, bool *ok)
{
    *ok = true;
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    // A plain date counts as midnight of that day.
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QDateTime dt = SqlDialect::parseDateText(v.toString());
        *ok = dt.isValid();
        return dt;
    }
    default:
        *ok = false;
        return {};
    }
}

} // namespace

QString foldCase(const QString &text)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    bool upper = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        // Any non-ASCII character sends the whole text through Qt's full Unicode case folding.
        if (c >= 128)
            return text.toCaseFolded();
        upper |= c >= u'A' && c <= u'Z';
    }
    if (!upper)
        return text;
    QString out = text;
    QChar *o = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = o[i].unicode();
        if (c >= u'A' && c <= u'Z')
            o[i] = QChar(char16_t(c + 32));
    }
    return out;
}

int compare(const QVariant &a, const QVariant &b, int type)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (FieldType::isNumeric(type)) {
        // Two ints skip the double conversion.
        if (a.typeId() == QMetaType::Int && b.typeId() == QMetaType::Int) {
            const int x = a.toInt(), y = b.toInt();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        bool okA, okB;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        // If either side is not a number, the comparison falls through to text: "abc" against 5
        // compares "abc" with "5".
        if (okA && okB)
            return x < y ? -1 : (x > y ? 1 : 0);
    } else if (type == FieldType::Date) {
        bool okA, okB;
        const QDateTime x = asDateTime(a, &okA), y = asDateTime(b, &okB);
        if (okA && okB)
            return compareDateTimes(x, y);
    } else if (type == FieldType::Boolean) {
        const bool x = a.toBool(), y = b.toBool();
        // False sorts before true.
        return x == y ? 0 : (x ? 1 : -1);
    }
    const QString *sa = stringIn(a), *sb = stringIn(b);
    if (sa && sb)
        return QString::compare(*sa, *sb, Qt::CaseInsensitive);
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

bool same(const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn;
    if (a.typeId() == b.typeId()) {
        // Date-times of the same type match on their wall-clock parts alone.
        if (a.typeId() == QMetaType::QDateTime)
            return compareDateTimes(a.toDateTime(), b.toDateTime()) == 0;
        return a == b;
    }
    bool okA, okB;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    // Differing non-string types match numerically (int 1 and double 1.0). Once a string is
    // involved, the texts must be identical: int 1 matches "1" but not "1.0".
    if (okA && okB && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
        return x == y;
    return a.toString() == b.toString();
}

QVariant coerce(const QVariant &value, int type, bool *ok)
{
    if (ok)
        *ok = true;
    // Null or invalid input gives a null value, and `ok` stays true.
    if (value.isNull() || !value.isValid())
        return QVariant();
    const int id = value.typeId();
    auto fail = [&]() {
        if (ok)
            *ok = false;
        // A failed conversion hands back the original value, so the caller still has what was
        // given.
        return value;
    };
    if (FieldType::isText(type)) {
        if (id == QMetaType::QString)
            return value;
        // Date-times become the date text the SQL dialect writes.
        if (id == QMetaType::QDateTime)
            return SqlDialect::toDateText(value.toDateTime());
        return value.toString();
    }
    // Blank text in a non-text field becomes null instead of failing.
    if (id == QMetaType::QString && value.toString().trimmed().isEmpty())
        return QVariant();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        if (id == QMetaType::Int)
            return value;
        if (id == QMetaType::Bool)
            return value.toBool() ? -1 : 0;
        if (id == QMetaType::QDateTime || id == QMetaType::QDate)
            return fail();
        double d;
        if (!parseNumber(value, &d))
            return fail();
        // Numbers are rounded by roundHalfEven and must fit a 32-bit int after rounding; anything
        // outside that range fails.
        const double r = roundHalfEven(d);
        if (r < -2147483648.0 || r > 2147483647.0)
            return fail();
        return int(r);
    }
    case FieldType::Single:
    case FieldType::Double: {
        if (id == QMetaType::Double)
            return value;
        if (id == QMetaType::Bool)
            return value.toBool() ? -1.0 : 0.0;
        if (id == QMetaType::QDateTime || id == QMetaType::QDate)
            return fail();
        double d;
        if (!parseNumber(value, &d))
            return fail();
        return d;
    }
    case FieldType::Date: {
        // Whole seconds, as the databases keep them.
        bool good;
        QDateTime dt = asDateTime(value, &good);
        if (!good || !dt.isValid())
            return fail();
        const QTime t = dt.time();
        // Drops milliseconds and rebuilds values of other time specs as local wall-clock values
        // with the same parts: 10:15:30.750 UTC becomes 10:15:30 local.
        if (t.msec() != 0 || dt.timeSpec() != Qt::LocalTime)
            dt = QDateTime(dt.date(), QTime(t.hour(), t.minute(), t.second()));
        return dt;
    }
    case FieldType::Boolean: {
        if (id == QMetaType::Bool)
            return value;
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed().toLower();
            // These words are matched after trimming and lowercasing; other text must parse as a
            // number.
            if (s == u"true" || s == u"yes" || s == u"on")
                return true;
            if (s == u"false" || s == u"no" || s == u"off")
                return false;
        }
        double d;
        if (!parseNumber(value, &d))
            return fail();
        // Any nonzero number is true: "2" gives true, "0" gives false, and "maybe" fails.
        return d != 0.0;
    }
    default:
        // An unknown type code leaves the value unchanged.
        return value;
    }
}

} // namespace FieldValues

} // namespace tess
