#pragma once

#include "AmountRows.h"

#include "core/data/DataError.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tess {

class DataGateway;

// Money movements (rows of MonAccountAction) as the grids of the task
// editor and the account editor show them. A company row has Person = 0,
// a person row Person > 0; amounts are in the account's currency and a
// rate turns them into the base currency (totals are amount x rate).
enum class MoneyParty { Company, Person };
enum class MoneyOwner { Task, Account };

// Where the columns of one grid are (-1: not in this grid).
struct MoneyGridColumns {
    int key = 0;
    int date = 1;
    int estimate = -1;
    int actual = -1;
    int estimateRate = -1;
    int actualRate = -1;
    int partyName = -1;
    int partyKey = -1;
    int documentKey = -1;
    int accountName = -1;
    int currency = -1;
    int accountKey = -1;
    int taskName = -1;
    int taskKey = -1;

    // The task editor's tabs (views MoneyTaskCompany, MoneyTaskPerson) and
    // the account editor's grids (MonActionCompany, MonActionPerson).
    static MoneyGridColumns of(MoneyOwner owner);
    // The layout in which the rows are written back.
    AmountRowsLayout storeLayout(MoneyOwner owner, MoneyParty party) const;
    bool isDocumentRow(const QStringList &cells) const;
};

// The rate to offer in a new row of an account's grid: walking up from the
// last row, the first row with a valid date and an estimate amount gives
// its estimate rate, or with an actual amount its actual rate; none, or a
// rate of 0, gives 1. The grid is ordered by date, so this is the rate of
// the latest dated movement.
double latestGridRate(const QVector<QStringList> &rows, const MoneyGridColumns &columns);

// A rate as a grid cell shows it ("1.35", "1").
QString rateText(double rate);

// Puts `rate` into the rate cells of `cells` whose value is 0 (empty or no
// number counts as 0); a rate already there, also 0.45, stays.
void fillZeroRates(QStringList &cells, const MoneyGridColumns &columns, double rate);

// What must hold before the rows are stored: every amount and rate a
// number, a row with amounts has an account, a person payment a person.
// The message names the row (1 = first data row) and the column.
// Rows of a document are not written here and not checked.
DataStatus checkMoneyRows(const QVector<QStringList> &rows, const MoneyGridColumns &columns, MoneyOwner owner,
                          MoneyParty party, const QStringList &headers);

// Writes the grid rows of task or account `ownerKey` back by key, inside
// the caller's unit of work.
DataStatus storeMoneyRows(DataGateway &gateway, const QVector<QStringList> &rows, const MoneyGridColumns &columns,
                          MoneyOwner owner, MoneyParty party, qint64 ownerKey, int userKey);

// The view a grid is loaded from, in the order it shows.
QString moneyGridQuery(MoneyOwner owner, MoneyParty party, qint64 ownerKey);

} // namespace tess
