/*
 * Converts between WorkRow values and the detail dialog's grid cells by column position. cells()
 * writes a row out, numbersRefusal() checks the typed quantities and rates before OK, and
 * fromCells() reads the grid back into rows, matching each one to the row it was opened with
 * through the key column. Every column number derives from quantityColumn().
 */
#include "WorkDetailRows.h"

#include "core/editors/NumberInput.h"
#include "core/reports/CellDate.h"

#include <QHash>

namespace tess::WorkDetailRows {

// Material rows have one date column and work rows two, so the quantity comes after the key and
// the dates: job columns are 3, 4 and 5 (quantity, rate, count), material columns 2, 3 and 4.
int quantityColumn(WorkRowKind kind)
{
    return WorkRowKinds::isMaterial(kind) ? 2 : 3;
}

int rateColumn(WorkRowKind kind)
{
    return quantityColumn(kind) + 1;
}

int columnCount(WorkRowKind kind)
{
    return rateColumn(kind) + 1;
}

namespace {

QString number(double v)
{
    // Up to 15 significant digits, so 7.5 shows as "7.5" and is not padded with zeros.
    return QString::number(v, 'g', 15);
}

QString cellAt(const QStringList &row, int col)
{
    // A short row reads as empty cells past its end.
    return col < row.size() ? row.at(col) : QString();
}

double numberAt(const QStringList &row, int col)
{
    return numberInput(cellAt(row, col)).value_or(0.0);
}

// A cell with no date gives today at midnight. A cell still showing the day the row was read with
// keeps that row's time. Any other day gives midnight.
QDateTime dateCell(const QString &text, const QDateTime &was, const QDate &today)
{
    const QDate day = cellDate(text);
    if (!day.isValid())
        return QDateTime(today, QTime(0, 0));
    if (was.isValid() && was.date() == day)
        return was;
    return QDateTime(day, QTime(0, 0));
}

} // namespace

QStringList headers(WorkRowKind kind)
{
    switch (kind) {
    case WorkRowKind::JobActual:
        return {QStringLiteral("From Date"), QStringLiteral("To Date"), QStringLiteral("Worked time,h"),
                QStringLiteral("Hourly rate")};
    case WorkRowKind::JobEstimate:
        return {QStringLiteral("From Date"), QStringLiteral("To Date"), QStringLiteral("Est. time,h"),
                QStringLiteral("Hourly rate")};
    default:
        return {QStringLiteral("Date"), QStringLiteral("Quantity"), QStringLiteral("Cost")};
    }
}

QString numbersRefusal(WorkRowKind kind, const QVector<QStringList> &cells)
{
    const QStringList names = headers(kind);
    for (int r = 0; r < cells.size(); ++r) {
        for (int col : {quantityColumn(kind), rateColumn(kind)}) {
            const QString text = cellAt(cells.at(r), col);
            if (!numberInput(text))
                return notANumberMessage(QStringLiteral("%1 in row %2").arg(names.value(col - 1)).arg(r + 1), text);
        }
    }
    return {};
}

QStringList cells(WorkRowKind kind, const WorkRow &row)
{
    QStringList c;
    c << (row.key != 0 ? QString::number(row.key) : QString());
    c << (row.from.isValid() ? cellDateText(row.from.date()) : QString());
    if (!WorkRowKinds::isMaterial(kind))
        c << (row.to.isValid() ? cellDateText(row.to.date()) : QString());
    c << number(row.quantity) << number(row.rate);
    return c;
}

WorkRows fromCells(WorkRowKind kind, const QVector<QStringList> &cells, const WorkRows &shown, const QDate &today)
{
    const bool material = WorkRowKinds::isMaterial(kind);
    QHash<qint64, WorkRow> byKey;
    for (const WorkRow &r : shown)
        byKey.insert(r.key, r);

    WorkRows out;
    for (const QStringList &row : cells) {
        const double quantity = numberAt(row, quantityColumn(kind));
        if (quantity == 0)
            continue;
        WorkRow r;
        // A key that is not among the shown rows becomes 0, so the row is stored as new and never
        // addresses a row the dialog did not read. A matched key supplies the read-only flag and
        // the old times.
        r.key = cellAt(row, 0).trimmed().toLongLong();
        const WorkRow was = r.key != 0 ? byKey.value(r.key) : WorkRow();
        if (r.key != 0 && !byKey.contains(r.key))
            r.key = 0;
        r.quantity = quantity;
        r.rate = numberAt(row, rateColumn(kind));
        r.from = dateCell(cellAt(row, 1), was.from, today);
        if (!material) {
            r.to = dateCell(cellAt(row, 2), was.to, today);
            // For example, From day 5 and To day 3 become a period from day 3 to day 5.
            if (r.to < r.from)
                std::swap(r.from, r.to);
        }
        r.readOnly = was.readOnly;
        out.push_back(r);
    }
    return out;
}

} // namespace tess::WorkDetailRows
