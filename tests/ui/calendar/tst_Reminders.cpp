#include "CalendarFixture.h"

#include "AccessibilityAudit.h"

#include "core/app/settings/IniFile.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/app/settings/Settings.h"
#include "ui/calendar/AlarmSound.h"
#include "ui/calendar/CalendarOptionsDialog.h"
#include "core/calendar/ReminderQueries.h"
#include "core/data/DataGateway.h"
#include "core/data/web/HttpWebBackend.h"
#include "core/live/LiveChanges.h"
#include "ui/calendar/ReminderService.h"
#include "ui/calendar/ReminderWindow.h"

#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

class tst_Reminders : public QObject
{
    Q_OBJECT

    std::unique_ptr<CalendarFixture> m_fx;
    QDateTime m_now;

    void setSound(const QString &value)
    {
        IniFile(ProgramFolder::filePath(QStringLiteral("Calendar.ini"))).write(QStringLiteral("Main"), QStringLiteral("Sound"), value);
    }

    // The reminders due for user 1 with person 7, without sound.
    void loadDue(ReminderWindow &w)
    {
        setSound("0");
        w.pbFilter = ReminderQueries::ownFilter(1, m_now);
        w.pbFilter2 = ReminderQueries::participantFilter(7, m_now);
        w.load();
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<CalendarFixture>();
        m_now = QDateTime::currentDateTime();
        // Own event, due; the same event reminds Ann (the user's person) as
        // a participant and Bob, who is not this user.
        m_fx->addEvent(1, "Budget", m_now.addSecs(7200 + 30), 1, m_now.addSecs(-60));
        m_fx->addParticipant(10, 1, 7, m_now.addSecs(-60));
        m_fx->addParticipant(11, 1, 8, m_now.addSecs(-60));
        // Not due yet, and switched off.
        m_fx->addEvent(2, "Later", m_now.addSecs(86400), 1, m_now.addSecs(3600));
        m_fx->addEvent(3, "Off", m_now.addSecs(600), 1);
    }
    void cleanup() { m_fx.reset(); }

    void dueRemindersListed()
    {
        setSound("0");
        QWidget anchor;
        ReminderService service(&anchor, [] { return 5; });
        QVERIFY(service.check(m_now));
        ReminderWindow *w = service.window();
        QVERIFY(w);
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("Reminder    ")));
        QCOMPARE(w->grid()->rowCount(), 2);
        QCOMPARE(w->grid()->item(0, 1)->text(), QStringLiteral("Budget"));
        QCOMPARE(w->participantKey(0), 0);
        QVERIFY(w->grid()->item(0, 1)->foreground().style() == Qt::NoBrush);
        QCOMPARE(w->participantKey(1), 10);
        QCOMPARE(w->grid()->item(1, 1)->foreground().color(), QColor(Qt::blue));
        QCOMPARE(w->findChild<QLineEdit *>("txtPeriod")->text(), QStringLiteral("15"));
        VERIFY_ACCESSIBLE(w);
        // A second check brings the same window forward with its list; once
        // every row is handled, it shows what is due then.
        w->grid()->setRowHidden(0, true);
        QVERIFY(service.check(m_now));
        QCOMPARE(service.window(), w);
        QVERIFY(w->grid()->isRowHidden(0));
        w->grid()->setRowHidden(1, true);
        QVERIFY(service.check(m_now));
        QCOMPARE(service.window(), w);
        QCOMPARE(w->grid()->rowCount(), 2);
        QVERIFY(!w->allHandled());
    }

    // An event another program adds or changes is checked at once, not at
    // the next check minute; other tables wait for it.
    void otherProgramsEventCheckedAtOnce()
    {
        setSound("0");
        QWidget anchor;
        ReminderService service(&anchor, [] { return 5; });
        ChangeEntry task{1, QStringLiteral("Task"), 1, ChangeKind::Update, QStringLiteral("bob"), QStringLiteral("x"), {}};
        LiveChanges::instance().publish({task});
        QVERIFY(!service.window());
        ChangeEntry event{2, QStringLiteral("Calendar"), 1, ChangeKind::Update, QStringLiteral("bob"), QStringLiteral("x"), {}};
        LiveChanges::instance().publish({event});
        QVERIFY(service.window());
        QCOMPARE(service.window()->grid()->rowCount(), 2);
    }

    void nothingDueOrBusy()
    {
        QWidget anchor;
        ReminderService service(&anchor, [] { return 5; });
        QVERIFY(!service.check(m_now.addSecs(-3600)));
        QVERIFY(!service.window());
        QWidget login;
        login.setObjectName(QStringLiteral("frmLogin"));
        login.show();
        QVERIFY(!service.check(m_now));
        QVERIFY(!service.window());
    }

    // A check minute that passes while the login window is open is made up
    // for once it closes, not lost until the next one.
    void checkMinuteCaughtUpAfterABusyWindow()
    {
        setSound("0");
        const QDate tomorrow = m_now.date().addDays(1);
        QWidget anchor;
        ReminderService service(&anchor, [] { return 5; });
        service.tickAt(QDateTime(tomorrow, QTime(10, 3)));
        QVERIFY(!service.window());
        QWidget login;
        login.setObjectName(QStringLiteral("frmLogin"));
        login.show();
        service.tickAt(QDateTime(tomorrow, QTime(10, 5)));
        QVERIFY(!service.window());
        login.hide();
        service.tickAt(QDateTime(tomorrow, QTime(10, 6)));
        QVERIFY(service.window());
    }

    // A reminder set between two check minutes shows in its own minute,
    // not at the next check minute, after its event began; the window goes
    // once its last row is answered.
    // The reminders are read from a timer: a web server that does not
    // answer is not told once a minute (the user hears of it when they act).
    void backgroundChecksTellNoUnreachableServer()
    {
        tess::DataGateway &g = *m_fx->db.m_gateway;
        g.setWebBackend(std::make_shared<tess::HttpWebBackend>());
        g.setWebBase(QStringLiteral("http://127.0.0.1:1/"));
        g.setWebMode(true);
        QStringList told;
        g.showError = [&told](const QString &text) { told << text; };
        g.showLogin = [&told] {
            told << QStringLiteral("login");
            return false;
        };
        QWidget anchor;
        ReminderService service(&anchor, [] { return 5; });
        for (int minute = 0; minute < 3; ++minute)
            service.tickAt(m_now.addSecs(60 * minute));
        QVERIFY2(told.isEmpty(), qPrintable(told.join(u'|')));
        QVERIFY(!service.window());
        QVERIFY(g.showError && g.showLogin); // the hooks are back for what the user does
    }

    void reminderShownInItsOwnMinuteAndWindowGoesWhenAnswered()
    {
        setSound("0");
        const QDate tomorrow = m_now.date().addDays(1);
        m_fx->addEvent(4, "Site visit", QDateTime(tomorrow, QTime(12, 20)), 1, QDateTime(tomorrow, QTime(12, 19)));
        QWidget anchor;
        ReminderService service(&anchor, [] { return 5; });
        for (const int minute : {16, 17, 18}) {
            service.tickAt(QDateTime(tomorrow, QTime(12, minute)));
            QVERIFY2(!service.window(), qPrintable(QString::number(minute)));
        }
        service.tickAt(QDateTime(tomorrow, QTime(12, 19, 0, 200)));
        QPointer<ReminderWindow> w = service.window();
        QVERIFY(w);
        QVERIFY(w->grid()->rowCount() >= 3);
        for (int answered = 0; w && w->isVisible() && answered < 10; ++answered)
            w->stopReminding(); // the next row becomes the current one
        QTRY_VERIFY(!w || !w->isVisible());
    }

    void userWithoutPersonHasNoParticipantReminders()
    {
        m_fx->db.m_user.personKey = 0;
        m_fx->db.exec("update Calendar set Remind=0 where PKey=1");
        QWidget anchor;
        ReminderService service(&anchor, [] { return 5; });
        QVERIFY(!service.check(m_now));
    }

    void sound_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("played");
        QTest::newRow("off") << "0" << 0;
        QTest::newRow("on") << "1" << 1;
        QTest::newRow("missing key") << QString() << 1;
    }
    void sound()
    {
        QFETCH(QString, setting);
        QFETCH(int, played);
        if (!setting.isNull())
            setSound(setting);
        ReminderWindow w;
        QStringList files;
        w.playSound = [&files](const QString &path) { files << path; };
        w.load();
        QCOMPARE(files.size(), played);
        if (played)
            QCOMPARE(files.first(), AlarmSound::defaultPath());
        // The program only reads the setting.
        QCOMPARE(IniFile(ProgramFolder::filePath(QStringLiteral("Calendar.ini"))).read("Main", "Sound", "none"),
                 setting.isNull() ? QStringLiteral("none") : setting);
    }

    // A new user hears the installed alarm (a WAV file the program can
    // play); an alarm.wav the user put in the program folder replaces it.
    void defaultSoundIsInstalledUnlessTheUserHasOne()
    {
        const QString before = ProgramFolder::path();
        QTemporaryDir home;
        ProgramFolder::setPath(home.path());
        auto restore = qScopeGuard([&] { ProgramFolder::setPath(before); });
        const QString own = ProgramFolder::filePath(QStringLiteral("alarm.wav"));
        QVERIFY(!QFile::exists(own));
        const QString installed = AlarmSound::defaultPath();
        QCOMPARE(installed, ProgramFolder::shareFile(QStringLiteral("sounds/alarm.wav")));
        QFile wav(installed);
        QVERIFY2(wav.open(QIODevice::ReadOnly), qPrintable(installed));
        const QByteArray header = wav.read(44);
        QVERIFY(header.startsWith("RIFF") && header.mid(8, 8) == "WAVEfmt ");
        QVERIFY(wav.size() > 22050); // more than a click
        QFile mine(own);
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.close();
        QCOMPARE(AlarmSound::defaultPath(), own);
    }

    // No alarm file (a default installation before the sound is put in
    // place): the reminder beeps, and the log names the file once.
    void missingSoundFileIsReportedOnce()
    {
        AlarmSound alarm;
        const QString missing = ProgramFolder::filePath(QStringLiteral("alarm.wav"));
        QVERIFY(!QFile::exists(missing));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Reminder: the alarm sound %1 is missing; beeping instead.").arg(missing)));
        alarm.play(missing);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("beeping instead")));
        alarm.play(missing);
    }

    // 15 minutes later on an event two hours away leaves 105 minutes.
    void remindAfterOnOwnEvent()
    {
        ReminderWindow w;
        loadDue(w);
        w.grid()->setCurrentCell(0, 1);
        w.remindAfter();
        QCOMPARE(m_fx->scalar("select RemPeriod from calendar where PKey=1").toInt(), 105);
        QCOMPARE(m_fx->scalar("select RemUnit from calendar where PKey=1").toInt(), 1);
        QVERIFY(w.grid()->isRowHidden(0));
        QCOMPARE(w.grid()->currentRow(), 1);
        // The participant's own reminder moves; Bob's stays.
        w.findChild<QLineEdit *>("txtPeriod")->setText(QStringLiteral("1"));
        w.findChild<QComboBox *>("cmbUnit")->setCurrentIndex(1); // hour
        w.remindAfter();
        const QDateTime moved = QDateTime::fromString(m_fx->scalar("select RemDate from calparticipant where PKey=10").toString(),
                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(qAbs(moved.secsTo(m_now.addSecs(3600))) < 60);
        QCOMPARE(m_fx->scalar("select RemDate from calparticipant where PKey=11").toString(),
                 CalendarFixture::sqlDate(m_now.addSecs(-60)).remove('\''));
        QVERIFY(!w.findChild<QPushButton *>("cmdRemindAfter")->isEnabled());
    }

    void stopReminding()
    {
        ReminderWindow w;
        loadDue(w);
        w.grid()->setCurrentCell(1, 1);
        w.stopReminding();
        QCOMPARE(m_fx->scalar("select Remind from calparticipant where PKey=10").toInt(), 0);
        QCOMPARE(m_fx->scalar("select Remind from calendar where PKey=1").toInt(), 1);
        QCOMPARE(w.grid()->currentRow(), 0); // the nearest one above
        w.findChild<QLineEdit *>("txtPeriod")->setText(QStringLiteral("soon"));
        w.remindAfter();
        QCOMPARE(m_fx->prompter->lastText(), QStringLiteral("The reminder period must be a whole number, 0 or more."));
        QVERIFY(!w.grid()->isRowHidden(0));
    }

    void optionsStoreFiveForZero()
    {
        int applied = -1;
        bool on = false;
        CalendarOptionsDialog::apply() = [&](int minutes, bool enabled) {
            applied = minutes;
            on = enabled;
        };
        CalendarOptionsDialog options;
        auto *minutes = options.findChild<QLineEdit *>("txtMinutes");
        QCOMPARE(minutes->text(), QStringLiteral("5"));
        VERIFY_ACCESSIBLE(&options);
        minutes->setText(QStringLiteral("0"));
        options.accept();
        QCOMPARE(readSetting("VavezavEain", "ReminderPeriod"), QStringLiteral("5"));
        QCOMPARE(readSetting("VavezavEain", "Reminder"), QStringLiteral("1"));
        QCOMPARE(applied, 5);
        QVERIFY(on);
        CalendarOptionsDialog::apply() = nullptr;
    }
};

QTEST_MAIN(tst_Reminders)
#include "tst_Reminders.moc"
