/*
 * Builds the ChildPageStore for the money pages of the person and company editors. The
 * ChildRowSync maps seven grid columns to their stored fields, each with a cell reader, and takes
 * a read-only rule built by readOnlyUnless from DocumentKey and 0. The rules let a row count when
 * it has an amount or a document, and refuse cells that are no number and amounts without an
 * account. Every row written is stamped with the time and the user.
 */
#include "MoneyRowsStore.h"

#include <QDateTime>

namespace tess {

QVector<QPair<QString, QVariant>> rowStamps(int userKey)
{
    // The time is read once, when the stamps are built, so all rows saved by one store get the
    // same TimeRecord.
    return {{QStringLiteral("TimeRecord"), QDateTime::currentDateTime()}, {QStringLiteral("UserRecord"), userKey}};
}

ChildPageStore moneyRowsStore(const QString &selectSql, const MoneyColumns &c,
                              const QVector<QPair<QString, QVariant>> &ownerValues, int userKey)
{
    // Date, amounts and rates sit in fixed columns, while the account and task keys come from the
    // owner's MoneyColumns, for example task key 12 for a person and 11 for a company.
    ChildRowSync sync({{MoneyColumns::date, QStringLiteral("DateAct"), PageCells::dateOrToday},
                       {c.accountKey, QStringLiteral("AccountKey"), PageCells::key},
                       {MoneyColumns::estAmount, QStringLiteral("EstAmount"), PageCells::number},
                       {MoneyColumns::amount, QStringLiteral("Amount"), PageCells::number},
                       {MoneyColumns::estRate, QStringLiteral("EstCurrRate"), PageCells::number},
                       {MoneyColumns::rate, QStringLiteral("CurrRate"), PageCells::number},
                       {c.taskKey, QStringLiteral("TaskKey"), PageCells::key}});
    sync.setNewRowValues(ownerValues);
    sync.setReadOnlyRule(ChildRowSync::readOnlyUnless(QStringLiteral("DocumentKey"), 0));

    ChildPageStore::Rules rules;
    // A document's row always counts, so that a change to it is seen (and refused).
    rules.counts = [c](const QStringList &cells) {
        // A row whose amounts are both 0 or empty and that has no document does not count, so the
        // sync drops it.
        return PageCells::nonZero(cells.value(MoneyColumns::estAmount))
            || PageCells::nonZero(cells.value(MoneyColumns::amount)) || PageCells::hasKey(cells.value(c.documentKey));
    };
    rules.refusal = [c](const QStringList &cells, int row) {
        // Document rows pass here; a change to one is refused as a read-only edit through
        // readOnlyRefusal instead.
        if (PageCells::hasKey(cells.value(c.documentKey)))
            return QString(); // a document's row, left as it is
        // The header texts in the message are fixed here and are not read from the grid.
        const QString numbers = PageCells::numbersRefusal(cells, row,
                                                          {{MoneyColumns::estAmount, QStringLiteral("Est.Amount")},
                                                           {MoneyColumns::amount, QStringLiteral("Act.Amount")},
                                                           {MoneyColumns::estRate, QStringLiteral("Est.Rate")},
                                                           {MoneyColumns::rate, QStringLiteral("Act.Rate")}});
        if (!numbers.isEmpty())
            return numbers;
        // This is reached only when all four cells are numbers, so a bad number is reported before
        // a missing account. Such a row has a non-zero amount, because document rows return above.
        if (!PageCells::hasKey(cells.value(c.accountKey)))
            return QStringLiteral("Row %1 has an amount but no account. Choose its account or set both amounts to 0.")
                .arg(row);
        return QString();
    };
    rules.readOnlyRefusal = documentRowMessage();
    return ChildPageStore(selectSql, std::move(sync), std::move(rules), rowStamps(userKey));
}

} // namespace tess
