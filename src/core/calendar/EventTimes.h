#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace tess {

// Times of the event editor: the "hh:mm" boxes, the slot a new event starts
// at, and the order of start and finish.
namespace EventTimes {

// "hh:mm" (hours 0-23, minutes 0-59, one or two digits each); invalid
// otherwise.
QTime parse(const QString &text);
QString format(const QTime &time);

// A slot's time code (hour × 100 + minute) as a time; 08:00 when the code
// is no time of day.
QTime fromTimeCode(int timeCode);
int timeCode(const QTime &time);

// The start of a new event at a slot and its finish half an hour later.
QDateTime newStart(const QDate &day, int timeCode);
QDateTime newFinish(const QDateTime &start);

// Start and finish in order (swapped when entered the wrong way round).
void order(QDateTime &start, QDateTime &finish);

} // namespace EventTimes

} // namespace tess
