/*
 * Maps the money grids of the task and account editors onto column positions, and wraps the
 * checking, storing and loading of their rows. MoneyGridColumns::of picks the positions for an
 * owner. storeLayout turns them into the AmountRowsLayout that checkAmountNumbers and
 * storeAmountRows work with, pairing each numeric and key column with its field. checkMoneyRows
 * runs the generic number checks first, then the account and person rules. storeMoneyRows writes
 * through storeAmountRows with a query limited to one owner and one party, while latestGridRate
 * and fillZeroRates give new rows a default rate.
 */
#include "MoneyRows.h"

#include "core/reports/CellDate.h"
#include "core/reports/CellNumber.h"
#include "core/reports/GridCellText.h"

#include "core/data/Recordset.h"

namespace tess {

// Task grids show account and currency in 2 and 3 and keep the account key in 13; account grids
// show the party first and hold a task key instead. Positions not set here keep the struct
// defaults, so taskKey is -1 in a task grid and accountKey, accountName and currency are -1 in an
// account grid, while key and date stay 0 and 1 in both.
MoneyGridColumns MoneyGridColumns::of(MoneyOwner owner)
{
    MoneyGridColumns c;
    if (owner == MoneyOwner::Task) {
        c.accountName = 2;
        c.currency = 3;
        c.estimate = 4;
        c.actual = 5;
        c.estimateRate = 6;
        c.actualRate = 7;
        c.partyName = 8;
        c.partyKey = 10;
        c.documentKey = 11;
        c.accountKey = 13;
    } else {
        c.partyName = 2;
        c.estimate = 3;
        c.actual = 4;
        c.estimateRate = 5;
        c.actualRate = 6;
        c.taskName = 7;
        c.partyKey = 9;
        c.documentKey = 10;
        c.taskKey = 11;
    }
    return c;
}

AmountRowsLayout MoneyGridColumns::storeLayout(MoneyOwner owner, MoneyParty party) const
{
    AmountRowsLayout l;
    l.keyColumn = key;
    l.dateColumn = date;
    l.estimateColumn = estimate;
    l.actualColumn = actual;
    // Each pair binds a grid column to the field it is written into; both owners set all four of
    // these columns in of().
    l.numberColumns = {{estimate, QStringLiteral("EstAmount")},
                       {actual, QStringLiteral("Amount")},
                       {estimateRate, QStringLiteral("EstCurrRate")},
                       {actualRate, QStringLiteral("CurrRate")}};
    // The party key column is written to Person or Company depending on the party. The owner's
    // other link goes to AccountKey for a task grid and to TaskKey for an account grid, so an
    // account grid's accountKey of -1 never enters the layout.
    l.keyColumns = {{partyKey, party == MoneyParty::Person ? QStringLiteral("Person") : QStringLiteral("Company")}};
    if (owner == MoneyOwner::Task)
        l.keyColumns.append({accountKey, QStringLiteral("AccountKey")});
    else
        l.keyColumns.append({taskKey, QStringLiteral("TaskKey")});
    return l;
}

bool MoneyGridColumns::isDocumentRow(const QStringList &cells) const
{
    // A row belongs to a document when its document key cell holds a number above 0. An empty or
    // non-numeric cell reads as 0 and so is not a document row, and a grid without a document
    // column (-1) has no document rows.
    return documentKey >= 0 && cellNumberOrZero(cells.value(documentKey).trimmed()) > 0;
}

double latestGridRate(const QVector<QStringList> &rows, const MoneyGridColumns &columns)
{
    // Walks from the last row back, so the first row that qualifies is the latest one in the
    // grid's order. Rows without a valid date, such as an empty new row, are skipped.
    for (int r = int(rows.size()) - 1; r >= 0; --r) {
        const QStringList &cells = rows.at(r);
        if (!cellDate(cells.value(columns.date).trimmed()).isValid())
            continue;
        double rate = 0;
        // The estimate wins over the actual amount: a row with estimate 100 at rate 1.2 and actual
        // 90 at rate 1.3 gives 1.2. A row with both amounts 0 is skipped.
        if (cellNumberOrZero(cells.value(columns.estimate).trimmed()) != 0.0)
            rate = cellNumberOrZero(cells.value(columns.estimateRate).trimmed());
        else if (cellNumberOrZero(cells.value(columns.actual).trimmed()) != 0.0)
            rate = cellNumberOrZero(cells.value(columns.actualRate).trimmed());
        else
            continue;
        // A qualifying row with an empty or zero rate ends the search with 1; rows further up are
        // not looked at.
        return rate == 0.0 ? 1.0 : rate;
    }
    return 1.0;
}

QString rateText(double rate)
{
    return gridCellText(rate, FieldType::Double);
}

void fillZeroRates(QStringList &cells, const MoneyGridColumns &columns, double rate)
{
    // Rate columns at -1 are skipped. The list is padded with empty cells up to the column so the
    // assignment has an index to write to; five cells and column 7 append three.
    for (int column : {columns.estimateRate, columns.actualRate}) {
        if (column < 0)
            continue;
        while (cells.size() <= column)
            cells.append(QString());
        // Only a zero, empty or non-numeric rate is replaced.
        if (cellNumberOrZero(cells.at(column).trimmed()) == 0.0)
            cells[column] = rateText(rate);
    }
}

DataStatus checkMoneyRows(const QVector<QStringList> &rows, const MoneyGridColumns &columns, MoneyOwner owner,
                          MoneyParty party, const QStringList &headers)
{
    const auto isDocument = [&](const QStringList &cells) { return columns.isDocumentRow(cells); };
    const AmountRowsLayout layout = columns.storeLayout(owner, party);
    // The generic check of the amount and rate numbers runs first, and its failure is returned as
    // it stands. The document predicate is handed to it so that it can leave those rows out.
    DataStatus st = checkAmountNumbers(rows, layout, headers, isDocument);
    if (!st)
        return st;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &cells = rows.at(r);
        // Document rows and rows without amounts need neither an account nor a person.
        if (isDocument(cells) || !layout.hasAmounts(cells))
            continue;
        // Only task grids have an account key column, so only they get this rule. The message
        // names the visible account column through the headers, with row 1 being the first data
        // row.
        if (columns.accountKey >= 0 && cellNumberOrZero(cells.value(columns.accountKey).trimmed()) <= 0)
            return DataStatus::failure(0, QStringLiteral("Row %1 has amounts but no account. Choose its account "
                                                         "with the \"...\" button of the \"%2\" column.")
                                              .arg(r + 1)
                                              .arg(headers.value(columns.accountName)));
        // Company rows need no company key; only person rows must have a person key above 0.
        if (party == MoneyParty::Person && cellNumberOrZero(cells.value(columns.partyKey).trimmed()) <= 0)
            return DataStatus::failure(0, QStringLiteral("Row %1 has amounts but no person. Choose the person "
                                                         "with the \"...\" button of the \"%2\" column.")
                                              .arg(r + 1)
                                              .arg(headers.value(columns.partyName)));
    }
    return DataStatus::success();
}

QString moneyGridQuery(MoneyOwner owner, MoneyParty party, qint64 ownerKey)
{
    // A record not saved yet has no rows; key 0 would find every row
    // without a task or account.
    if (ownerKey <= 0)
        ownerKey = -1;
    // Task grids come from the task views in no set order. Account grids are sorted by DateAct and
    // then PKey, which gives latestGridRate its latest movement at the bottom.
    const bool person = party == MoneyParty::Person;
    if (owner == MoneyOwner::Task)
        return (person ? QStringLiteral("select * from MoneyTaskPerson where TaskKey=")
                       : QStringLiteral("select * from MoneyTaskCompany where TaskKey="))
               + QString::number(ownerKey);
    return (person ? QStringLiteral("select * from MonActionPerson where  AccountKey=")
                   : QStringLiteral("select * from MonActionCompany where  AccountKey="))
           + QString::number(ownerKey) + QStringLiteral(" order by DateAct asc, PKey asc");
}

DataStatus storeMoneyRows(DataGateway &gateway, const QVector<QStringList> &rows, const MoneyGridColumns &columns,
                          MoneyOwner owner, MoneyParty party, qint64 ownerKey, int userKey)
{
    // Where moneyGridQuery shows an empty grid for an unsaved owner, storing refuses outright,
    // because new rows need a real owner key.
    if (ownerKey <= 0)
        return DataStatus::failure(0, QStringLiteral("The money rows cannot be stored before their record is saved."));
    const bool person = party == MoneyParty::Person;
    const QString ownerField = owner == MoneyOwner::Task ? QStringLiteral("TaskKey") : QStringLiteral("AccountKey");
    AmountRowsTarget target;
    // A company row is a row without a person (null counts as none).
    target.storedQuery = QStringLiteral("select * from monaccountaction where ")
                         + (person ? QStringLiteral("Person > 0") : QStringLiteral("(Person=0 or Person is null)"))
                         + QStringLiteral(" and ") + ownerField + QLatin1Char('=') + QString::number(ownerKey);
    // Each new row gets the owner key, 0 for the other party's key and DocumentKey 0. A new person
    // row thus has Company = 0 and a new company row Person = 0, which matches the filter of
    // storedQuery.
    target.newRowValues = {{ownerField, ownerKey},
                           {person ? QStringLiteral("Company") : QStringLiteral("Person"), 0},
                           {QStringLiteral("DocumentKey"), 0}};
    return storeAmountRows(gateway, rows, columns.storeLayout(owner, party), target, userKey);
}

} // namespace tess
