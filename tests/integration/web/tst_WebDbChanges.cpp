// The web database's `changes` page against a real server over SQLite and
// PostgreSQL: a long poll answered by another user's write, by nothing
// after its time, only with the kinds its user may see, without holding a
// database worker, within limits; and the program's source that polls it.
#include "WebDbFixture.h"

#include "core/data/web/ChangeRowset.h"
#include "core/data/web/WebChangeSource.h"
#include "core/live/MakeChangeSource.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUrl>

#include <future>

using namespace tess;
using namespace tess::webtest;

namespace {
struct Polled {
    int status = -1;
    ChangeEntries rows;
    bool isRowset = false;
    int errorNumber = 0;
    qint64 readUpTo = -1;
    qint64 ms = 0;
};
} // namespace

class TestWebDbChanges : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

    // Runs the fixture's restart with `change` applied to the config. A failed restart is recorded
    // with the fixture's error text; being a QVERIFY2 inside a helper, it returns from this helper
    // only.
    void restart(const std::function<void(WebDbConfig &)> &change)
    {
        QString error;
        QVERIFY2(m_web.restart(change, &error), qPrintable(error));
    }
    // The server again with polls that wait `waitMs`.
    void restartWaiting(int waitMs)
    {
        restart([waitMs](WebDbConfig &c) { c.changesWaitMs = waitMs; });
    }

    // Makes a new client per call to the loopback address and the running server's port. The 30 s
    // read timeout is above every poll wait set in these tests (at most 10000 ms), so the client
    // does not give up on a held poll before the server answers it.
    httplib::Client raw() const
    {
        httplib::Client c("127.0.0.1", m_web.server->port());
        c.set_read_timeout(30, 0);
        return c;
    }
    std::string page(const std::string &name) const { return m_web.config.basePath.toStdString() + name; }
    // Logs on through the query string, with the user and password percent-encoded. It keeps only
    // the `name=value` part of Set-Cookie, before the first ';'. With no answer or no header it
    // returns an empty string, which callers treat as a failed logon.
    std::string logonCookie(const QString &user, const QString &password) const
    {
        const auto logon = raw().Get(page("logon.asp?ID=" + QUrl::toPercentEncoding(user).toStdString()
                                          + "&PW=" + QUrl::toPercentEncoding(password).toStdString()));
        const std::string set = logon ? logon->get_header_value("Set-Cookie") : std::string();
        return set.substr(0, set.find(';'));
    }
    // One `changes` request (after < 0: without a number).
    Polled poll(const std::string &cookie, qint64 after) const
    {
        // The timer spans the whole round trip, so `ms` includes the time the server held the
        // poll.
        QElapsedTimer t;
        t.start();
        // Without `after`, the server answers at once with its current sequence; `now()` relies on
        // this.
        const std::string target = after < 0 ? page("changes.asp") : page("changes.asp?after=" + std::to_string(after));
        httplib::Headers headers;
        // No Cookie header at all when `cookie` is empty; this is the "no cookie" case of
        // aPollWithoutSessionIsRefused.
        if (!cookie.empty())
            headers.emplace("Cookie", cookie);
        const auto res = raw().Get(target, headers);
        Polled p;
        p.ms = t.elapsed();
        // A failed or timed-out request leaves status at -1 and every other field at its default.
        if (!res)
            return p;
        p.status = res->status;
        const QByteArray body = QByteArray::fromStdString(res->body);
        // Refusals come back as a result document rather than a rowset. Only its number is kept,
        // and `readUpTo` stays -1 for them.
        if (PutDataAnswer::isResultDocument(body)) {
            p.errorNumber = PutDataAnswer::parse(body).status.number;
            return p;
        }
        p.isRowset = bool(ChangeRowset::read(body, &p.rows));
        // The resume point comes from the X-Change-Seq header; if the header is missing,
        // toLongLong yields 0.
        p.readUpTo = QByteArray::fromStdString(res->get_header_value("X-Change-Seq")).toLongLong();
        return p;
    }
    std::future<Polled> pollLater(const std::string &cookie, qint64 after) const
    {
        // The future of a std::async launch blocks in its destructor until the poll returns, so
        // the lambda's `this` never outlives the test method that started it.
        auto f = std::async(std::launch::async, [this, cookie, after] { return poll(cookie, after); });
        // Let it reach the server and wait there.
        QThread::msleep(300);
        return f;
    }
    // Current sequence for this session, taken from an immediate poll without `after`.
    qint64 now(const std::string &cookie) const { return poll(cookie, -1).readUpTo; }

    QVariant owner(const QString &sql) { return m_web.ownerValue(sql); }
    // The password is the hash of the name plus " pw", matching the logons "nosy pw" and "leaving
    // pw". Each space-separated word in `rights` is set to 1 as a column of users. The new user's
    // PKey is returned.
    int addUser(const QString &name, const QString &rights)
    {
        m_web.ownerExec(QStringLiteral("insert into users (UserName, UPassword, PersonKey, Status) values ('%1', '%2', 0, 1)")
                            .arg(name, PasswordHash::hash(name + QStringLiteral(" pw"))));
        for (const QString &right : rights.split(u' ', Qt::SkipEmptyParts))
            m_web.ownerExec(QStringLiteral("update users set %1 = 1 where UserName = '%2'").arg(right, name));
        return owner(QStringLiteral("select PKey from users where UserName = '%1'").arg(name)).toInt();
    }
    // Opens Task rows matching `where` through the client's own backend, lets `change` edit them,
    // and saves. This makes the write go through the server as that user. An open failure is
    // returned without saving; a clause matching no row, such as "PKey = 0", gives an empty set to
    // add a new row to.
    static DataStatus saveTask(Client &c, const QString &where, const std::function<void(Recordset &)> &change)
    {
        Recordset rs;
        DataStatus s = c.backend->open(rs, c.base, "select * from Task where " + where);
        if (!s)
            return s;
        change(rs);
        return c.backend->save(rs, c.base);
    }

private slots:
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    void anotherUsersWriteWakesTheWaitingPoll_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("change") << int(ChangeKind::Update);
        QTest::newRow("new row") << int(ChangeKind::Insert);
        QTest::newRow("deletion") << int(ChangeKind::Delete);
    }
    // The wait is 10000 ms, so an answer within 2000 ms of the save can only come from the write
    // waking the poll. The row 'old' exists before `seen` is taken, so only the admin's write lies
    // past it.
    void anotherUsersWriteWakesTheWaitingPoll()
    {
        QFETCH(int, kind);
        restartWaiting(10000);
        m_web.ownerExec("insert into Task (TskName) values ('old')");
        const int old = owner("select PKey from Task where TskName = 'old'").toInt();
        const std::string clerk = logonCookie("clerk", kClerkPassword);
        const qint64 seen = now(clerk);
        QVERIFY(seen > 0);

        auto waiting = pollLater(clerk, seen);
        Client admin(m_web.base);
        QVERIFY(admin.logon("admin", kAdminPassword));
        // The origin set here must come back unchanged in every change entry the write produced.
        admin.backend->setOrigin(QStringLiteral("00ff00ff00ff00ff"));
        QElapsedTimer written;
        DataStatus s;
        if (kind == int(ChangeKind::Insert))
            s = saveTask(admin, "PKey = 0", [](Recordset &rs) {
                rs.addNew();
                rs.setValue("TskName", "new");
            });
        else if (kind == int(ChangeKind::Update))
            s = saveTask(admin, "TskName = 'old'", [](Recordset &rs) { rs.setValue("TskName", "changed"); });
        else
            s = saveTask(admin, "TskName = 'old'", [](Recordset &rs) { rs.deleteCurrent(); });
        QVERIFY2(s, qPrintable(s.description));
        // Timing starts once the save returns, so it measures only how quickly the waiting poll is
        // answered.
        written.start();
        const Polled p = waiting.get();
        QVERIFY(p.isRowset);
        QVERIFY2(written.elapsed() < 2000, "answered by the write, not by the end of the wait");
        // One row per statement the write ran (a save may stamp the row after).
        QVERIFY(!p.rows.isEmpty());
        QCOMPARE(int(p.rows.first().kind), kind);
        for (const ChangeEntry &e : p.rows) {
            QCOMPARE(e.table, QStringLiteral("Task"));
            // An insert's key is not known beforehand, so each entry is compared with the first;
            // updates and deletions must name the 'old' row.
            QCOMPARE(e.key, kind == int(ChangeKind::Insert) ? p.rows.first().key : qint64(old));
            QVERIFY(e.seq > seen);
            QCOMPARE(e.user, QStringLiteral("admin"));
            QCOMPARE(e.origin, QStringLiteral("00ff00ff00ff00ff"));
        }
        // `readUpTo` equals the last row's sequence, giving the next poll its exact starting
        // point.
        QCOMPARE(p.readUpTo, p.rows.last().seq);
        // The next poll starts where this one ended: nothing old again.
        const Polled next = pollLater(clerk, p.readUpTo).get();
        QVERIFY(next.rows.isEmpty());
    }

    void writesOfOtherProgramsAreHeardToo()
    {
        restartWaiting(10000);
        const std::string clerk = logonCookie("clerk", kClerkPassword);
        auto waiting = pollLater(clerk, now(clerk));
        // A workstation on the database itself, past the server.
        m_web.ownerExec("insert into Task (TskName) values ('direct')");
        QElapsedTimer written;
        written.start();
        const Polled p = waiting.get();
        // Exactly one row: a plain insert through the owner connection runs one statement, with no
        // save that stamps the row afterwards.
        QCOMPARE(p.rows.size(), 1);
        QCOMPARE(p.rows.first().kind, ChangeKind::Insert);
        QVERIFY(written.elapsed() < 2000);
    }

    void aUserHearsOnlyOfKindsItMaySee()
    {
        // 1500 ms wait; the check `ms >= 1400` leaves 100 ms for timer slack.
        restartWaiting(1500);
        // This user has only the PersonShow right, so Person changes are visible to it and Task
        // changes are not.
        addUser("nosy", "PersonShow");
        const std::string nosy = logonCookie("nosy", "nosy pw");
        QVERIFY(!nosy.empty());
        const qint64 seen = now(nosy);

        // A task only: the poll runs its time out with no rows, yet past it.
        auto hidden = pollLater(nosy, seen);
        m_web.ownerExec("insert into Task (TskName) values ('secret')");
        const Polled none = hidden.get();
        QVERIFY(none.isRowset);
        QVERIFY(none.rows.isEmpty());
        QVERIFY(none.ms >= 1400);
        // The hidden task's sequence is passed over, so the next poll starts after it and cannot
        // meet it again.
        QVERIFY(none.readUpTo > seen);

        // A task and a person: the person alone.
        auto mixed = pollLater(nosy, none.readUpTo);
        m_web.ownerExec("insert into Task (TskName) values ('secret 2')");
        m_web.ownerExec("insert into Person (LastName) values ('Public')");
        Polled p = mixed.get();
        QVERIFY(p.isRowset);
        // The task and the person fall in the same window, yet only the Person row comes back.
        QCOMPARE(p.rows.size(), 1);
        QCOMPARE(p.rows.first().table, QStringLiteral("Person"));
    }

    void aDeletedUsersPollEndsItsSession()
    {
        restartWaiting(10000);
        addUser("leaving", "PersonShow");
        const std::string leaving = logonCookie("leaving", "leaving pw");
        auto waiting = pollLater(leaving, now(leaving));
        // The user row goes while its poll waits. The Person insert then gives the poll a change
        // to answer, and it answers NotLoggedIn with no rows instead.
        m_web.ownerExec("delete from users where UserName = 'leaving'");
        m_web.ownerExec("insert into Person (LastName) values ('Heard by nobody')");
        const Polled p = waiting.get();
        QCOMPARE(p.errorNumber, int(DataErrorCode::NotLoggedIn));
        QVERIFY(p.rows.isEmpty());
        // A fresh poll, even from sequence 0, is refused as well: the session itself is gone.
        QCOMPARE(poll(leaving, 0).errorNumber, int(DataErrorCode::NotLoggedIn));
    }

    void aPollWaitingAtLogoutHearsNothingMore()
    {
        restartWaiting(10000);
        const std::string clerk = logonCookie("clerk", kClerkPassword);
        auto waiting = pollLater(clerk, now(clerk));
        httplib::Headers headers{{"Cookie", clerk}};
        // Logs out on a separate connection while the poll is still held by the server.
        QVERIFY(raw().Get(page("logout.asp"), headers));
        m_web.ownerExec("insert into Task (TskName) values ('after the logout')");
        const Polled p = waiting.get();
        QCOMPARE(p.errorNumber, int(DataErrorCode::NotLoggedIn));
        QVERIFY(p.rows.isEmpty());
    }

    void anUnansweredPollEndsEmptyAfterItsTime()
    {
        // Short wait. The bounds 700..5000 ms allow for timer slack and a slow machine, while
        // still showing the poll was held rather than answered at once.
        restartWaiting(800);
        const std::string clerk = logonCookie("clerk", kClerkPassword);
        const qint64 seen = now(clerk);
        const Polled p = poll(clerk, seen);
        QCOMPARE(p.status, 200);
        QVERIFY(p.isRowset);
        QVERIFY(p.rows.isEmpty());
        // With nothing new, the resume point stays exactly where it was.
        QCOMPARE(p.readUpTo, seen);
        QVERIFY2(p.ms >= 700 && p.ms < 5000, qPrintable(QString::number(p.ms)));
    }

    void aPollWithoutSessionIsRefused_data()
    {
        QTest::addColumn<QByteArray>("cookie");
        QTest::newRow("no cookie") << QByteArray();
        // A cookie that looks like a session but names none the server knows.
        QTest::newRow("made-up session") << QByteArray("TESSSESSION=0123456789abcdef");
    }
    void aPollWithoutSessionIsRefused()
    {
        QFETCH(QByteArray, cookie);
        const Polled p = poll(cookie.toStdString(), 0);
        QCOMPARE(p.errorNumber, int(DataErrorCode::NotLoggedIn));
        // A refusal comes well before any wait could end, so the session is checked before the
        // poll is held.
        QVERIFY(p.ms < 2000);
    }

    void waitingPollsHoldNoDatabaseWorker()
    {
        restart([](WebDbConfig &c) {
            // A single database worker and two held polls. If the polls occupied the worker, the
            // getdata request below would stall for up to 10 s.
            c.workers = 1;
            c.changesWaitMs = 10000;
        });
        const std::string clerk = logonCookie("clerk", kClerkPassword);
        const std::string admin = logonCookie("admin", kAdminPassword);
        const qint64 seen = now(clerk);
        auto first = pollLater(clerk, seen);
        auto second = pollLater(admin, seen);
        QElapsedTimer t;
        t.start();
        const auto res = raw().Get(page("getdata.asp?ID=" + QUrl::toPercentEncoding("select count(*) from Task").toStdString()),
                                   {{"Cookie", admin}});
        QVERIFY(res && res->status == 200);
        QVERIFY2(t.elapsed() < 2000, "the only worker is free while polls wait");
        m_web.ownerExec("insert into Task (TskName) values ('wake')");
        // One direct insert wakes both held polls, each with its single row.
        QCOMPARE(first.get().rows.size(), 1);
        QCOMPARE(second.get().rows.size(), 1);
    }

    void heldPollsAreCapped()
    {
        restart([](WebDbConfig &c) {
            c.changesWaitMs = 10000;
            // At most 2 held polls per session and 3 in all.
            c.changesPerSession = 2;
            c.changesTotal = 3;
        });
        const std::string clerk = logonCookie("clerk", kClerkPassword);
        const std::string admin = logonCookie("admin", kAdminPassword);
        const qint64 seen = now(clerk);
        // A session asking a third time: its oldest poll is answered at once.
        auto oldest = pollLater(clerk, seen);
        auto second = pollLater(clerk, seen);
        auto third = pollLater(clerk, seen);
        // The oldest poll would otherwise wait 10 s. Being ready within 3 s shows the third poll
        // from the same session pushed it out, and it was answered empty.
        QCOMPARE(oldest.wait_for(std::chrono::seconds(3)), std::future_status::ready);
        QVERIFY(oldest.get().rows.isEmpty());
        // Three wait in all: one more from anybody is turned away.
        auto admins = pollLater(admin, seen);
        // The clerk now holds two polls and the admin one, which is 3 in all. The admin's next
        // poll gets 503 at once.
        const Polled full = pollLater(admin, seen).get();
        QCOMPARE(full.errorNumber, 503);
        m_web.ownerExec("insert into Task (TskName) values ('wake')");
        QCOMPARE(second.get().rows.size(), 1);
        QCOMPARE(third.get().rows.size(), 1);
        // Each of the three polls still held hears the insert.
        QCOMPARE(admins.get().rows.size(), 1);
    }

    // One user logs on over and over and waits on every session: that user
    // holds a few sessions and polls, and everybody else's live refresh
    // still finds a place.
    void oneUserCannotTakeEverybodysPlaces()
    {
        restart([](WebDbConfig &c) {
            c.changesWaitMs = 10000;
            // 10 held polls in all, with no per-session limit set here.
            c.changesTotal = 10;
        });
        std::vector<std::string> sessions;
        // 17 logons by one user. The check below shows the first of them was ended, so the
        // per-user session limit is below 17.
        for (int i = 0; i < 17; ++i)
            sessions.push_back(logonCookie("clerk", kClerkPassword));
        // Past its sessions, a user's logon ends its least recently used one.
        QCOMPARE(poll(sessions.front(), -1).errorNumber, int(DataErrorCode::NotLoggedIn));
        const qint64 seen = now(sessions.back());
        std::vector<std::future<Polled>> clerks;
        for (size_t i = 1; i < sessions.size(); ++i)
            clerks.push_back(std::async(std::launch::async, [this, &sessions, i, seen] { return poll(sessions[i], seen); }));
        // One second for all 16 polls to reach the server before the admin asks for a place.
        QThread::msleep(1000);
        const std::string admin = logonCookie("admin", kAdminPassword);
        auto admins = pollLater(admin, seen);
        m_web.ownerExec("insert into Task (TskName) values ('wake')");
        const Polled heard = admins.get();
        // The admin's poll is neither refused nor pushed out, and it hears the insert.
        QCOMPARE(heard.errorNumber, 0);
        QCOMPARE(heard.rows.size(), 1);
        int answeredEarly = 0;
        for (auto &c : clerks)
            answeredEarly += c.get().rows.isEmpty() ? 1 : 0;
        QVERIFY2(answeredEarly >= 8, qPrintable(QString::number(answeredEarly)));
    }

    void aClientThatLeavesFreesItsPlace()
    {
        restart([](WebDbConfig &c) {
            c.changesWaitMs = 10000;
            // A single place for held polls in the whole server.
            c.changesTotal = 1;
        });
        const std::string clerk = logonCookie("clerk", kClerkPassword);
        const std::string admin = logonCookie("admin", kAdminPassword);
        const qint64 seen = now(clerk);
        {
            // Gives up after a second and closes its connection.
            httplib::Client impatient("127.0.0.1", m_web.server->port());
            impatient.set_read_timeout(1, 0);
            // The client gives up after one second and closes its connection; the failed Get shows
            // no answer arrived in that time.
            QVERIFY(!impatient.Get(page("changes.asp?after=" + std::to_string(seen)), {{"Cookie", clerk}}));
        }
        // Gives the server time to notice the closed connection and free the place.
        QTest::qWait(300);
        auto waiting = pollLater(admin, seen);
        // Still pending after 500 ms means the admin's poll holds the place; a refusal would have
        // come back at once.
        QCOMPARE(waiting.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
        m_web.ownerExec("insert into Task (TskName) values ('wake')");
        QCOMPARE(waiting.get().rows.size(), 1);
    }

    void theProgramsSourceHearsAndStops()
    {
        // Polls wait 1000 ms, so the 1500 ms pause below spans at least one empty answer.
        restartWaiting(1000);
        Client clerk(m_web.base);
        QVERIFY(clerk.logon("clerk", kClerkPassword));
        // What the program makes for a gateway in web mode.
        const std::unique_ptr<ChangeSource> made = makeChangeSource(clerk.gateway);
        // The gateway of a logged-on web client must produce the polling source; a null cast fails
        // the test here.
        auto *polling = qobject_cast<WebChangeSource *>(made.get());
        QVERIFY(polling);
        WebChangeSource &source = *polling;
        // The retry delay is shortened from the default.
        source.setRetryMs(200);
        QSignalSpy arrived(&source, &ChangeSource::arrived);
        QSignalSpy failed(&source, &ChangeSource::failed);
        // Starts from -1; `lastSeen()` turns non-negative once the first answer gives the source a
        // sequence.
        source.start(-1);
        QTRY_VERIFY(source.lastSeen() >= 0);
        // Past an empty answer or two, then a write by another user.
        QTest::qWait(1500);
        // Empty answers emit nothing.
        QCOMPARE(arrived.count(), 0);
        Client admin(m_web.base);
        QVERIFY(admin.logon("admin", kAdminPassword));
        QVERIFY(saveTask(admin, "PKey = 0", [](Recordset &rs) {
            rs.addNew();
            rs.setValue("TskName", "heard");
        }));
        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 3000);
        // The first signal's first argument carries the ChangeEntries.
        const ChangeEntries rows = arrived.first().first().value<ChangeEntries>();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().kind, ChangeKind::Insert);

        // The session ends: the source says so and stops.
        QVERIFY(clerk.backend->logout(m_web.base, 0));
        // Ending the clerk's session makes the next poll's refusal reach the source, which emits
        // `failed` once.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
        source.stop();
        // No rows arrived after the logout, not even from the stop.
        QCOMPARE(arrived.count(), 1);
    }
};

QTEST_MAIN(TestWebDbChanges)
#include "tst_WebDbChanges.moc"
