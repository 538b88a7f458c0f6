/*
 * Turns task or project records into a Gantt sheet. The sheet gets four hidden columns and a
 * frozen description column, one row per record in input order, then the day columns and a bar for
 * each dated record. Task charts also get the critical-path colouring and link arrows. Row i is
 * record i, which both the bar loop and the colour loop rely on. rowOfKey maps keys to rows for
 * the arrows, and an arrow is drawn only between two bars already set.
 */
#include "GanttChart.h"

#include "DayColumns.h"
#include "CriticalPath.h"
#include "GanttRoutes.h"

#include <QHash>

namespace tess {

namespace {
constexpr int kDescriptionWidth = 2000;
} // namespace

std::optional<ChartBar> ganttBar(const ChartPeriod &period, const QDateTime &start, const QDateTime &finish,
                                 int percent)
{
    if (!start.isValid() || !finish.isValid())
        return std::nullopt;
    // The period runs from midnight of its first day up to, but not including, midnight after its
    // last day.
    const QDateTime first(period.start, QTime(0, 0));
    const QDateTime afterLast(period.end.addDays(1), QTime(0, 0));
    ChartBar bar;
    bar.from = period.position(start < first ? first : start);
    // A finish past the period stops at 22:00 of the last day: in a 7-day period that is 6 +
    // 22/24, about 6.92.
    bar.to = finish >= afterLast ? double(period.dayCount() - 1) + 22.0 / 24.0 : period.position(finish);
    // Reversed dates still give a bar that runs forwards.
    if (bar.from > bar.to)
        std::swap(bar.from, bar.to);
    // Only a zero-length record inside the period is a milestone; one that falls outside either
    // end is drawn as a bar.
    bar.milestone = start == finish && start >= first && finish < afterLast;
    bar.percent = percent;
    return bar;
}

ChartSheet buildGanttChart(ChartKind kind, const ChartPeriod &period, const std::vector<GanttRecord> &records,
                           const std::vector<GanttLink> &links, const ChartTextWidth &textWidth,
                           const QLocale &locale)
{
    const bool tasks = kind == ChartKind::TaskGantt;
    ChartSheet sheet;
    sheet.title = tasks ? QStringLiteral("Task Gantt Chart") : QStringLiteral("Project Gantt Chart");
    const QString description = tasks ? QStringLiteral("Task Description") : QStringLiteral("Project Description");
    // Key, start, finish and percent travel with the rows but stay hidden.
    const char *hidden[] = {"PKey", "StartDate", "DeliveryDate", tasks ? "PercentComplete" : "Percent"};
    for (const char *field : hidden) {
        ChartColumn c;
        c.caption0 = QString::fromLatin1(field);
        sheet.columns.push_back(c);
    }
    ChartColumn name;
    name.width = kDescriptionWidth;
    name.caption0 = description;
    name.caption1 = description;
    sheet.columns.push_back(name);
    // The four hidden columns and the description are frozen, five in all.
    sheet.frozenColumns = sheet.columns.size();

    sheet.rows.reserve(records.size());
    QHash<qint64, int> rowOfKey;
    rowOfKey.reserve(int(records.size()));
    for (const GanttRecord &r : records) {
        ChartRow row;
        QString label = r.name;
        // The label gets one ':' for each ':' in the path, so "A:B:C" indents its name by "::".
        if (!tasks)
            label = QString(r.fullName.count(QLatin1Char(':')), QLatin1Char(':')) + label;
        // The hidden columns are never shown or printed: only the key is kept.
        row.info = {QString::number(r.key), QString(), QString(), QString(), label};
        // A key given twice maps to its last row, so arrows attach there.
        rowOfKey.insert(r.key, int(sheet.rows.size()));
        sheet.rows.push_back(std::move(row));
    }
    if (sheet.rows.empty())
        sheet.rows.push_back(ChartRow{QStringList{QString(), QString(), QString(), QString(), QString()}, {}, false});

    // The "WW" sample gives every day column the same starting width.
    const int width = dayColumnWidth(textWidth, QStringLiteral("WW"));
    appendDayColumns(sheet, period, 1, QString(), width, QDate(), locale);

    for (std::size_t i = 0; i < records.size(); ++i) {
        // Records without both dates get no bar, and therefore no arrows either.
        if (auto bar = ganttBar(period, records[i].start, records[i].finish, records[i].percent))
            sheet.setBar(int(i), *bar);
    }
    if (tasks) {
        // The tasks of the critical path: names in red.
        const QSet<qint64> critical = criticalPath(records, links);
        sheet.legend = QStringLiteral("Task names in red: the critical path, the tasks whose delay moves the end");
        sheet.legendColor = ChartColor::Red;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (critical.contains(records[i].key))
                sheet.rows[i].color = ChartColor::Red;
        }
        for (const GanttLink &link : links) {
            const auto p = rowOfKey.constFind(link.predecessor);
            const auto s = rowOfKey.constFind(link.successor);
            if (p == rowOfKey.constEnd() || s == rowOfKey.constEnd())
                continue;
            const ChartBar *pb = sheet.bar(*p);
            const ChartBar *sb = sheet.bar(*s);
            if (!pb || !sb)
                continue;
            // An arrow is drawn only when both ends are charted rows that have bars.
            for (const ChartSegment &seg : ganttArrowRoute(link.type, *p, *pb, *s, *sb))
                sheet.addSegment(seg);
        }
    }
    return sheet;
}

} // namespace tess
