#pragma once

#include "core/data/DataError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace tess {

class DataGateway;

// The grid rows of an editor that are dated amounts of one owner record
// (money movements of a task or an account, stock movements of a
// material): each row has a date, an estimate and an actual amount and
// some numbers beside them (rates, prices), and may have come from a
// document, which owns it.
//
// How they are written back: by key (ChildRowSync), only rows whose
// estimate or actual amount is not 0 (a stored row set to 0 on both is
// deleted), a date that is no date as today, rows of a document left as
// they are, the stamps of each inserted or changed row set.
struct AmountRowsLayout {
    int keyColumn = 0;
    int dateColumn = 1;
    QString dateField = QStringLiteral("DateAct");
    int estimateColumn = -1;
    int actualColumn = -1;
    // Number columns, amounts first: (grid column, field). Amounts and the
    // rates or prices beside them.
    QVector<QPair<int, QString>> numberColumns;
    // Key columns (grid column, field): whole numbers, empty counting as 0.
    QVector<QPair<int, QString>> keyColumns;

    // Whether a row shows an estimate or actual amount other than 0.
    bool hasAmounts(const QStringList &cells) const;
};

// Where the rows are stored: the query that reads every stored row of the
// owner ("select * from monaccountaction where Person=0 and TaskKey=12")
// and what a new row gets beside the grid's columns (TaskKey = 12).
struct AmountRowsTarget {
    QString storedQuery;
    QVector<QPair<QString, QVariant>> newRowValues;
};

// The first cell whose text is not a number, as a message naming its row
// (1 = first data row) and its column header; success when every number
// cell reads as one (an empty cell counts as 0). Rows for which `skip`
// says so (a document's rows, which are not written) are not checked.
DataStatus checkAmountNumbers(const QVector<QStringList> &rows, const AmountRowsLayout &layout,
                              const QStringList &headers,
                              const std::function<bool(const QStringList &cells)> &skip = {});

// Writes the rows back inside the caller's unit of work (on success the
// changes are saved through `gateway`). `userKey` goes into UserRecord of
// every row inserted or changed, with TimeRecord = now.
DataStatus storeAmountRows(DataGateway &gateway, const QVector<QStringList> &rows, const AmountRowsLayout &layout,
                           const AmountRowsTarget &target, int userKey);

// The rows as they are written: rows without amounts dropped (blank entry
// rows, and stored rows whose deletion that means), a date that is no date
// set to `today` on new rows and on typed text. Exposed for tests.
QVector<QStringList> rowsToStore(const QVector<QStringList> &rows, const AmountRowsLayout &layout,
                                 const QString &todayText);

} // namespace tess
