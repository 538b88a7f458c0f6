/*
 * Tests the calendar window against the fixture's database. init adds five events around Monday
 * 2024-05-06: two of the user's at 10:00, an invitation from Bob at 10:10, one on the next day,
 * and one of user 2 at 09:00. It also adds a project starting that day. Each test opens a fresh
 * window on that day, finds grid rows by their time value and reads the subject column. Export,
 * editing and deletion are driven through the scripted prompter, and the results are checked in
 * both the grid and the database.
 */
#include "CalendarFixture.h"

#include "AccessibilityAudit.h"

#include "ui/calendar/CalendarWindow.h"
#include "ui/calendar/EventEditor.h"
#include "core/import/CalendarReader.h"
#include "core/live/LiveChanges.h"

#include <QDir>
#include <QPushButton>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace tess;

class tst_CalendarWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<CalendarFixture> m_fx;
    const QDate m_day{2024, 5, 6};

    // Returns an owning pointer, so the window goes away when the test ends.
    std::unique_ptr<CalendarWindow> open()
    {
        auto w = std::make_unique<CalendarWindow>();
        w->showDay(m_day);
        w->resize(1000, 700);
        w->show();
        return w;
    }
    // Rows carry their time as an hhmm integer, so 10:10 is 1010. Overlapping events share a time,
    // so nth picks the nth match counted from zero; nth is decremented only on matching rows.
    // Returns -1 when there is no such row.
    static int rowOf(CalendarWindow &w, int time, int nth = 0)
    {
        for (int r = 0; r < w.dayGrid()->rowCount(); ++r)
            if (w.rowTime(r) == time && nth-- == 0)
                return r;
        return -1;
    }
    // Column 2 holds the subject. The item is used without a null check, so the row must exist.
    static QString subject(CalendarWindow &w, int row) { return w.dayGrid()->item(row, 2)->text(); }

private slots:
    void init()
    {
        m_fx = std::make_unique<CalendarFixture>();
        m_fx->addEvent(1, "Standup", QDateTime(m_day, QTime(10, 0)));
        m_fx->addEvent(2, "Design", QDateTime(m_day, QTime(10, 0)));
        // Event 3 belongs to user 2, with person 8 as its initiator. Person 7, the user's person,
        // is added as a participant, so the event shows in user 1's grid as an invitation.
        m_fx->addEvent(3, "Invite", QDateTime(m_day, QTime(10, 10)), 2, QDateTime(), 8);
        m_fx->addParticipant(30, 3, 7);
        m_fx->addEvent(4, "Other day", QDateTime(m_day.addDays(1), QTime(10, 0)));
        // User 2's own event with no participant from person 7, so its 09:00 row stays empty.
        m_fx->addEvent(5, "Not mine", QDateTime(m_day, QTime(9, 0)), 2);
        m_fx->db.exec("insert into Project (PKey, ProjectName, PrFullname, StartDate) values (1, 'Roof', 'Roof repair', "
                      "'2024-05-06 00:00:00')");
    }
    void cleanup() { m_fx.reset(); }

    void dayGridShowsTheDay()
    {
        auto w = open();
        QCOMPARE(w->dayGrid()->horizontalHeaderItem(2)->text(), QStringLiteral("Monday, May,06,  2024"));
        const int first = rowOf(*w, 1000);
        QCOMPARE(subject(*w, first), QStringLiteral("Standup"));
        QCOMPARE(rowOf(*w, 1000, 1), first + 1);
        QCOMPARE(subject(*w, first + 1), QStringLiteral("Design"));
        // After the two 10:00 rows comes the invitation at 10:10 in its own row, and then the
        // 10:30 row.
        QCOMPARE(w->rowTime(first + 2), 1010);
        // An invitation's subject is prefixed with its initiator's full name and drawn in blue.
        QCOMPARE(subject(*w, first + 2), QStringLiteral("From Bob Dee: Invite"));
        QCOMPARE(w->dayGrid()->item(first + 2, 2)->foreground().color(), QColor(Qt::blue));
        QCOMPARE(w->rowTime(first + 3), 1030);
        QVERIFY(subject(*w, rowOf(*w, 900)).isEmpty()); // another user's event
        // Both the current row and the top visible row are the 08:00 row.
        QCOMPARE(w->dayGrid()->currentRow(), rowOf(*w, 800));
        QCOMPARE(w->dayGrid()->rowAt(0), rowOf(*w, 800));
        // Plan row 0 is a heading. The projects that start on the shown day follow it, each by its
        // full name.
        QCOMPARE(w->planGrid()->item(0, 1)->text(), QStringLiteral("Today plan:"));
        QCOMPARE(w->planGrid()->item(1, 1)->text(), QStringLiteral("Begin Project: Roof repair"));
        VERIFY_ACCESSIBLE(w.get());
    }

    // Another program adds an event and a project starting on the shown
    // day: both show at once, and the user's cell stays where it was.
    void otherProgramsWritesShow()
    {
        auto w = open();
        const int standup = rowOf(*w, 1000);
        w->dayGrid()->setCurrentCell(standup, 3);
        // The new event and project are written before the change entries are published. The
        // checks follow publish with no wait, so the window has refilled by the time publish
        // returns.
        m_fx->addEvent(6, "Review", QDateTime(m_day, QTime(11, 0)));
        m_fx->db.exec("insert into Project (PKey, ProjectName, PrFullname, StartDate) values (2, 'Yard', 'Yard', "
                      "'2024-05-06 00:00:00')");
        ChangeEntry event{7, QStringLiteral("Calendar"), 6, ChangeKind::Insert, QStringLiteral("bob"), QStringLiteral("x"), {}};
        ChangeEntry project{8, QStringLiteral("Project"), 2, ChangeKind::Insert, QStringLiteral("bob"), QStringLiteral("x"), {}};
        LiveChanges::instance().publish({event, project});
        QCOMPARE(subject(*w, rowOf(*w, 1100)), QStringLiteral("Review"));
        // Three plan rows: the heading and the two projects that start that day.
        QCOMPARE(w->planGrid()->rowCount(), 3);
        QCOMPARE(w->dayGrid()->currentRow(), standup);
        // The refill keeps both the row and the column of the current cell.
        QCOMPARE(w->dayGrid()->currentColumn(), 3);
    }

    void anotherDayFromTheMonthCalendar()
    {
        auto w = open();
        w->monthView()->setSelectedDate(m_day.addDays(1));
        // Selecting a date in the month view changes the shown day.
        QCOMPARE(w->shownDay(), m_day.addDays(1));
        QCOMPARE(subject(*w, rowOf(*w, 1000)), QStringLiteral("Other day"));
        // No project starts on the next day, so only the heading row is left.
        QCOMPARE(w->planGrid()->rowCount(), 1);
    }

    // "Export...": the user's own events and those the user's person takes
    // part in, of every day, as iCalendar; a file that cannot be written
    // is told with its reason and leaves nothing behind.
    void exportsTheUsersEvents()
    {
        auto w = open();
        auto *button = w->findChild<QPushButton *>(QStringLiteral("cmdExport"));
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Export..."));
        VERIFY_ACCESSIBLE(w.get());
        QDir folder(m_fx->db.m_home.filePath(QStringLiteral("out")));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString path = folder.filePath(QStringLiteral("mine.ics"));
        // The prompter's file queue answers the save dialog with this path.
        m_fx->prompter->files.enqueue(path);
        button->click();
        QCOMPARE(m_fx->prompter->fileDialogs.last().filter, QStringLiteral("iCalendar files (*.ics)"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const CalendarReader::Result back = CalendarReader::read(file.readAll());
        QStringList subjects;
        for (const CalendarEvent &e : back.events)
            subjects << e.summary;
        // The export holds the invitation the user's person takes part in and the event of the
        // next day. It leaves out user 2's "Not mine", and the events come in this order.
        QCOMPARE(subjects, (QStringList{"Standup", "Design", "Invite", "Other day"}));
        QCOMPARE(back.events[0].start, QDateTime(m_day, QTime(10, 0)));
        // The message count is kept so that the next step can show a cancelled dialog adds no
        // message.
        const int messages = int(m_fx->prompter->shown.size());

        m_fx->prompter->files.enqueue(QString()); // the dialog cancelled
        button->click();
        // A cancelled dialog writes nothing and shows no message.
        QCOMPARE(m_fx->prompter->shown.size(), messages);

        const QDir home(m_fx->db.m_home.path());
        // The home folder is listed before the two failing exports, to show they leave no file
        // behind.
        const QStringList homeBefore = home.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        m_fx->prompter->files.enqueue(folder.path()); // a folder is no file
        button->click();
        // The message names the path and, after ": ", the reason.
        QVERIFY(m_fx->prompter->lastText().startsWith(QStringLiteral("The calendar was not exported to ") + folder.path() + ": "));
        // A file in a folder that does not exist fails as well.
        m_fx->prompter->files.enqueue(folder.filePath(QStringLiteral("missing/x.ics")));
        button->click();
        QVERIFY(m_fx->prompter->lastText().startsWith(QStringLiteral("The calendar was not exported to ")));
        // Only the first export's file is left in the folder.
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"mine.ics"});
        QCOMPARE(home.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), homeBefore);
    }

    void newEventAtTheSelectedSlot()
    {
        auto w = open();
        w->dayGrid()->setCurrentCell(rowOf(*w, 1430), 2);
        // newEvent opens an editor for a new record (key 0), with its start taken from the
        // selected row's time.
        EventEditor *e = w->newEvent();
        QCOMPARE(e->recordKey(), 0);
        QCOMPARE(e->findChild<QLineEdit *>("txtStartTime")->text(), QStringLiteral("14:30"));
        e->close();
    }

    // Saving in the editor refills the calendar at the event's day.
    void editorSaveRefillsTheGrid()
    {
        auto w = open();
        w->dayGrid()->setCurrentCell(rowOf(*w, 1000), 2);
        // editEvent opens the event of the current row, here event 1.
        EventEditor *e = w->editEvent();
        QCOMPARE(e->recordKey(), 1);
        auto *subjectBox = e->findChild<QLineEdit *>("txtESubject");
        subjectBox->setText(QStringLiteral("Standup moved"));
        // setText does not emit textEdited, so the signal is emitted by hand for the editor to see
        // the edit as the user's own.
        emit subjectBox->textEdited(subjectBox->text());
        QVERIFY(e->save());
        // The saved subject shows in the same 10:00 row.
        QCOMPARE(subject(*w, rowOf(*w, 1000)), QStringLiteral("Standup moved"));
        e->close();
    }

    void deleteAsksFirst()
    {
        auto w = open();
        w->dayGrid()->setCurrentCell(rowOf(*w, 1000), 2);
        w->deleteEvent(); // the default answer is No
        // With no answer queued, the question is asked and event 1 stays.
        QCOMPARE(m_fx->prompter->lastText(), QStringLiteral("Are you sure you want to delete this record?"));
        QCOMPARE(m_fx->prompter->shown.last().title, QStringLiteral("Close without save "));
        QCOMPARE(m_fx->scalar("select count(*) from calendar where PKey=1").toInt(), 1);
        // A participant is added to event 1 before the confirmed delete, to show that deleting an
        // event also deletes its participants.
        m_fx->addParticipant(10, 1, 8);
        m_fx->prompter->answers.enqueue(Prompter::Answer::Yes);
        w->deleteEvent();
        QCOMPARE(m_fx->scalar("select count(*) from calendar where PKey=1").toInt(), 0);
        QCOMPARE(m_fx->scalar("select count(*) from calparticipant where CalendarKey=1").toInt(), 0);
        // Design moves up into the first 10:00 row.
        QCOMPARE(subject(*w, rowOf(*w, 1000)), QStringLiteral("Design"));
    }

    void invitationIsNotDeletedByTheInvitee()
    {
        auto w = open();
        w->dayGrid()->setCurrentCell(rowOf(*w, 1010), 2);
        // Event 3 is user 2's invitation, and even with a Yes queued its record stays.
        m_fx->prompter->answers.enqueue(Prompter::Answer::Yes);
        w->deleteEvent();
        QCOMPARE(m_fx->scalar("select count(*) from calendar where PKey=3").toInt(), 1);
    }
};

QTEST_MAIN(tst_CalendarWindow)
#include "tst_CalendarWindow.moc"
