/*
 * Merges and sorts the day's events, then lays them out as rows of a day grid: 48 fixed rows at
 * every full and half hour, plus extra rows for events that share a mark or start between marks.
 * Rows refer to events by their index in the list passed to layout, so that list must not be
 * reordered afterwards.
 */
#include "DayGridLayout.h"

#include <QLocale>

#include <algorithm>

namespace tess {

QVector<DayEvent> DayGridLayout::merge(QVector<DayEvent> own, const QVector<DayEvent> &participant,
                                       const QVector<QString> &initiators)
{
    for (int i = 0; i < participant.size(); ++i) {
        DayEvent e = participant[i];
        // Checked against the growing list, so an event repeated in `participant` is also added
        // only once.
        if (std::any_of(own.cbegin(), own.cend(), [&e](const DayEvent &o) { return o.key == e.key; }))
            continue;
        // QVector::value gives an empty initiator when `initiators` is shorter, as in "From :
        // Meeting".
        e.subject = QStringLiteral("From ") + initiators.value(i) + QStringLiteral(": ") + e.subject;
        e.foreign = true;
        own.push_back(e);
    }
    // stable_sort keeps own events, which come first, ahead of participant ones with the same
    // start.
    std::stable_sort(own.begin(), own.end(), [](const DayEvent &a, const DayEvent &b) { return a.start < b.start; });
    return own;
}

QVector<DaySlot> DayGridLayout::layout(const QVector<DayEvent> &events)
{
    QVector<DaySlot> rows;
    // Places the event on the row at the half or full hour just added, or on
    // a new row of that time when it is taken.
    const auto onMark = [&rows](int hour, int minute, int event) {
        // Example: events at 9:00, 9:00 and 9:10 give rows 9:00 (first), 9:00 (second), 9:10, then
        // the empty 9:30 row.
        if (rows.last().event >= 0)
            rows.push_back({hour, minute, -1});
        rows.last().event = event;
    };
    for (int hour = 0; hour < 24; ++hour) {
        for (int half : {0, 30}) {
            rows.push_back({hour, half, -1});
            for (int i = 0; i < events.size(); ++i) {
                const QTime t = events[i].start.time();
                if (t.hour() != hour || t.minute() < half || t.minute() >= half + 30)
                    continue;
                if (t.minute() == half)
                    onMark(hour, half, i);
                else
                    rows.push_back({hour, t.minute(), i});
            }
        }
    }
    return rows;
}

int DayGridLayout::rowOfEight(const QVector<DaySlot> &rows)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].hour == 8 && rows[i].minute == 0)
            return i;
    // layout always adds an 08:00 row, so 0 comes back only for rows built elsewhere.
    return 0;
}

QString DayGridLayout::title(const QDate &day)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(day, QStringLiteral("dddd")) + QStringLiteral(", ")
        + english.toString(day, QStringLiteral("MMMM,dd,  yyyy"));
}

} // namespace tess
