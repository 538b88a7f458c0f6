// Each user's calendar as a subscription feed, through a real web database
// server over SQLite and PostgreSQL: what the feed holds and withholds, its
// conditional answers, its tokens, and a reader that is not ours.
#include "WebDbFixture.h"

#include "core/feeds/FeedLink.h"
#include "core/import/CalendarReader.h"

#include <httplib.h>

#include <QProcess>
#include <QStandardPaths>

#include <libical/ical.h>

using namespace tess;
using namespace tess::webtest;

namespace {

// A local date-time `days` from today at `hour`:00, in the text form the inserts below write. For
// example, at(1, 10) is tomorrow at 10:00:00.
QString at(int days, int hour)
{
    return QDateTime(QDate::currentDate().addDays(days), QTime(hour, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Status 0 means no answer arrived. The validators are empty when the server sent no such header.
struct Feed {
    int status = 0;
    std::string body;
    std::string etag, lastModified;
};

// The summaries of the components of `kind` in `text`, parsed by libical.
QStringList summaries(const std::string &text, icalcomponent_kind kind)
{
    // On a parse failure the result is the single marker "<unparsed>", so a comparison fails and
    // shows why. The list is sorted, so the order of components in the feed does not matter.
    QStringList out;
    icalcomponent *cal = icalparser_parse_string(text.c_str());
    if (!cal)
        return {QStringLiteral("<unparsed>")};
    for (icalcomponent *c = icalcomponent_get_first_component(cal, kind); c;
         c = icalcomponent_get_next_component(cal, kind))
        out << QString::fromUtf8(icalcomponent_get_summary(c));
    icalcomponent_free(cal);
    out.sort();
    return out;
}

} // namespace

class TestWebDbFeeds : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();
    // PKey of the clerk's user row. addCalendar sets it, and clerkFeed and every FeedLink call use
    // it, so addCalendar must run first.
    int m_clerk = 0;

    // Uses only the path of `url`, fully encoded; the request always goes to the test server on
    // the loopback address. A failed request leaves status at 0.
    Feed fetch(const QString &url, const httplib::Headers &headers = {})
    {
        const QUrl u(url);
        httplib::Client c("127.0.0.1", m_web.server->port());
        c.set_read_timeout(20, 0);
        Feed f;
        if (auto res = c.Get(u.path(QUrl::FullyEncoded).toStdString(), headers)) {
            f.status = res->status;
            f.body = res->body;
            f.etag = res->get_header_value("ETag");
            f.lastModified = res->get_header_value("Last-Modified");
        }
        return f;
    }

    // The clerk's person takes part in one of the administrator's events
    // and owns two tasks (one finished); the administrator has a private
    // event; the clerk has one event past the feed's year.
    void addCalendar()
    {
        // The birthday lies 10 days ahead, in 1990. The expected summary's age is the year of that
        // day minus 1990.
        QVERIFY(m_web.ownerExec(QStringLiteral("insert into Person (FirstName, LastName, Fullname, EmailAddress, "
                                               "Birthday, UserRecord) values ('Cora', 'Clerk', 'Cora Clerk', "
                                               "'cora@example.com', '1990-%1 00:00:00', 0)")
                                    .arg(QDate::currentDate().addDays(10).toString(QStringLiteral("MM-dd")))));
        const int person = m_web.ownerCount(QStringLiteral("select max(PKey) from Person"));
        m_clerk = m_web.ownerCount(QStringLiteral("select PKey from users where UserName = 'clerk'"));
        // Links the user and the person both ways, and grants PersonShow.
        QVERIFY(m_web.ownerExec(QStringLiteral("update users set PersonKey = %1, PersonShow = 1 where PKey = %2")
                                    .arg(person)
                                    .arg(m_clerk)));
        QVERIFY(m_web.ownerExec(QStringLiteral("update Person set UserRecord = %1 where PKey = %2").arg(m_clerk).arg(person)));
        // Every event runs 10:00 to 11:00 with a reminder at 9:00, which is 60 minutes before the
        // start, as the read-back checks. `user` is the owner and `stamp` the TimeRecord.
        const auto event = [&](const QString &subject, int user, int days, const QString &stamp) {
            return m_web.ownerExec(QStringLiteral("insert into Calendar (ESubject, ELocation, StartDate, FinishDate, "
                                                  "Remind, RemDate, UserRecord, TimeRecord) values ('%1', 'Room 2', "
                                                  "'%2', '%3', 1, '%4', %5, '%6')")
                                       .arg(subject, at(days, 10), at(days, 11), at(days, 9))
                                       .arg(user)
                                       .arg(stamp));
        };
        QVERIFY(event(QStringLiteral("Clerks own"), m_clerk, 1, at(-1, 8)));
        // User 1 owns both of these events. The clerk's person joins only the board meeting,
        // through CalParticipant below, so "Admin private" must stay out of the clerk's feed.
        QVERIFY(event(QStringLiteral("Board meeting"), 1, 3, at(-2, 8)));
        QVERIFY(event(QStringLiteral("Admin private"), 1, 4, at(-2, 8)));
        // 500 days ahead, beyond the feed's year, so it is absent from the expected list.
        QVERIFY(event(QStringLiteral("Far away"), m_clerk, 500, at(-2, 8)));
        const int board = m_web.ownerCount(QStringLiteral("select PKey from Calendar where ESubject = 'Board meeting'"));
        QVERIFY(m_web.ownerExec(
            QStringLiteral("insert into CalParticipant (CalendarKey, PersonKey) values (%1, %2)").arg(board).arg(person)));
        // The person is the task's manager. Of status 2 and status 3, only the status-2 task
        // "Write the offer" is expected in the feed.
        const auto task = [&](const QString &name, int status) {
            return m_web.ownerExec(QStringLiteral("insert into Task (TskName, StartDate, DeliveryDate, Manager, Status, "
                                                  "PercentComplete, TimeRecord) values ('%1', '%2', '%3', %4, %5, 40, '%6')")
                                       .arg(name, at(0, 9), at(5, 17))
                                       .arg(person)
                                       .arg(status)
                                       .arg(at(-1, 12)));
        };
        QVERIFY(task(QStringLiteral("Write the offer"), 2));
        QVERIFY(task(QStringLiteral("Done long ago"), 3));
    }

    // A logged-on clerk's new feed address.
    QString clerkFeed(Client &clerk)
    {
        // Returns an empty string if the logon or the renewal fails; callers check for it.
        if (!clerk.logon(QStringLiteral("clerk"), kClerkPassword))
            return {};
        FeedState state;
        if (!FeedLink(clerk.gateway).renew(m_clerk, &state))
            return {};
        // The token in `state` is set by the renewal, and the feed's address is built from it.
        return FeedLink(clerk.gateway).url(state.token);
    }

private slots:
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    void feedHoldsTheUsersCalendarOnly()
    {
        addCalendar();
        Client clerk(m_web.base);
        const QString url = clerkFeed(clerk);
        QVERIFY(!url.isEmpty());
        FeedState state;
        QVERIFY(FeedLink(clerk.gateway).setBirthdays(m_clerk, true, &state));
        // After setBirthdays the state carries no token, so the address from clerkFeed remains the
        // one to fetch.
        QVERIFY(state.exists && state.birthdays && state.token.isEmpty());

        const Feed f = fetch(url);
        QCOMPARE(f.status, 200);
        // The expected list is sorted to match `summaries`. The age is computed from the
        // birthday's date, so it stays right across a year boundary.
        QCOMPARE(summaries(f.body, ICAL_VEVENT_COMPONENT),
                 QStringList({"Board meeting", "Clerks own", QStringLiteral("Cora Clerk %1 birthday")
                                                                 .arg(QDate::currentDate().addDays(10).year() - 1990)}));
        QCOMPARE(summaries(f.body, ICAL_VTODO_COMPONENT), QStringList({"Write the offer"}));
        const QByteArray text = QByteArray::fromStdString(f.body);
        QVERIFY(text.contains("BEGIN:VALARM"));
        QVERIFY(text.contains("LAST-MODIFIED:"));

        // Our own import reads back what the database holds.
        const CalendarReader::Result back = CalendarReader::read(text);
        QVERIFY2(back.problems.isEmpty(), qPrintable(back.problems.join(u'\n')));
        bool found = false;
        for (const CalendarEvent &e : back.events) {
            if (e.summary != QLatin1String("Clerks own"))
                continue;
            found = true;
            QCOMPARE(e.start, QDateTime(QDate::currentDate().addDays(1), QTime(10, 0)));
            QCOMPARE(e.end, QDateTime(QDate::currentDate().addDays(1), QTime(11, 0)));
            QCOMPARE(e.location, QStringLiteral("Room 2"));
            QVERIFY(e.reminderSet);
            QCOMPARE(e.reminderMinutes, 60);
        }
        QVERIFY(found);
        QCOMPARE(back.tasks.size(), 1);
        QCOMPARE(back.tasks[0].due, QDateTime(QDate::currentDate().addDays(5), QTime(17, 0)));
        QCOMPARE(back.tasks[0].percentComplete, 40);

        // The same text each time: UIDs and stamps come from the records.
        QCOMPARE(fetch(url).body, f.body);
    }

    void repeatedRequestIsNotModified()
    {
        addCalendar();
        Client clerk(m_web.base);
        const QString url = clerkFeed(clerk);
        const Feed first = fetch(url);
        QCOMPARE(first.status, 200);
        QVERIFY(!first.etag.empty() && !first.lastModified.empty());
        // Both validators from the first answer yield 304 while nothing has changed.
        QCOMPARE(fetch(url, {{"If-None-Match", first.etag}}).status, 304);
        QCOMPARE(fetch(url, {{"If-Modified-Since", first.lastModified}}).status, 304);
        // A change makes a new text, which a stale validator does not match.
        QVERIFY(m_web.ownerExec(QStringLiteral("update Calendar set ESubject = 'Moved' where ESubject = 'Clerks own'")));
        // The subject is changed straight in the database. The old ETag then no longer matches, so
        // a full 200 comes back with a new ETag.
        const Feed changed = fetch(url, {{"If-None-Match", first.etag}});
        QCOMPARE(changed.status, 200);
        QVERIFY(changed.etag != first.etag);
        QVERIFY(summaries(changed.body, ICAL_VEVENT_COMPONENT).contains("Moved"));
    }

    void wrongRenewedAndDisabledFeedsAreRefused()
    {
        addCalendar();
        Client clerk(m_web.base);
        const QString old = clerkFeed(clerk);
        QCOMPARE(fetch(old).status, 200);
        QString wrong = old;
        // Changes the token's last character, the one just before "/calendar.ics", to 'A' or to
        // 'B' if it already was 'A'. The result has the same length and differs in one place.
        wrong[wrong.indexOf(QLatin1String("/calendar.ics")) - 1] = wrong.contains(QLatin1String("A/calendar")) ? u'B' : u'A';
        QCOMPARE(fetch(wrong).status, 404);
        // A token far too short is also not found.
        QCOMPARE(fetch(m_web.base + QStringLiteral("feeds/short/calendar.ics")).status, 404);

        FeedState state;
        QVERIFY(FeedLink(clerk.gateway).renew(m_clerk, &state));
        const QString renewed = FeedLink(clerk.gateway).url(state.token);
        // Renewing makes the old address stop working.
        QCOMPARE(fetch(old).status, 404);
        QCOMPARE(fetch(renewed).status, 200);

        // A user renews their own feed only; an administrator anyone's.
        QVERIFY(!FeedLink(clerk.gateway).renew(1, &state));
        Client admin(m_web.base);
        QVERIFY(admin.logon(QStringLiteral("admin"), kAdminPassword));
        QVERIFY(FeedLink(admin.gateway).renew(m_clerk, &state));
        QCOMPARE(fetch(renewed).status, 404);
        const QString byAdmin = FeedLink(admin.gateway).url(state.token);
        QCOMPARE(fetch(byAdmin).status, 200);

        // The hashes stay on the server.
        Recordset rs;
        // Opening FeedToken through the clerk's gateway must fail.
        QVERIFY(!clerk.gateway.openRecordset(rs, QStringLiteral("select * from FeedToken")));

        // A disabled account, then a deleted one, has no feed.
        QVERIFY(m_web.ownerExec(QStringLiteral("update users set Status = 2 where PKey = %1").arg(m_clerk)));
        QCOMPARE(fetch(byAdmin).status, 404);
        QVERIFY(m_web.ownerExec(QStringLiteral("delete from users where PKey = %1").arg(m_clerk)));
        QCOMPARE(fetch(byAdmin).status, 404);
    }

    // Made-up tokens are paid for by their address; a real token keeps its
    // own budget, however many are made up.
    void madeUpTokensAreThrottledByTheirAddress()
    {
        addCalendar();
        Client clerk(m_web.base);
        const QString real = clerkFeed(clerk);
        QCOMPARE(fetch(real).status, 200);
        bool refused = false;
        // Sends up to 40 made-up tokens. Each must get 404 until one gets 429, and the loop stops
        // at that first refusal. The real token still gets 200 afterwards.
        for (int i = 0; i < 40 && !refused; ++i) {
            const QString guess = QStringLiteral("feeds/guess%1xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx/calendar.ics").arg(i);
            const int status = fetch(m_web.base + guess).status;
            refused = status == 429;
            if (!refused)
                QCOMPARE(status, 404);
        }
        QVERIFY(refused);
        QCOMPARE(fetch(real).status, 200);
    }

    // A reader no one here wrote (Python's icalendar, from the system's
    // packages) subscribes through curl.
    void thirdPartyReaderFindsTheEvents()
    {
        // The system's Python, which the Debian package serves.
        QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty())
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
        QVERIFY2(!python.isEmpty() && !curl.isEmpty(), "python3 and curl (tools/packages-test.txt)");
        addCalendar();
        Client clerk(m_web.base);
        const QString url = clerkFeed(clerk);
        const QString file = m_web.dir.filePath(QStringLiteral("feed.ics"));
        // With -f, curl exits non-zero on an HTTP error, so a refused feed fails here.
        // --compressed accepts a compressed answer.
        QCOMPARE(QProcess::execute(curl, {"-sf", "--compressed", "-o", file, url}), 0);
        QProcess reader;
        // Prints one line per VEVENT or VTODO: the name, the SUMMARY, and DTSTART in ISO form.
        reader.start(python, {"-c", "import sys, icalendar\n"
                                    "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                                    "for c in cal.walk():\n"
                                    "    if c.name in ('VEVENT', 'VTODO'):\n"
                                    "        print(c.name, c.get('SUMMARY'), c.decoded('DTSTART').isoformat())\n",
                              file});
        QVERIFY(reader.waitForFinished(20000));
        const QString out = QString::fromUtf8(reader.readAllStandardOutput());
        QVERIFY2(reader.exitCode() == 0, qPrintable(QString::fromUtf8(reader.readAllStandardError())));
        QVERIFY2(out.contains(QLatin1String("VEVENT Board meeting")), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("VEVENT Clerks own")), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("VTODO Write the offer")), qPrintable(out));
        // The administrator's private event must not reach a foreign reader either.
        QVERIFY2(!out.contains(QLatin1String("Admin private")), qPrintable(out));
    }
};

QTEST_MAIN(TestWebDbFeeds)
#include "tst_WebDbFeeds.moc"
