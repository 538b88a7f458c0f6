/*
 * Writes one editor page's grid back to its table. save first asks check for a refusal among the
 * counting rows, then opens the stored rows, lets ChildRowSync apply the counting rows to them,
 * stamps each new or modified row and saves through the gateway. Without a counts rule every row
 * counts, and without a refusal rule nothing is refused. PageCells holds the cell readers and
 * tests that the rules and sync columns are built from.
 */
#include "ChildPageStore.h"

#include "core/editors/NumberInput.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/reports/CellDate.h"

namespace tess {

ChildPageStore::ChildPageStore(QString selectSql, ChildRowSync sync, Rules rules,
                               QVector<QPair<QString, QVariant>> stamps)
    : m_selectSql(std::move(selectSql))
    , m_sync(std::move(sync))
    , m_rules(std::move(rules))
    , m_stamps(std::move(stamps))
{
}

QVector<QStringList> ChildPageStore::countingRows(const QVector<QStringList> &gridRows) const
{
    QVector<QStringList> out;
    for (const QStringList &cells : gridRows)
        if (!m_rules.counts || m_rules.counts(cells))
            out << cells;
    return out;
}

QString ChildPageStore::check(const QVector<QStringList> &gridRows) const
{
    if (!m_rules.refusal)
        return {};
    // g + 1 gives the refusal the grid row number, with 1 as the first data row; rows that do not
    // count are skipped but still advance the number.
    for (int g = 0; g < gridRows.size(); ++g) {
        const QStringList &cells = gridRows.at(g);
        if (m_rules.counts && !m_rules.counts(cells))
            continue;
        const QString why = m_rules.refusal(cells, g + 1);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

DataStatus ChildPageStore::save(DataGateway &gateway, const QVector<QStringList> &gridRows, Recordset &stored) const
{
    const QString why = check(gridRows);
    if (!why.isEmpty())
        return DataStatus::failure(0, why); // told as it stands, without an error number
    DataStatus st = gateway.openRecordset(stored, m_selectSql);
    if (!st)
        return st;
    const ChildRowSync::Result r = m_sync.apply(countingRows(gridRows), stored);
    if (!r.status)
        return r.status;
    // A read-only row that the grid changed is skipped by the sync. With readOnlyRefusal set, the
    // whole save fails before the gateway saves anything.
    if (r.readOnlySkipped > 0 && !m_rules.readOnlyRefusal.isEmpty())
        return DataStatus::failure(0, m_rules.readOnlyRefusal); // OK must not report an edit it drops
    // With nothing to write, a default DataStatus is returned and the gateway is not called.
    if (!stored.hasPendingChanges())
        return DataStatus();
    try {
        // Rows are walked by storage index. visiblePositionOf maps that index to a visible
        // position, and the + 1 makes it the one-based position that setAbsolutePosition takes, so
        // the first visible row is position 1. Unchanged and deleted rows get no stamps.
        for (int i = 0; i < int(stored.rows().size()); ++i) {
            const RowState state = stored.rows()[size_t(i)].state;
            if (state != RowState::New && state != RowState::Modified)
                continue;
            stored.setAbsolutePosition(stored.visiblePositionOf(i) + 1);
            for (const auto &[field, value] : m_stamps)
                stored.setValue(field, value);
        }
    } catch (const DataError &e) {
        // A failing setValue becomes a failed status instead of an exception leaving save.
        return DataStatus::failure(e.number(), e.description());
    }
    return gateway.saveRecordset(stored);
}

namespace PageCells {

QVariant dateOrToday(const QString &text, bool *ok)
{
    *ok = true;
    const QDate date = cellDate(text.trimmed());
    // The time is midnight of the date. An empty or unreadable date becomes today and is never
    // refused.
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : today();
}

QVariant number(const QString &text, bool *ok)
{
    // ok is false only for a non-empty text that is no number, and the value is then 0.
    const std::optional<double> v = numberInput(text);
    *ok = v.has_value();
    return v.value_or(0.0);
}

QVariant key(const QString &text, bool *ok)
{
    *ok = true;
    return wholeOrZero(text);
}

bool nonZero(const QString &text)
{
    const std::optional<double> v = numberInput(text);
    // An empty cell reads as 0 and so does not count.
    return !v || *v != 0.0; // a text that is no number counts, so it is refused rather than dropped
}

bool hasKey(const QString &text) { return wholeOrZero(text) > 0; }

QString numbersRefusal(const QStringList &cells, int row, const QVector<QPair<int, QString>> &columns)
{
    // Columns are tried in the order given and the first bad one is reported, as in "Est.Amount in
    // row 3 is not a number".
    for (const auto &[column, header] : columns)
        if (!numberInput(cells.value(column)))
            return notANumberMessage(QStringLiteral("%1 in row %2").arg(header).arg(row), cells.value(column));
    return {};
}

} // namespace PageCells

} // namespace tess
