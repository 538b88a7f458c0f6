#pragma once

#include "OrderKinds.h"

#include "core/editors/ChildRowSync.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

#include <optional>

namespace tess {

class Recordset;

// Grid columns of the document editor's pages (column 0 holds the row key).
namespace FileColumn {
constexpr int Location = 1, Comments = 2;
}
namespace AssignColumn {
constexpr int Person = 1, DateAssign = 2, DateEnd = 3, Resolution = 4, Notes = 5, StatusText = 6, PersonKey = 8,
              Status = 10;
}
namespace MaterialColumn {
constexpr int Date = 1, Name = 2, Unit = 3, Estimate = 4, Actual = 5, EstPrice = 6, ActPrice = 7, MaterialKey = 11;
}
namespace MoneyColumn {
constexpr int Date = 1, Account = 2, Currency = 3, Estimate = 4, Actual = 5, EstRate = 6, ActRate = 7,
              AccountKey = 8;
}

// A cell the user has to correct before the rows can be written.
struct BadCell {
    int gridRow = 0; // 1-based, as the grid counts its data rows
    int column = 0;
    QString message;
};

// Stamp written on every child row an OK inserts or changes.
struct RowStamp {
    int userKey = 0;
    QDateTime now;
};

// How the document editor writes its pages back: by key (ChildRowSync),
// only rows that carry something (a file location, a person, a quantity
// or an amount), so a row the user emptied is deleted. Each function makes
// the changes on `stored` (the child table opened for this document) and
// saves nothing.
namespace DocumentRows {

// The first cell of `columns` whose text is neither empty nor a number:
// "<page>, row <n>: \"abc\" in <caption> is not a number." Rows that will
// not be written count too: the user typed there.
std::optional<BadCell> firstNonNumber(const QVector<QStringList> &gridRows, const QVector<int> &columns,
                                      const QStringList &captions, const QString &page);

// A number cell shown with the other sign ("5" <-> "-5"); text that is no
// number, and 0, stay as they are.
QString negatedCellText(const QString &text);
// Rows with their `columns` negated when `sign` is -1 (outgoing quantities
// are stored negative and shown positive).
QVector<QStringList> withSign(QVector<QStringList> gridRows, int sign, const QVector<int> &columns);

// Whether any row holds a planned or actual value other than 0 (rows that
// an order writes).
bool hasOrderRows(const QVector<QStringList> &gridRows, int estimateColumn, int actualColumn);

ChildRowSync::Result applyFiles(const QVector<QStringList> &gridRows, qint64 documentKey, Recordset &stored);
// Dates that are no date become `today`.
ChildRowSync::Result applyAssigned(const QVector<QStringList> &gridRows, qint64 documentKey, const QDateTime &today,
                                   Recordset &stored);
// `gridRows` as shown; the party and sign of the chosen kind decide what
// is stored, on every row, so a change of kind rewrites all of them.
ChildRowSync::Result applyMaterial(const QVector<QStringList> &gridRows, qint64 documentKey, const OrderParty &party,
                                   const RowStamp &stamp, Recordset &stored);
ChildRowSync::Result applyMoney(const QVector<QStringList> &gridRows, qint64 documentKey, const OrderParty &party,
                                const RowStamp &stamp, Recordset &stored);

} // namespace DocumentRows

} // namespace tess
