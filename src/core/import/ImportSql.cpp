/*
 * Builds SQL text for imported values: single-quoted literals, and name conditions in which an
 * empty part matches both null and the empty string. Each condition comes in two forms: with the
 * value written into the text, or with a ? mark and the value collected in `binds`.
 */
#include "ImportSql.h"

#include "core/data/FieldHelpers.h"

namespace tess::ImportSql {

namespace {

QString nameCondition(const QString &column, const QString &value)
{
    // An empty first name gives coalesce(FirstName,'')=''; a given one gives FirstName='value'.
    return value.isEmpty() ? QStringLiteral("coalesce(%1,'')=''").arg(column) : column + QLatin1Char('=') + quoted(value);
}

QString nameCondition(const QString &column, const QString &value, QVector<QVariant> *binds)
{
    if (value.isEmpty())
        return QStringLiteral("coalesce(%1,'')=''").arg(column);
    // Values are appended in condition order (last, first, middle) and only for parts that are not
    // empty, so they line up with the ? marks; `binds` must not be null when any part has a value.
    binds->append(value);
    return column + QStringLiteral("=?");
}

} // namespace

QString quoted(const QString &value) { return QLatin1Char('\'') + sqlText(value) + QLatin1Char('\''); }

QString personNamesWhere(const QString &first, const QString &middle, const QString &last)
{
    return nameCondition(QStringLiteral("LastName"), last) + QStringLiteral(" and ")
        + nameCondition(QStringLiteral("FirstName"), first) + QStringLiteral(" and ")
        + nameCondition(QStringLiteral("MiddleName"), middle);
}

QString personNamesWhere(const QString &first, const QString &middle, const QString &last, QVector<QVariant> *binds)
{
    return nameCondition(QStringLiteral("LastName"), last, binds) + QStringLiteral(" and ")
        + nameCondition(QStringLiteral("FirstName"), first, binds) + QStringLiteral(" and ")
        + nameCondition(QStringLiteral("MiddleName"), middle, binds);
}

} // namespace tess::ImportSql
