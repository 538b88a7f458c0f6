/*
 * Parses the footer totals settings against a built layout. A comma list of slots gives numbered
 * column totals, and a "slot;text;slot;text" string gives the two ready-made cost totals. Entries
 * naming slots the layout did not place give nothing.
 */
#include "ReportTotals.h"

#include <QStringList>

namespace tess {

namespace {

int usedSlot(const QString &text, const ReportLayout &layout)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Non-numbers and slot numbers the layout does not place both give 0.
    return ok && layout.slot(n) ? n : 0;
}

} // namespace

QVector<ReportColumnTotal> ReportTotals::parseColumnTotals(const QString &totals, const ReportLayout &layout)
{
    QVector<ReportColumnTotal> result;
    if (totals.trimmed().isEmpty())
        return result;
    const QStringList entries = totals.split(QLatin1Char(','));
    for (int j = 0; j < entries.size() && j < MaxTotals; ++j) {
        const int slot = usedSlot(entries.at(j), layout);
        if (slot > 0)
            result.append({j + 1, slot});
    }
    return result;
}

ReportCostTotals ReportTotals::parseCostTotals(const QString &twoTotals, const ReportLayout &layout)
{
    ReportCostTotals result;
    if (twoTotals.isEmpty())
        return result;
    const QStringList parts = twoTotals.split(QLatin1Char(';'));
    if (!parts.isEmpty()) {
        result.firstSlot = usedSlot(parts.value(0), layout);
        // parts.value gives empty for a missing index, so "2" alone yields slot 2 with empty text.
        result.firstText = parts.value(1);
    }
    // The second half needs at least three parts.
    if (parts.size() > 2) {
        result.secondSlot = usedSlot(parts.value(2), layout);
        result.secondText = parts.value(3);
    }
    // The texts are cleared when their slot is unused, so a text never stands without a slot.
    if (!result.hasFirst())
        result.firstText.clear();
    if (!result.hasSecond())
        result.secondText.clear();
    return result;
}

} // namespace tess
