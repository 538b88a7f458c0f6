/*
 * Builds a list's WHERE fragment from a filter definition and its remembered state. condition
 * turns one row into SQL according to its kind, reading the row's `sql` pieces and the state's
 * operator, texts, dates or picked key. fragment joins the non-empty conditions with " AND".
 * activeFragment finds the definition by kind and loads the state from the settings only when that
 * filter is on.
 */
#include "FilterBuilder.h"

#include "core/app/settings/IniFile.h"
#include "core/app/settings/Settings.h"
#include "core/data/FieldHelpers.h"
#include "core/lists/LikeCondition.h"
#include "core/lists/WhereBuilder.h"

#include <QLocale>

#include <cmath>

namespace tess {

// The text "1,5" in a locale with a decimal comma reads as 1.5 and is written "1.5"; up to 15
// significant digits are kept, and infinite or NaN values give "".
QString FilterBuilder::sqlNumber(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // The user's own locale first, then the program-wide reading of numbers
    // (either decimal separator).
    bool ok = false;
    double value = QLocale().toDouble(text, &ok);
    if (!ok && !parseNumber(QVariant(text), &value))
        return {};
    if (!std::isfinite(value))
        return {};
    return QString::number(value, 'g', 15);
}

QString FilterBuilder::condition(const FilterRow &row, const FilterState &state)
{
    // An unchecked row, or one with nothing typed or picked, gives "", which fragment skips.
    if (!state.isChecked(row))
        return {};
    switch (row.kind) {
    case FilterRowKind::Text: {
        const QString op = state.operatorOf(row);
        const QString text = state.textOf(row);
        if (text.isEmpty())
            return {};
        const QString t = sqlText(text);
        // The row's sql holds three pieces: [0] ends in the opening quote for "=", [1] is the bare
        // column for LikeCondition, and [2] ends in the quote for "<>". The closing quote is added
        // here.
        if (op == QLatin1String("="))
            return row.sql[0] + t + QLatin1Char('\'');
        if (op.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0)
            return LikeCondition::build(row.sql[1], text, LikeCondition::Match::Contains);
        if (op == QLatin1String("<>"))
            return row.sql[2] + t + QLatin1Char('\'');
        return {}; // an operator the dialog does not offer
    }
    case FilterRowKind::NameRange: {
        const QString from = state.textOf(row, 1);
        if (from.isEmpty())
            return {};
        QString to = state.textOf(row, 2);
        // An empty "to" makes openRangeEnd the upper end, so "M" alone still gives a Between
        // condition.
        if (to.isEmpty())
            to = openRangeEnd();
        return row.sql[0] + sqlText(from) + QStringLiteral("' AND '") + sqlText(to) + QLatin1Char('\'');
    }
    case FilterRowKind::Numeric: {
        const QString op = state.operatorOf(row);
        if (!numericOperators().contains(op))
            return {};
        const QString number = sqlNumber(state.textOf(row));
        if (number.isEmpty())
            return {};
        // Example: piece " Cost ", operator ">" and typed "1.5" give " Cost >1.5".
        return row.sql[0] + op + number;
    }
    case FilterRowKind::DateRange:
        // The "to" day counts whole, whatever the time of day.
        return row.sql[0] + WhereBuilder::dateLiteral(state.dateOf(row.dateKeys[0])) + QStringLiteral(" AND")
            + row.sql[1] + WhereBuilder::dateLiteral(state.dateOf(row.dateKeys[1]).addDays(1));
    case FilterRowKind::PickedRecord: {
        const qint64 key = state.keyOf(row);
        return key > 0 ? row.sql[0] + QString::number(key) : QString();
    }
    case FilterRowKind::PickedPair: {
        const qint64 key = state.keyOf(row);
        if (key <= 0)
            return {};
        const QString k = QString::number(key);
        // Key 7 with the columns PersonFrom and PersonTo gives " (PersonFrom =7 OR PersonTo =7)".
        return QStringLiteral(" (") + row.sql[0] + QStringLiteral(" =") + k + QStringLiteral(" OR ") + row.sql[1]
            + QStringLiteral(" =") + k + QLatin1Char(')');
    }
    case FilterRowKind::ListEntry: {
        const qint64 key = state.keyOf(row);
        return key > 0 ? row.sql[0] + QString::number(key) : QString();
    }
    }
    return {};
}

QString FilterBuilder::fragment(const FilterDefinition &def, const FilterState &state)
{
    QString out;
    for (const FilterRow &row : def.rows) {
        const QString c = condition(row, state);
        if (c.isEmpty())
            continue;
        // Each condition starts with a space, so the separator is written as " AND" with no
        // trailing space.
        if (!out.isEmpty())
            out += QStringLiteral(" AND");
        out += c;
    }
    return out;
}

QString FilterBuilder::activeFragment(const QString &kind, const IniFile &ini)
{
    const FilterDefinition *def = filterDefinition(kind);
    if (!def || !FilterStatus::isOn(ini, def->section))
        return {};
    return fragment(*def, FilterState::load(ini, *def));
}

QString FilterBuilder::activeFragment(const QString &kind) { return activeFragment(kind, programSettings()); }

} // namespace tess
