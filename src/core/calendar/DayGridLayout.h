#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace tess {

// One event of the shown day as the day grid shows it.
struct DayEvent {
    qint64 key = 0;
    QString subject;
    QString status;
    QDateTime start;
    bool foreign = false; // someone else's event the user's person takes part in
};

// One row of the day grid: its time and the event it holds (-1: empty slot).
struct DaySlot {
    int hour = 0;
    int minute = 0;
    int event = -1;
    int timeCode() const { return hour * 100 + minute; }
    QString minuteText() const { return QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')); }
};

// The day grid: a row at every full and half hour; an event at :00 or :30
// fills that row (a second one at the same time gets a row of its own), an
// event at any other minute gets its own row between them.
class DayGridLayout
{
public:
    // Own events and participant events in one list in time order (an own
    // event keeps its place before a participant one at the same time); a
    // participant event the user also owns is shown once, as the own one.
    // Participant subjects read "From " + initiator + ": " + subject.
    static QVector<DayEvent> merge(QVector<DayEvent> own, const QVector<DayEvent> &participant,
                                   const QVector<QString> &initiators);

    // `events` in time order.
    static QVector<DaySlot> layout(const QVector<DayEvent> &events);
    // Index of the 08:00 row in `rows`.
    static int rowOfEight(const QVector<DaySlot> &rows);

    // The grid's title: weekday, ", " and "MMMM,dd,  yyyy" in English.
    static QString title(const QDate &day);
};

} // namespace tess
