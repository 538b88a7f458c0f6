/*
 * Sets up a test database for the calendar tests. The constructor installs a scripted prompter so
 * that questions and file dialogs answer from queues. It makes person 7 the logged-in user's
 * person and inserts persons 7 and 8. The destructor puts the console prompter back. addEvent and
 * addParticipant build their SQL by string formatting and write rows straight into Calendar and
 * CalParticipant, so a subject must not contain a single quote.
 */
#pragma once

#include "../lists/ListTestDatabase.h"
#include "ScriptedPrompter.h"

#include <QDateTime>

// A database with two persons (7 Ann Cole, the user's person; 8 Bob Dee),
// the user 1 logged in, and helpers to add events.
class CalendarFixture
{
public:
    CalendarFixture() : prompter(std::make_shared<ScriptedPrompter>())
    {
        tess::Prompter::install(prompter);
        db.m_user.personKey = 7;
        db.exec("insert into Person (PKey, FirstName, MiddleName, LastName, Fullname) values "
                "(7, 'Ann', '', 'Cole', 'Ann Cole'), (8, 'Bob', 'J', 'Dee', 'Bob Dee')");
    }
    ~CalendarFixture() { tess::Prompter::install(std::make_shared<tess::ConsolePrompter>()); }

    // Quotes a date-time as an SQL literal, for example 2024-05-06 10:00 becomes '2024-05-06
    // 10:00:00'.
    static QString sqlDate(const QDateTime &d) { return QLatin1Char('\'') + d.toString("yyyy-MM-dd HH:mm:ss") + QLatin1Char('\''); }

    // An event of `userKey` at `start`; its reminder at `remDate` when valid.
    void addEvent(int key, const QString &subject, const QDateTime &start, int userKey = 1,
                  const QDateTime &remDate = QDateTime(), int initiator = 0)
    {
        // Every event lasts 30 minutes (finish is start plus 1800 s) and gets RemPeriod 15 with
        // RemUnit 1. Remind is 1 only when remDate is valid; otherwise RemDate is NULL.
        db.exec(QStringLiteral("insert into Calendar (PKey, ESubject, StartDate, FinishDate, UserRecord, Initiator, Remind, "
                               "RemDate, RemPeriod, RemUnit) values (%1, '%2', %3, %4, %5, %6, %7, %8, 15, 1)")
                    .arg(key)
                    .arg(subject, sqlDate(start), sqlDate(start.addSecs(1800)))
                    .arg(userKey)
                    .arg(initiator)
                    .arg(remDate.isValid() ? 1 : 0)
                    .arg(remDate.isValid() ? sqlDate(remDate) : QStringLiteral("NULL")));
    }
    // Remind is 1 and RemDate is set only when remDate is valid; otherwise RemDate is NULL.
    void addParticipant(int key, int eventKey, int personKey, const QDateTime &remDate = QDateTime())
    {
        db.exec(QStringLiteral("insert into CalParticipant (PKey, CalendarKey, PersonKey, Remind, RemDate) values "
                               "(%1, %2, %3, %4, %5)")
                    .arg(key)
                    .arg(eventKey)
                    .arg(personKey)
                    .arg(remDate.isValid() ? 1 : 0)
                    .arg(remDate.isValid() ? sqlDate(remDate) : QStringLiteral("NULL")));
    }
    QVariant scalar(const QString &sql) { return db.scalar(sql); }

    ListTestDatabase db;
    std::shared_ptr<ScriptedPrompter> prompter;
};
