#pragma once

#include "ChildPageStore.h"

namespace tess {

// Where the money pages of the person and company editors keep the parts
// of a movement (grid columns). Both show the date in 1 and the planned and
// actual amount and rate in 4 to 7; the keys sit in hidden columns.
struct MoneyColumns {
    int accountKey = 0;
    int taskKey = 0;
    int documentKey = 0;
    static constexpr int date = 1;
    static constexpr int account = 2;
    static constexpr int currency = 3;
    static constexpr int estAmount = 4;
    static constexpr int amount = 5;
    static constexpr int estRate = 6;
    static constexpr int rate = 7;
    static constexpr int task = 8;

    static MoneyColumns person() { return {13, 12, 11}; }
    static MoneyColumns company() { return {10, 11, 12}; }
};

// The money movements of one owner (a person's payments, a company's own
// transactions) written back by key. A row counts when its planned or
// actual amount is not 0; it must then name an account. Rows of a document
// stay as they are. `ownerValues` go into every new row (Person = 7,
// Company = 0).
ChildPageStore moneyRowsStore(const QString &selectSql, const MoneyColumns &columns,
                              const QVector<QPair<QString, QVariant>> &ownerValues, int userKey);

// TimeRecord = now and UserRecord = the user, for every row written.
QVector<QPair<QString, QVariant>> rowStamps(int userKey);

} // namespace tess
