/*
 * Checks grid rows of dated amounts and writes them back to their stored table, following an
 * AmountRowsLayout that names the key, date, amount, number and key columns. checkAmountNumbers
 * validates the cell texts first. storeAmountRows then filters the rows through rowsToStore,
 * reconciles them with the stored recordset by PKey through ChildRowSync, stamps each new or
 * modified row and saves. Rows whose DocumentKey is not 0 are read-only to the sync.
 */
#include "AmountRows.h"

#include "core/editors/ChildRowSync.h"

#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "core/reports/CellDate.h"
#include "core/reports/CellNumber.h"

#include <QDateTime>

#include <cmath>

namespace tess {

namespace {

qint64 cellKey(const QString &text)
{
    const std::optional<double> n = cellNumber(text.trimmed());
    // The number is rounded to the nearest whole, so "12.6" gives 13; text that cellNumber does
    // not read gives 0.
    return n ? qint64(std::llround(*n)) : 0;
}

} // namespace

bool AmountRowsLayout::hasAmounts(const QStringList &cells) const
{
    // A missing cell reads as empty through value(); the row counts only when either amount is not
    // 0.
    return cellNumberOrZero(cells.value(estimateColumn).trimmed()) != 0.0
           || cellNumberOrZero(cells.value(actualColumn).trimmed()) != 0.0;
}

DataStatus checkAmountNumbers(const QVector<QStringList> &rows, const AmountRowsLayout &layout,
                              const QStringList &headers, const std::function<bool(const QStringList &)> &skip)
{
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &cells = rows.at(r);
        // Skipped rows still count in the row number, so the message matches the grid.
        if (skip && skip(cells))
            continue;
        for (const auto &[column, field] : layout.numberColumns) {
            const QString text = cells.value(column).trimmed();
            // An empty cell passes; only text that is not empty and that cellNumber rejects fails.
            if (text.isEmpty() || cellNumber(text))
                continue;
            // Without a header for the column, the field name is shown instead, e.g. "EstPrice".
            const QString header = headers.value(column).isEmpty() ? field : headers.value(column);
            return DataStatus::failure(0, QStringLiteral("Row %1, column \"%2\": \"%3\" is not a number. "
                                                         "Correct it and press OK again.")
                                              .arg(r + 1)
                                              .arg(header, text));
        }
    }
    return DataStatus::success();
}

QVector<QStringList> rowsToStore(const QVector<QStringList> &rows, const AmountRowsLayout &layout,
                                 const QString &todayText)
{
    QVector<QStringList> out;
    out.reserve(rows.size());
    // `cells` is a copy, so the date can be replaced without changing the caller's rows.
    for (QStringList cells : rows) {
        if (!layout.hasAmounts(cells))
            continue;
        const bool isNew = cellKey(cells.value(layout.keyColumn)) <= 0;
        const QString date = cells.value(layout.dateColumn).trimmed();
        // A stored row showing no date keeps it unless the user typed one.
        if (!cellDate(date).isValid() && (isNew || !date.isEmpty()) && layout.dateColumn < cells.size())
            cells[layout.dateColumn] = todayText;
        out.append(cells);
    }
    return out;
}

DataStatus storeAmountRows(DataGateway &gateway, const QVector<QStringList> &rows, const AmountRowsLayout &layout,
                           const AmountRowsTarget &target, int userKey)
{
    Recordset stored;
    DataStatus st = gateway.openRecordset(stored, target.storedQuery);
    if (!st)
        return st;

    QVector<ChildColumn> columns;
    columns.append({layout.dateColumn, layout.dateField});
    for (const auto &[column, field] : layout.numberColumns)
        columns.append({column, field, [](const QString &text, bool *ok) -> QVariant {
                            const QString t = text.trimmed();
                            // An empty amount cell is stored as 0.0 without touching `ok`.
                            if (t.isEmpty())
                                return 0.0;
                            const std::optional<double> n = cellNumber(t);
                            *ok = bool(n);
                            return n ? QVariant(*n) : QVariant();
                        }});
    for (const auto &[column, field] : layout.keyColumns)
        columns.append({column, field, [](const QString &text, bool *ok) -> QVariant {
                            *ok = true;
                            // Key cells never fail: text that is no number becomes 0.
                            return cellKey(text);
                        }});
    // Grid rows are matched with stored rows through the grid's key column and the PKey field.
    ChildRowSync sync(columns, QStringLiteral("PKey"), layout.keyColumn);
    sync.setNewRowValues(target.newRowValues);
    // A document's rows are changed in its own editor only.
    sync.setReadOnlyRule(ChildRowSync::readOnlyUnless(QStringLiteral("DocumentKey"), 0));

    const ChildRowSync::Result result =
        sync.apply(rowsToStore(rows, layout, cellDateText(QDate::currentDate())), stored);
    if (!result.status)
        return result.status;
    // With nothing pending, no stamps are set and the gateway is not called.
    if (!stored.hasPendingChanges())
        return DataStatus::success();
    const QDateTime now = QDateTime::currentDateTime();
    try {
        for (int i = 0; i < int(stored.rows().size()); ++i) {
            const RowState state = stored.rows()[size_t(i)].state;
            if (state != RowState::New && state != RowState::Modified)
                continue;
            // Rows are walked by raw index, and each new or modified one is reached through its
            // visible position, which setAbsolutePosition takes 1-based.
            stored.setAbsolutePosition(stored.visiblePositionOf(i) + 1);
            stored.setValue(QStringLiteral("UserRecord"), userKey);
            stored.setValue(QStringLiteral("TimeRecord"), now);
        }
    } catch (const DataError &e) {
        // A setValue that throws becomes a failing status, and nothing is saved.
        return DataStatus::failure(e.number(), e.description());
    }
    return gateway.saveRecordset(stored);
}

} // namespace tess
