// SqlDialect::withValues: bound values written into the text, for the web
// database (its requests carry SQL text only).
#include "SqlDialect.h"

namespace tess {

namespace {

QString literal(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
    case QMetaType::QDate: return QLatin1Char('#') + SqlDialect::toDateText(v.toDateTime()) + QLatin1Char('#');
    default: break;
    }
    QString text = v.toString();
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
        if (t.kind == SqlToken::Symbol && t.text == u"?" && next < values.size())
            out += literal(values[next++]);
        else
            out += t.text;
    }
    return out;
}

} // namespace tess
