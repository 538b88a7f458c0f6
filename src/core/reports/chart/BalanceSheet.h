#pragma once

#include "ChartKind.h"
#include "ChartPeriod.h"
#include "ChartSheet.h"

#include <QLocale>

#include <vector>

namespace tess {

// A material or an account as its time sheet lists it.
struct BalanceItem {
    qint64 key = 0;
    QString name;      // accounts: name and currency joined by ","
    double onHand = 0;
};

// One material movement or money row of the period.
struct BalanceMove {
    qint64 key = 0;     // the material or account
    qint64 taskKey = 0; // materials: 0 for a receipt, > 0 for use in a task
    QDateTime date;
    double estimate = 0;
    double actual = 0;
};

// The material time sheet ("Receiving", "Using in tasks", "Est.On hand")
// or the account time sheet ("Credit", "Debit", "Est.Balance"), with the
// running balance from today (or the first day when today lies before the
// period; none when after it).
ChartSheet buildBalanceSheet(ChartKind kind, const ChartPeriod &period, const QDate &today,
                             const std::vector<BalanceItem> &items, const std::vector<BalanceMove> &moves,
                             const ChartTextWidth &textWidth, const QLocale &locale = QLocale());

} // namespace tess
