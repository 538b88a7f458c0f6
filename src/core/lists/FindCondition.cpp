/*
 * Builds the OR-joined WHERE condition for a picker's database search from the typed text and the
 * list's fields. typedDate tries several date readings in turn, and numberText normalises a typed
 * number to SQL's point form. build then gives each column after the key a condition by its type:
 * a LIKE for text, a day range for dates, and a LIKE on str() for numbers and other types.
 */
#include "FindCondition.h"

#include "LikeCondition.h"
#include "WhereBuilder.h"

#include "core/data/SqlDialect.h"
#include "core/reports/CellDate.h"

#include <QLocale>
#include <QRegularExpression>

namespace tess {

namespace {

bool isTextColumn(int type)
{
    switch (type) {
    case 8: case 129: case 130: case 200: case 201: case 202: case 203:
        return true;
    default:
        return false;
    }
}

// A two-digit year of a short format reads as 19xx; the grid means the
// nearer century.
QDate nearerCentury(const QDate &d, const QString &format)
{
    // Example: "3/4/05" in an "M/d/yy" format parses as 1905-03-04 and becomes 2005-03-04. A
    // format with a four-digit year, or a year of 1950 or later, is left alone.
    if (!d.isValid() || format.contains(QLatin1String("yyyy")) || d.year() >= 1950)
        return d;
    return d.addYears(100);
}

// The text of a number as SQL's CAST writes it: no group separators, a
// point for the decimals. Empty when the text holds other characters.
QString numberText(const QString &typed)
{
    const QLocale locale;
    QString t = typed.trimmed();
    // Example: with a group separator "." and a decimal point ",", "1.234,5" becomes "1234.5";
    // "12a" fails the pattern and gives an empty string.
    t.remove(locale.groupSeparator());
    t.replace(locale.decimalPoint(), QStringLiteral("."));
    static const QRegularExpression numeric(QStringLiteral("^[-+]?[0-9.]+$"));
    return numeric.match(t).hasMatch() ? t : QString();
}

} // namespace

std::optional<QDate> FindCondition::typedDate(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QLocale locale;
    // The grid's own form first.
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    // The locale's short format is tried before cellDate and SQL's date text, so an ambiguous
    // day/month text reads the way the grid shows it.
    QDate d = nearerCentury(locale.toDate(t, shortFormat), shortFormat);
    if (!d.isValid())
        d = cellDate(t);
    if (!d.isValid())
        d = SqlDialect::parseDateText(t).date();
    if (!d.isValid()) {
        // Month-name formats are tried first in the user's locale, then in C, so English month
        // names also read; the first format that parses wins.
        for (const QLocale &l : {locale, QLocale::c()}) {
            for (const char *format : {"d MMM yyyy", "d MMMM yyyy", "MMM d yyyy", "MMMM d yyyy", "MMM d, yyyy",
                                       "MMMM d, yyyy", "d. MMM yyyy", "d. MMMM yyyy"}) {
                d = l.toDate(t, QString::fromLatin1(format));
                if (d.isValid())
                    break;
            }
            if (d.isValid())
                break;
        }
    }
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QString FindCondition::build(const QVector<FieldInfo> &fields, const QString &typed)
{
    const std::optional<QDate> day = typedDate(typed);
    const QString number = numberText(typed);
    QStringList any;
    // Starts at 1 because fields[0] is the key column, which the search skips.
    for (int i = 1; i < fields.size(); ++i) {
        const FieldInfo &f = fields[i];
        if (isTextColumn(f.type)) {
            any << LikeCondition::build(f.name, typed, LikeCondition::Match::Contains);
        } else if (f.type == FieldType::Date) {
            // The day is matched as a half-open range from midnight to the next midnight, so
            // values with a time of day still match; when the text is no date the column adds
            // nothing.
            if (day)
                any << QStringLiteral("(") + f.name + QStringLiteral(" >= ") + WhereBuilder::dateLiteral(*day)
                           + QStringLiteral(" AND ") + f.name + QStringLiteral(" < ")
                           + WhereBuilder::dateLiteral(day->addDays(1)) + QLatin1Char(')');
        } else if (FieldType::isNumeric(f.type)) {
            // A numeric column is searched through its text form only when the typed text is a
            // plain number; otherwise it adds nothing.
            if (!number.isEmpty())
                any << LikeCondition::build(QStringLiteral("str(") + f.name + QLatin1Char(')'), number,
                                            LikeCondition::Match::Contains);
        } else {
            any << LikeCondition::build(QStringLiteral("str(") + f.name + QLatin1Char(')'), typed,
                                        LikeCondition::Match::Contains);
        }
    }
    // When no column produced a condition, the join gives an empty string.
    return any.join(QStringLiteral(" OR "));
}

} // namespace tess
