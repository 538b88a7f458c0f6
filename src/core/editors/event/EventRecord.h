#pragma once

#include <QDateTime>
#include <QString>

namespace tess {

// The fields of one row of table calendar as the event editor shows and
// stores them (nulls read as 0 or empty).
struct EventRecord {
    qint64 key = 0;   // 0: not saved yet
    QString subject;  // ESubject
    QString location; // ELocation
    QDateTime start;  // StartDate
    QDateTime finish; // FinishDate
    bool remind = false;
    int period = 0; // RemPeriod, in `unit`s before the start
    int unit = 1;   // RemUnit (ReminderUnit)
    QString notes;
    int status = 0;
    int priority = 0;
    qint64 author = 0; // UserRecord: who may change it

    // "<subject> -Event", "New  -Event" while the subject is blank.
    QString caption() const
    {
        const QString s = subject.trimmed();
        return (s.isEmpty() ? QStringLiteral("New ") : s) + QStringLiteral(" -Event");
    }
};

// The participants grid's columns (calparticipantlist); column 0 holds
// the row's key.
namespace ParticipantColumn {
constexpr int Key = 0, Name = 1, Calendar = 2, Notes = 3, Person = 4, Remind = 5;
}

} // namespace tess
