/*
 * Builds the person time sheet. It has seven information columns and a row for each person and
 * task, with a bold total row after each run of one person, followed by an estimate and an actual
 * column for each day. Each work record is found by its person and task keys, spread over its days
 * by spreadPersonWork and written into that day's pair of columns. The values are then copied into
 * their person's total row, totals above the daily limit turn red, and columns are widened last so
 * that they fit the totals too.
 */
#include "PersonSheet.h"

#include "DayColumns.h"

#include <QHash>

#include <cmath>

namespace tess {

namespace {

// For example, 2.66 becomes 26.6, rounds to 27 and comes back as 2.7.
double roundToTenth(double v) { return std::round(v * 10.0) / 10.0; }

// Packs the low 32 bits of the person key above the low 32 bits of the task key in one hash key.
quint64 personTaskKey(qint64 person, qint64 task) { return (quint64(quint32(person)) << 32) | quint32(task); }

} // namespace

std::vector<DayShare> spreadPersonWork(const QDate &from, const QDate &to, double estimateHours, double hours)
{
    std::vector<DayShare> shares;
    if (!from.isValid() || !to.isValid())
        return shares;
    // Reversed dates are swapped, so the range is walked forwards.
    const QDate first = std::min(from, to);
    const QDate last = std::max(from, to);
    const qint64 calendarDays = first.daysTo(last) + 1;
    qint64 weekdays = 0;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        if (!isWeekend(d))
            ++weekdays;
    }
    const bool weekendOnly = weekdays == 0;
    // Example: Friday to Monday with 10 hours has 2 weekdays, giving 5.0 on Friday and on Monday.
    // Saturday to Sunday with 3 hours has no weekdays, giving 1.5 on each calendar day.
    const qint64 days = std::max<qint64>(1, weekendOnly ? calendarDays : weekdays);
    const double estimate = roundToTenth(estimateHours / double(days));
    const double actual = roundToTenth(hours / double(days));
    // A record whose per-day shares both round to zero adds nothing.
    if (estimate == 0 && actual == 0)
        return shares;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        if (isWeekend(d) && !weekendOnly)
            continue;
        shares.push_back({d, estimate, actual});
    }
    return shares;
}

ChartSheet buildPersonSheet(const ChartPeriod &period, const std::vector<PersonTaskRow> &taskRows,
                            const std::vector<PersonWork> &work, const ChartTextWidth &textWidth,
                            const QLocale &locale)
{
    ChartSheet sheet;
    sheet.title = QStringLiteral("Person time sheet");
    sheet.columns = {infoColumn(QStringLiteral("PersonKey"), 0), infoColumn(QStringLiteral("Person Name"), 2000),
                     infoColumn(QStringLiteral("Task"), 2500),   infoColumn(QStringLiteral("Estimate"), 0),
                     infoColumn(QStringLiteral("Actual"), 0),    infoColumn(QStringLiteral("TaskKey"), 0),
                     infoColumn(QString(), 0)};
    // The key, name, task and estimate columns stay frozen.
    sheet.frozenColumns = 4;

    QHash<quint64, int> rowOf;
    std::vector<std::pair<int, int>> personBlocks; // first row, total row
    // Room for every task row plus some total rows, with one more row for the placeholder.
    sheet.rows.reserve(taskRows.size() + taskRows.size() / 2 + 1);
    int blockStart = 0;
    for (std::size_t i = 0; i < taskRows.size(); ++i) {
        const PersonTaskRow &r = taskRows[i];
        const QString person = QString::number(r.personKey);
        // The same person and task given twice maps to the later row.
        rowOf.insert(personTaskKey(r.personKey, r.taskKey), int(sheet.rows.size()));
        sheet.rows.push_back({{person, r.personName, r.taskName, ChartSheet::numberText(r.estimate),
                               ChartSheet::numberText(r.actual), QString::number(r.taskKey), QString()},
                              {},
                              false});
        // A total row is written at each change of person key, so a person's rows must be adjacent
        // to share one total.
        const bool lastOfPerson = i + 1 == taskRows.size() || taskRows[i + 1].personKey != r.personKey;
        if (lastOfPerson) {
            const QString tag = person + QStringLiteral("total");
            // Total rows are bold and are tagged with the person key followed by "total".
            sheet.rows.push_back({{person, r.personName, QStringLiteral("Total:"), QString(), QString(), QString(), tag},
                                  tag,
                                  true});
            personBlocks.push_back({blockStart, int(sheet.rows.size()) - 1});
            blockStart = int(sheet.rows.size());
        }
    }
    if (sheet.rows.empty())
        sheet.rows.push_back({QStringList{QString(), QString(), QString(), QString(), QString(), QString(), QString()}, {}, false});

    const int width = dayColumnWidth(textWidth, QStringLiteral("88.8"));
    appendDayColumns(sheet, period, 2, QStringLiteral("     estimate|actual,hours"), width, QDate(), locale);

    for (const PersonWork &w : work) {
        const auto row = rowOf.constFind(personTaskKey(w.personKey, w.taskKey));
        if (row == rowOf.constEnd())
            continue;
        for (const DayShare &share : spreadPersonWork(w.from.date(), w.to.date(), w.estimateHours, w.hours)) {
            // dayColumn gives the day's estimate column; the actual column is the one after it.
            const int column = sheet.dayColumn(share.day);
            if (column < 0)
                continue;
            if (share.estimate != 0)
                sheet.addValue(*row, column, share.estimate, ChartColor::Blue);
            if (share.actual != 0)
                sheet.addValue(*row, column + 1, share.actual, ChartColor::Black);
        }
    }

    // Totals per person and day column.
    std::vector<std::pair<quint64, double>> sums;
    sheet.forEachValue([&](int row, int column, const ChartValue &v) {
        sums.push_back({(quint64(quint32(row)) << 32) | quint32(column), v.value});
    });
    // Rows outside any block keep -1, and so do the total rows themselves and the placeholder row.
    std::vector<int> totalRowOf(sheet.rows.size(), -1);
    for (const auto &[first, total] : personBlocks) {
        for (int r = first; r < total; ++r)
            totalRowOf[std::size_t(r)] = total;
    }
    for (const auto &[key, value] : sums) {
        const int row = int(key >> 32);
        const int column = int(key & 0xffffffffu);
        const int total = totalRowOf[std::size_t(row)];
        if (total < 0)
            continue;
        const bool estimate = sheet.columns[column].kind == ChartColumn::Kind::Estimate;
        // The colour follows the column's kind: blue for estimates and black for actual hours.
        sheet.addValue(total, column, value, estimate ? ChartColor::Blue : ChartColor::Black, true);
    }
    // More than a day's hours turn the day's total red.
    std::vector<std::pair<int, int>> overfull;
    sheet.forEachValue([&](int row, int column, const ChartValue &v) {
        // Only the total rows built here are bold. The small margin keeps a total of exactly 8
        // hours black despite rounding in the sums.
        if (sheet.rows[std::size_t(row)].bold && v.value > PersonDayHours + 1e-9)
            overfull.push_back({row, column});
    });
    for (const auto &[row, column] : overfull) {
        ChartValue red = *sheet.value(row, column);
        red.color = ChartColor::Red;
        sheet.setValue(row, column, red);
    }
    // Runs after the totals are written, so the widths fit them as well.
    fitDayColumns(sheet, textWidth);
    return sheet;
}

} // namespace tess
