#pragma once

#include "core/editors/ChildRowSync.h"

#include "core/data/DataError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace tess {

class DataGateway;

// One editable page of an editor (a person's payments, a company's
// material operations) written back to its table: the grid's rows that
// count are matched to the stored rows by key (ChildRowSync); rows that do
// not count (both amounts 0, no document picked) are dropped, so their
// stored record is deleted. Rows that cannot be stored as they stand (a
// cell that is no number, amounts without an account) are refused before
// anything is written, with a message that names the row and the column.
class ChildPageStore
{
public:
    struct Rules {
        // A grid row (its texts) that is stored.
        std::function<bool(const QStringList &cells)> counts;
        // Why a counting row cannot be stored; empty when it can. `row` is
        // the grid row (1 = first data row).
        std::function<QString(const QStringList &cells, int row)> refusal;
        // Why a read-only row (ChildRowSync) the grid shows changed is
        // refused; empty: the change is left out silently.
        QString readOnlyRefusal;
    };

    // `selectSql` opens the owner's stored rows with every field. `stamps`
    // (TimeRecord, UserRecord) are set on every row inserted or changed.
    ChildPageStore(QString selectSql, ChildRowSync sync, Rules rules,
                   QVector<QPair<QString, QVariant>> stamps = {});

    // The first refusal among the rows that count; empty when all can be
    // stored.
    QString check(const QVector<QStringList> &gridRows) const;
    // The rows that count, in grid order.
    QVector<QStringList> countingRows(const QVector<QStringList> &gridRows) const;

    // Opens the stored rows into `stored`, applies the grid and saves
    // (inside the caller's unit of work). A refusal of check() comes back
    // as a failure with its text, nothing written.
    DataStatus save(DataGateway &gateway, const QVector<QStringList> &gridRows, Recordset &stored) const;

    const QString &selectSql() const { return m_selectSql; }

private:
    QString m_selectSql;
    ChildRowSync m_sync;
    Rules m_rules;
    QVector<QPair<QString, QVariant>> m_stamps;
};

// Cell readers for ChildColumn::parse.
namespace PageCells {
// A date cell: its date, today when it holds none.
QVariant dateOrToday(const QString &text, bool *ok);
// A number cell: empty is 0, a text that is no number is refused.
QVariant number(const QString &text, bool *ok);
// A key cell: the whole number, 0 when empty or not one.
QVariant key(const QString &text, bool *ok);
// Whether a cell holds a number other than 0.
bool nonZero(const QString &text);
// Whether a cell holds a key above 0.
bool hasKey(const QString &text);
// The refusal of the first numeric column whose cell is no number; empty
// when all are numbers. `columns`: grid column and its header.
QString numbersRefusal(const QStringList &cells, int row, const QVector<QPair<int, QString>> &columns);
} // namespace PageCells

} // namespace tess
