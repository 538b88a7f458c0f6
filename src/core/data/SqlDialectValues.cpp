// SqlDialect::withValues: bound values written into the text, for the web
// database (its requests carry SQL text only).
#include "SqlDialect.h"

#include "ColumnTypes.h"
#include "Recordset.h"

namespace tess {

namespace {

// The column type that ColumnTypes gives for the value's meta type chooses the form, after null
// and invalid values have become NULL.
QString literal(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("NULL");
    const int type = ColumnTypes::fromMetaType(v.typeId());
    if (type == FieldType::Boolean)
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    if (type == FieldType::SmallInt || type == FieldType::Integer)
        return v.toString();
    // Other numerics use 17 significant digits, so a double reads back unchanged; 0.1 is written
    // 0.10000000000000001.
    if (FieldType::isNumeric(type))
        return QString::number(v.toDouble(), 'g', 17);
    // A QTime value never takes the date form and ends as a quoted string of its text.
    if (type == FieldType::Date && v.typeId() != QMetaType::QTime)
        return QLatin1Char('#') + SqlDialect::toDateText(v.toDateTime()) + QLatin1Char('#');
    QString text = v.toString();
    // Inner quotes are doubled: it's becomes 'it''s'.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

QString SqlDialect::withValues(const QString &sql, const QVector<QVariant> &values)
{
    if (values.isEmpty())
        return sql;
    QString out;
    out.reserve(sql.size() + 16 * values.size());
    qsizetype next = 0;
    for (const SqlToken &t : tokenize(sql)) {
        // Only Symbol tokens are replaced, so a ? inside a string or quoted name stays; with one
        // value 5, "a = ? and b = ?" becomes "a = 5 and b = ?".
        if (t.kind == SqlToken::Symbol && t.text == u"?" && next < values.size())
            out += literal(values[next++]);
        else
            out += t.text;
    }
    return out;
}

} // namespace tess
