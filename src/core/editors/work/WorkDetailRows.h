#pragma once

#include "WorkRow.h"
#include "WorkRowKind.h"

#include <QDate>
#include <QStringList>

namespace tess {

// The detail dialog's grid, read back without its widgets. Its cells, by
// column: work rows key, "From Date", "To Date", hours, "Hourly rate";
// material rows key, "Date", "Quantity", "Cost".
namespace WorkDetailRows {

// Column of the quantity and of the rate in a row of cells of `kind`.
int quantityColumn(WorkRowKind kind);
int rateColumn(WorkRowKind kind);
int columnCount(WorkRowKind kind);

// The headings of the columns after the key ("From Date", "To Date",
// "Worked time,h", "Hourly rate" ...).
QStringList headers(WorkRowKind kind);

// The cells a row shows (dates as the grid writes them).
QStringList cells(WorkRowKind kind, const WorkRow &row);

// Why OK cannot take the rows: the first quantity or rate that is typed
// but no number, named by its heading and row ("Worked time,h in row 2 is
// not a number: ..."); empty when there is none.
QString numbersRefusal(WorkRowKind kind, const QVector<QStringList> &cells);

// The rows the pair is to have after OK: rows whose quantity is 0 are left
// out (a quantity or rate that is no number counts 0: numbersRefusal first); a date cell that holds no date counts as `today`;
// a work period typed backwards is turned round; a date cell still showing
// the day a row was read with keeps that row's time. `shown` are the rows
// the dialog was opened with (matched by the key column).
WorkRows fromCells(WorkRowKind kind, const QVector<QStringList> &cells, const WorkRows &shown, const QDate &today);

} // namespace WorkDetailRows

} // namespace tess
