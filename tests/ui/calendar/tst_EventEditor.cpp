/*
 * Tests the event editor on its own. open builds an editor for a record key (0 for a new event)
 * and a time slot on 2024-05-06, then loads and shows it. Helpers find child widgets by object
 * name, type into line edits with real key clicks, emit editingFinished, and pick participants
 * through the shared person picker hook. The tests check the defaults, how the start, finish and
 * reminder fields follow one another, and what save writes to Calendar and CalParticipant. They
 * also check which input save refuses, and with which prompter message.
 */
#include "CalendarFixture.h"

#include "AccessibilityAudit.h"

#include "ui/calendar/EventEditor.h"
#include "ui/calendar/SpinButtons.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/PersonPicker.h"
#include "ui/widgets/DateBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tess;

class tst_EventEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<CalendarFixture> m_fx;
    const QDate m_day{2024, 5, 6};

    // Key 0 asks for a new event. The time is hhmm, so 1430 opens the slot at 14:30. The request
    // and slot are set before loadRecord.
    std::unique_ptr<EventEditor> open(qint64 key, int time = 800)
    {
        auto e = std::make_unique<EventEditor>();
        e->setRequest(EditRequest::ofKey(key));
        e->setSlot({m_day, time});
        e->loadRecord();
        e->show();
        return e;
    }
    template<typename T = QLineEdit>
    static T *child(EventEditor &e, const char *name)
    {
        // A missing name stops the run with qFatal, so a renamed widget fails loudly rather than
        // through a null pointer.
        T *w = e.findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    static void type(EventEditor &e, const char *name, const QString &text)
    {
        // Focus, select-all and Delete clear the box first, so the typed text replaces the old
        // text and arrives as key events, as a user's typing would.
        QLineEdit *box = child(e, name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    // Emits editingFinished as leaving the box would; the tests call it after typing a time.
    static void leave(EventEditor &e, const char *name) { emit child(e, name)->editingFinished(); }
    static void setUnit(EventEditor &e, const QString &unit)
    {
        auto *box = child<QComboBox>(e, "cmbUnit");
        // findText returns -1 for an unknown unit, and index -1 clears the selection.
        box->setCurrentIndex(box->findText(unit));
    }
    static EditGrid *participants(EventEditor &e) { return child<EditGrid>(e, "EditGrid1"); }
    // Picks person `key` into participant row `row` through the "..." button.
    void pick(EventEditor &e, int row, qint64 key)
    {
        // The hook answers the given key whatever it is asked. AddClick on column 1 of the row
        // acts as that row's "..." button.
        personPicker() = [key](qint64, QWidget *) { return key; };
        emit participants(e)->AddClick(1, row, 0, 0);
    }
    QVariant eventField(const QString &field, int key = 0)
    {
        // Key 0 reads the newest event, the one with the largest PKey.
        return m_fx->scalar(QStringLiteral("select %1 from calendar where PKey=%2")
                                .arg(field)
                                .arg(key ? key : m_fx->scalar("select max(PKey) from calendar").toInt()));
    }

private slots:
    void init() { m_fx = std::make_unique<CalendarFixture>(); }
    void cleanup()
    {
        // The hook is shared through a reference, so it is cleared before the next test.
        personPicker() = nullptr;
        m_fx.reset();
    }

    void newEventFromSlot()
    {
        auto e = open(0, 1430);
        QCOMPARE(child(*e, "txtStartTime")->text(), QStringLiteral("14:30"));
        // A new event's finish is its start plus 30 minutes.
        QCOMPARE(child(*e, "txtFinishTime")->text(), QStringLiteral("15:00"));
        QCOMPARE(child<DateBox>(*e, "dtStartDate")->date(), m_day);
        QCOMPARE(child(*e, "txtPeriod")->text(), QStringLiteral("15"));
        QCOMPARE(child<QComboBox>(*e, "cmbUnit")->currentText(), QStringLiteral("min"));
        QVERIFY(!child(*e, "txtPeriod")->isEnabled()); // until "Remind" is ticked
        QCOMPARE(e->windowTitle(), QStringLiteral("New  -Event"));
        // OK stays disabled until something changes. Ticking Remind enables both the period box
        // and OK.
        QVERIFY(!child<QPushButton>(*e, "OKButton")->isEnabled());
        // The initiator box is hidden for the user's own event.
        QVERIFY(child<QLineEdit>(*e, "txtInitiator")->isHidden());
        child<QCheckBox>(*e, "chkRemind")->setChecked(true);
        QVERIFY(child(*e, "txtPeriod")->isEnabled());
        QVERIFY(child<QPushButton>(*e, "OKButton")->isEnabled());
        VERIFY_ACCESSIBLE(e.get());
    }

    // 2 hours before 10:00 is 08:00; the participants are reminded with
    // the event; the author's person is the initiator.
    void saveStoresEventAndParticipants()
    {
        auto e = open(0, 1000);
        type(*e, "txtESubject", "Budget");
        type(*e, "txtELocation", "Room 4");
        child<QCheckBox>(*e, "chkRemind")->setChecked(true);
        type(*e, "txtPeriod", "2");
        setUnit(*e, "hour");
        pick(*e, 1, 8);
        // The picked person is shown by first, middle and last name, "Bob J Dee", and not by the
        // Fullname column.
        QCOMPARE(participants(*e)->TextMatrix(1, 1), QStringLiteral("Bob J Dee"));
        QCOMPARE(participants(*e)->Rows(), 3); // a new empty row to add the next one
        QVERIFY(e->save());
        QVERIFY(e->editResult().saved);
        const int key = int(e->recordKey());
        QVERIFY(key > 0);
        QCOMPARE(eventField("ESubject", key).toString(), QStringLiteral("Budget"));
        QCOMPARE(eventField("StartDate", key).toString(), QStringLiteral("2024-05-06 10:00:00"));
        QCOMPARE(eventField("FinishDate", key).toString(), QStringLiteral("2024-05-06 10:30:00"));
        QCOMPARE(eventField("RemDate", key).toString(), QStringLiteral("2024-05-06 08:00:00"));
        QCOMPARE(eventField("RemUnit", key).toInt(), 2);
        QCOMPARE(eventField("Remind", key).toInt(), 1);
        QCOMPARE(eventField("UserRecord", key).toInt(), 1);
        // The initiator is the user's person 7, set by the fixture.
        QCOMPARE(eventField("Initiator", key).toInt(), 7);
        QCOMPARE(m_fx->scalar(QStringLiteral("select count(*) from calparticipant where CalendarKey=%1").arg(key)).toInt(), 1);
        QCOMPARE(m_fx->scalar(QStringLiteral("select PersonKey from calparticipant where CalendarKey=%1").arg(key)).toInt(), 8);
        QCOMPARE(m_fx->scalar(QStringLiteral("select RemDate from calparticipant where CalendarKey=%1").arg(key)).toString(),
                 QStringLiteral("2024-05-06 08:00:00"));
        QCOMPARE(m_fx->scalar(QStringLiteral("select Remind from calparticipant where CalendarKey=%1").arg(key)).toInt(), 1);
    }

    // A changed reminder reaches every participant, also those whose row
    // was not touched, and removing the last participant removes them.
    void participantsRewrittenOnEverySave()
    {
        // Event 5 at 09:00 reminds at 08:45, and Bob's participant row has the same reminder.
        m_fx->addEvent(5, "Review", QDateTime(m_day, QTime(9, 0)), 1, QDateTime(m_day, QTime(8, 45)));
        m_fx->addParticipant(50, 5, 8, QDateTime(m_day, QTime(8, 45)));
        {
            auto e = open(5);
            QCOMPARE(participants(*e)->TextMatrix(1, 1), QStringLiteral("Bob Dee"));
            setUnit(*e, "day");
            type(*e, "txtPeriod", "1");
            QVERIFY(e->save());
        }
        // One day before 09:00 on May 6 is 09:00 on May 5. That value is written to Bob's row,
        // which was never edited.
        QCOMPARE(m_fx->scalar("select RemDate from calparticipant where PKey=50").toString(),
                 QStringLiteral("2024-05-05 09:00:00"));
        {
            auto e = open(5);
            // Deleting row 1 removes the only participant and counts as a change, so OK becomes
            // enabled.
            emit participants(*e)->DeleteClick(1, 1, 0, 0);
            QVERIFY(child<QPushButton>(*e, "OKButton")->isEnabled());
            QVERIFY(e->save());
        }
        QCOMPARE(m_fx->scalar("select count(*) from calparticipant where CalendarKey=5").toInt(), 0);
    }

    // A person takes part once: picking them again is refused, and a
    // person stored twice before is saved once.
    void personTakesPartOnce()
    {
        m_fx->addEvent(5, "Review", QDateTime(m_day, QTime(9, 0)), 1, QDateTime(m_day, QTime(8, 45)));
        m_fx->addParticipant(50, 5, 8, QDateTime(m_day, QTime(8, 45)));
        m_fx->addParticipant(51, 5, 8, QDateTime(m_day, QTime(8, 45)));
        auto e = open(5);
        // Row 0 is a header, then come the two rows of the stored duplicate, then the empty row
        // for adding another.
        QCOMPARE(participants(*e)->Rows(), 4);
        pick(*e, 3, 8);
        QCOMPARE(m_fx->prompter->lastText(), QStringLiteral("This person already takes part in the event."));
        // The refused pick leaves column 4 of row 3 empty.
        QCOMPARE(participants(*e)->TextMatrix(3, 4), QString());
        QVERIFY(e->save());
        QCOMPARE(m_fx->scalar("select count(*) from calparticipant where CalendarKey=5").toInt(), 1);
    }

    void startAndFinishInOrder()
    {
        auto e = open(0, 1200);
        type(*e, "txtESubject", "Lunch");
        // A finish of 10:00 before the 12:00 start is swapped on save, giving start 10:00 and
        // finish 12:00.
        type(*e, "txtFinishTime", "10:00");
        leave(*e, "txtFinishTime");
        QVERIFY(e->save());
        QCOMPARE(eventField("StartDate").toString(), QStringLiteral("2024-05-06 10:00:00"));
        QCOMPARE(eventField("FinishDate").toString(), QStringLiteral("2024-05-06 12:00:00"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // A subject of only spaces is refused like an empty one.
        QTest::newRow("no subject") << "txtESubject" << "   " << "You should enter a subject";
        // The period must be a whole number of 0 or more, so 1.5 and -2 are both refused.
        QTest::newRow("decimal period") << "txtPeriod" << "1.5" << "The reminder period must be a whole number, 0 or more.";
        QTest::newRow("negative period") << "txtPeriod" << "-2" << "The reminder period must be a whole number, 0 or more.";
    }
    void refusals()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto e = open(0);
        type(*e, "txtESubject", "Call");
        // Remind is ticked so that the period is enabled and checked. The subject is filled so
        // that only the row's box is wrong; the "no subject" row types spaces over it.
        child<QCheckBox>(*e, "chkRemind")->setChecked(true);
        type(*e, qPrintable(box), typed);
        QVERIFY(!e->save());
        QVERIFY(!e->editResult().saved);
        QCOMPARE(m_fx->prompter->lastText(), message);
        // A refused save inserts nothing.
        QCOMPARE(m_fx->scalar("select count(*) from calendar").toInt(), 0);
    }

    // A slip in a time box says so and keeps the time it had, rather than
    // moving the event to midnight.
    void badTimeKeepsTheOldTime()
    {
        auto e = open(0, 930);
        // An hour above 23 or minutes above 59 are refused, and the box goes back to 09:30.
        type(*e, "txtStartTime", "25:70");
        leave(*e, "txtStartTime");
        QCOMPARE(child(*e, "txtStartTime")->text(), QStringLiteral("09:30"));
        QCOMPARE(m_fx->prompter->lastText(), QStringLiteral("Start time: type the time as hh:mm, for example 14:30."));
        // Single digits are accepted and padded, so 7:5 becomes 07:05.
        type(*e, "txtStartTime", "7:5");
        leave(*e, "txtStartTime");
        QCOMPARE(child(*e, "txtStartTime")->text(), QStringLiteral("07:05"));
    }

    // A later start keeps the event's length instead of leaving the finish
    // behind (and the save swapping the two).
    void startTakesTheFinishAlong()
    {
        auto e = open(0, 800);
        type(*e, "txtStartTime", "10:15");
        // Moving the start from 08:00 to 10:15 moves the finish by the same 2 h 15 min, to 10:45,
        // which keeps the 30-minute length.
        leave(*e, "txtStartTime");
        QCOMPARE(child(*e, "txtFinishTime")->text(), QStringLiteral("10:45"));
        child<DateBox>(*e, "dtStartDate")->setDate(m_day.addDays(2));
        // A new start date carries the finish date along. finishValue joins the finish date and
        // the finish time.
        QCOMPARE(child<DateBox>(*e, "dtFinishDate")->date(), m_day.addDays(2));
        QCOMPARE(e->finishValue(), QDateTime(m_day.addDays(2), QTime(10, 45)));
    }

    // The start date typed whole over the shown one takes the finish along
    // and is stored; a start that is no date is refused by the box's name.
    void typedStartDate()
    {
        auto e = open(0, 1000);
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e.get()));
        type(*e, "txtESubject", "Budget");
        const auto retype = [&](const QString &text) {
            auto *box = child<DateBox>(*e, "dtStartDate");
            box->setFocus();
            // Ctrl+A selects the date box's whole text, so the typed text replaces it.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, text);
        };
        retype(QStringLiteral("8 May 2024x"));
        // The trailing "x" makes the text no date. Save refuses it with a message that names the
        // start date box and quotes the text.
        QVERIFY(!e->save());
        QVERIFY(m_fx->prompter->lastText().startsWith(QStringLiteral("Start date: \"8 May 2024x\" is not a date.")));
        retype(QStringLiteral("8 May 2024"));
        // Tab leaves the box. The typed date is then taken, and the finish date follows it to May
        // 8.
        QTest::keyClick(child<DateBox>(*e, "dtStartDate"), Qt::Key_Tab);
        QCOMPARE(child<DateBox>(*e, "dtFinishDate")->date(), QDate(2024, 5, 8));
        QVERIFY(e->save());
        QCOMPARE(eventField("StartDate").toString(), QStringLiteral("2024-05-08 10:00:00"));
        QCOMPARE(eventField("FinishDate").toString(), QStringLiteral("2024-05-08 10:30:00"));
    }

    void spinnersMoveFiveMinutes()
    {
        auto e = open(0, 2355);
        // One step up from 23:55 is 00:00, and the start date moves to the next day.
        emit child<SpinButtons>(*e, "UpdStartTime")->stepped(1);
        QCOMPARE(child(*e, "txtStartTime")->text(), QStringLiteral("00:00"));
        QCOMPARE(child<DateBox>(*e, "dtStartDate")->date(), m_day.addDays(1));
        child<QCheckBox>(*e, "chkRemind")->setChecked(true);
        type(*e, "txtPeriod", "0");
        // Stepping down from 0 keeps the period at 0.
        emit child<SpinButtons>(*e, "UpDownPeriod")->stepped(-1);
        QCOMPARE(child(*e, "txtPeriod")->text(), QStringLiteral("0"));
    }

    void anotherAuthorsEventIsReadOnly()
    {
        // Event 6 is user 2's, with Bob as initiator and Ann as participant, so user 1 sees it
        // read-only with the initiator shown.
        m_fx->addEvent(6, "Their meeting", QDateTime(m_day, QTime(11, 0)), 2, QDateTime(), 8);
        m_fx->addParticipant(60, 6, 7);
        auto e = open(6);
        QVERIFY(e->isReadOnly());
        QVERIFY(child(*e, "txtESubject")->isReadOnly());
        QVERIFY(!child<QLineEdit>(*e, "txtInitiator")->isHidden());
        QCOMPARE(child(*e, "txtInitiator")->text(), QStringLiteral("Bob Dee"));
        QCOMPARE(e->windowTitle(), QStringLiteral("Their meeting -Event"));
        child<QCheckBox>(*e, "chkRemind")->setChecked(true);
        // Ticking Remind in a read-only event does not enable OK, and save refuses to write.
        QVERIFY(!child<QPushButton>(*e, "OKButton")->isEnabled());
        QVERIFY(!e->save());
        QCOMPARE(m_fx->scalar("select UserRecord from calendar where PKey=6").toInt(), 2);
        VERIFY_ACCESSIBLE(e.get());
    }

    void nobodyLoggedInSavesNothing()
    {
        auto e = open(0);
        type(*e, "txtESubject", "Call");
        m_fx->db.m_user.loggedIn = false;
        int asked = 0;
        // The hook counts its calls and refuses the login. Save asks once and writes nothing.
        ListEnvironment::instance().ensureLogin = [&asked] {
            ++asked;
            return false;
        };
        QVERIFY(!e->save());
        QCOMPARE(asked, 1);
        QCOMPARE(m_fx->scalar("select count(*) from calendar").toInt(), 0);
    }
};

QTEST_MAIN(tst_EventEditor)
#include "tst_EventEditor.moc"
