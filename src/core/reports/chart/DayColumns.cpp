/*
 * Builds the day columns of chart sheets: month and day captions, weekend and today colouring, and
 * widths taken from a sample text or from the values placed in the cells. Information columns are
 * made first with infoColumn. appendDayColumns then adds one or more columns per day of the period
 * after them. fitDayColumns runs once values are in place and only ever widens columns.
 */
#include "DayColumns.h"

#include <QHash>

namespace tess {

// Qt numbers the days from Monday 1 to Sunday 7, so 6 and 7 are Saturday and Sunday.
bool isWeekend(const QDate &day) { return day.dayOfWeek() >= 6; }

ChartColumn infoColumn(const QString &caption, int width)
{
    ChartColumn c;
    c.caption0 = c.caption1 = caption;
    c.width = width;
    return c;
}

int dayColumnWidth(const ChartTextWidth &textWidth, const QString &sample)
{
    constexpr int padding = 20;
    // Without a measuring function each character counts as 100, so "WW" gives 200 + 20 = 220.
    return (textWidth ? textWidth(sample) : int(sample.size()) * 100) + padding;
}

void appendDayColumns(ChartSheet &sheet, const ChartPeriod &period, int columnsPerDay, const QString &captionSuffix,
                      int width, const QDate &today, const QLocale &locale)
{
    sheet.periodStart = period.start;
    sheet.periodEnd = period.end;
    // The first day column's index is the column count taken before any day column is appended.
    sheet.firstDayColumn = sheet.columns.size();
    sheet.setColumnsPerDay(columnsPerDay);
    const int days = period.dayCount();
    sheet.columns.reserve(sheet.columns.size() + days * columnsPerDay);
    QString month;
    int monthKey = -1;
    for (int i = 0; i < days; ++i) {
        const QDate day = period.start.addDays(i);
        // The key changes only when the month or year does, so the month caption is formatted once
        // per month.
        const int key = day.year() * 12 + day.month();
        if (key != monthKey) {
            monthKey = key;
            month = locale.toString(day, QStringLiteral("MMMM-yyyy")) + captionSuffix;
        }
        const bool weekend = isWeekend(day);
        for (int part = 0; part < columnsPerDay; ++part) {
            ChartColumn c;
            // With more than two columns per day, every part after the first is also Actual.
            c.kind = columnsPerDay == 1 ? ChartColumn::Kind::Day
                   : part == 0          ? ChartColumn::Kind::Estimate
                                        : ChartColumn::Kind::Actual;
            c.width = width;
            c.day = day;
            c.caption0 = month;
            c.caption1 = day.toString(QStringLiteral("dd"));
            c.caption1Bold = true;
            c.caption1Color = weekend ? ChartColor::Red : ChartColor::Black;
            if (columnsPerDay > 1 && weekend)
                c.back = ChartColor::Weekend;
            // Only Actual columns take the today colour, so one-column Gantt charts never show it.
            if (c.kind == ChartColumn::Kind::Actual && today.isValid() && day == today)
                c.back = ChartColor::Today;
            sheet.columns.push_back(c);
        }
    }
}

void fitDayColumns(ChartSheet &sheet, const ChartTextWidth &textWidth)
{
    if (!textWidth)
        return;
    QHash<QString, int> measured;
    sheet.forEachValue([&](int, int column, const ChartValue &v) {
        // Each distinct text is measured once and the result is cached. Widths only grow, and
        // column indices outside the sheet are ignored.
        const QString text = ChartSheet::numberText(v.value) + QLatin1Char('w');
        auto it = measured.find(text);
        if (it == measured.end())
            it = measured.insert(text, textWidth(text));
        if (column >= 0 && column < sheet.columns.size())
            sheet.columns[column].width = std::max(sheet.columns[column].width, it.value());
    });
}

} // namespace tess
