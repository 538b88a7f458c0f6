#pragma once

#include "ReportLayout.h"

#include <QString>
#include <QVector>

namespace tess {

// One column total of the report footer: the total control it uses (1..10)
// and the slot whose field it sums and under which it stands.
struct ReportColumnTotal {
    int control = 0;
    int slot = 0;
};

// A pair of ready-made totals (estimate and actual cost) captioned
// "Total cost:", each printed under its slot.
struct ReportCostTotals {
    int firstSlot = 0;
    QString firstText;
    int secondSlot = 0;
    QString secondText;
    bool hasFirst() const { return firstSlot > 0; }
    bool hasSecond() const { return secondSlot > 0; }
};

class ReportTotals
{
public:
    static constexpr int MaxTotals = 10;

    // "2,x,4": entry j (0-based) that names a used slot gives total control
    // j + 1; other entries keep their position but give nothing, and entries
    // past the tenth are dropped.
    static QVector<ReportColumnTotal> parseColumnTotals(const QString &totals, const ReportLayout &layout);
    // "slot;text;slot;text"; a half whose slot is not used is left out.
    static ReportCostTotals parseCostTotals(const QString &twoTotals, const ReportLayout &layout);
};

} // namespace tess
