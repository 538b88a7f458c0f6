// Contacts from vCard files, to-dos and events from iCalendar files, read
// and imported into a fresh SQLite database.
#include "ImportTestData.h"

#include "core/import/CalendarReader.h"
#include "core/import/ContactMatcher.h"
#include "core/import/RecordImporters.h"
#include "core/import/VCardReader.h"

#include <QScopeGuard>
#include <QSqlQuery>

using namespace tess;

class RecordImportsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EngineDatabases> m_db;
    // Gateway onto m_db's SQLite database; cleanup releases it before m_db.
    std::unique_ptr<DataGateway> m_g;

    // Builds a contact with only a name and an optional company; every other field keeps its
    // default.
    VCardContact contact(const QString &first, const QString &last, const QString &company = {})
    {
        VCardContact c;
        c.firstName = first;
        c.lastName = last;
        c.companyName = company;
        return c;
    }

private slots:
    // Each test gets a freshly created "records" database; create returns an empty string on
    // success, and the comparison requires that.
    void init()
    {
        m_db = std::make_unique<EngineDatabases>();
        QCOMPARE(m_db->create(QStringLiteral("records")), QString());
        m_g = EngineDatabases::gateway(m_db->sqlite);
    }
    void cleanup()
    {
        m_g.reset();
        m_db.reset();
    }

    // Four cards: a full 3.0 card, a 2.1 card with a quoted-printable name, a 4.0 card with only
    // FN, and one with only a NOTE. The last has no name, so it is reported as the single problem
    // rather than a contact.
    void readsVCards()
    {
        const QByteArray data = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;Marie;Dr.;\r\nFN:Dr. Ann Marie Lee\r\n"
                                "ORG:Acme\\, Inc.;Sales\r\nTITLE:Head of \r\n sales\r\n"
                                "ADR;TYPE=WORK:;;1 Main St;Springfield;IL;62701;USA\r\n"
                                "ADR;TYPE=home:;;2 Elm\\nBack door;Shelbyville;;;\r\n"
                                "TEL;TYPE=work,voice:+1 555 0100\r\nTEL;TYPE=CELL:+1 555 0101\r\nTEL;HOME:555 0102\r\n"
                                "TEL;TYPE=fax:555 0103\r\nEMAIL;TYPE=internet:ann@acme.example\r\n"
                                "EMAIL;TYPE=pref:ann.lee@acme.example\r\nitem1.URL:https://ann.example\r\n"
                                "BDAY:1980-02-29\r\nEND:VCARD\r\n"
                                "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=\r\nürgen\r\n"
                                "END:VCARD\r\n"
                                "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bob Stone\r\nEND:VCARD\r\n"
                                "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:nameless\r\nEND:VCARD\r\n";
        const VCardReader::Result r = VCardReader::read(data);
        QCOMPARE(r.contacts.size(), 3);
        QCOMPARE(r.problems.size(), 1);
        const VCardContact &a = r.contacts[0];
        // The N parts run last;first;middle;prefix, so the prefix "Dr." becomes the title.
        QCOMPARE(a.title, QStringLiteral("Dr."));
        QCOMPARE(a.firstName, QStringLiteral("Ann"));
        QCOMPARE(a.middleName, QStringLiteral("Marie"));
        QCOMPARE(a.lastName, QStringLiteral("Lee"));
        // The escaped comma is unescaped, and the second ORG part becomes the department.
        QCOMPARE(a.companyName, QStringLiteral("Acme, Inc."));
        QCOMPARE(a.department, QStringLiteral("Sales"));
        // The folded TITLE line is joined with the continuation's leading space removed, giving
        // "Head of sales".
        QCOMPARE(a.jobTitle, QStringLiteral("Head of sales"));
        QCOMPARE(a.business.street, QStringLiteral("1 Main St"));
        QCOMPARE(a.business.postalCode, QStringLiteral("62701"));
        // An escaped \n inside an address part becomes a real line break, and the lower-case
        // TYPE=home is still recognised.
        QCOMPARE(a.home.street, QStringLiteral("2 Elm\nBack door"));
        QCOMPARE(a.businessPhone, QStringLiteral("+1 555 0100"));
        QCOMPARE(a.mobilePhone, QStringLiteral("+1 555 0101"));
        QCOMPARE(a.homePhone, QStringLiteral("555 0102"));
        QCOMPARE(a.businessFax, QStringLiteral("555 0103"));
        // Of the two EMAIL lines, the one typed pref is taken even though it comes second.
        QCOMPARE(a.email, QStringLiteral("ann.lee@acme.example"));
        // A property with a group prefix such as "item1." is still read by its name.
        QCOMPARE(a.webPage, QStringLiteral("https://ann.example"));
        QCOMPARE(a.birthday, QDate(1980, 2, 29));
        // The 2.1 quoted-printable name continues across a soft line break onto the next physical
        // line.
        QCOMPARE(r.contacts[1].lastName, QStringLiteral("Müller"));
        QCOMPARE(r.contacts[1].firstName, QStringLiteral("Jürgen"));
        // With no N property, first and last name come from splitting FN.
        QCOMPARE(r.contacts[2].firstName, QStringLiteral("Bob"));
        QCOMPARE(r.contacts[2].lastName, QStringLiteral("Stone"));
        QVERIFY(!r.contacts[2].birthday.isValid());
        // A birthday without a year cannot form a QDate and comes back invalid.
        QVERIFY(!VCardReader::parseDate(QStringLiteral("--0229")).isValid());
    }

    void contactsBecomePersonsAndCompanies()
    {
        // Ann Lee exists before the import, so she counts as already there rather than imported.
        const int existing = insertRow(*m_g, QStringLiteral("Person"),
                                       {{QStringLiteral("FirstName"), QStringLiteral("Ann")},
                                        {QStringLiteral("LastName"), QStringLiteral("Lee")}});
        QVERIFY(existing);
        VCardContact ann = contact(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Acme"));
        VCardContact bob = contact(QStringLiteral("Bob"), QStringLiteral("Stone"), QStringLiteral("Acme"));
        bob.business.city = QStringLiteral("Springfield");
        ann.business.city = QStringLiteral("Capital City");
        // The four values are the importer's choice; the checks below show the third one as the
        // company's Categories.
        const ImportSummary s = ContactImporter(*m_g, {1, 2, 3, 4}).run({ann, bob});
        QCOMPARE(s.imported, 1);
        QCOMPARE(s.alreadyThere, 1);
        // Both contacts name Acme, yet only one company is created. Its billing city comes from
        // Ann, the first contact, even though Ann herself is not inserted again.
        QCOMPARE(queryInt(*m_g, QStringLiteral("select count(*) from Company")), 1);
        const int acme = queryInt(*m_g, QStringLiteral("select PKey from Company"));
        QCOMPARE(queryValue(*m_g, QStringLiteral("select BillingCity from Company")).toString(), QStringLiteral("Capital City"));
        QCOMPARE(queryInt(*m_g, QStringLiteral("select Categories from Company")), 3);
        // The person who was already there is still linked to the company the import created.
        QCOMPARE(queryInt(*m_g, QStringLiteral("select CompanyKey from Person where PKey=%1").arg(existing)), acme);
        // With no full name in the contact, Fullname is built from first and last name; with no
        // birthday, Birthday stays NULL.
        QCOMPARE(queryValue(*m_g, QStringLiteral("select Fullname from Person where LastName='Stone'")).toString(),
                 QStringLiteral("Bob Stone"));
        QVERIFY(queryValue(*m_g, QStringLiteral("select Birthday from Person where LastName='Stone'")).isNull());
        QCOMPARE(queryInt(*m_g, QStringLiteral("select cType from Person where LastName='Stone'")), 2);
    }

    // Who added a person is kept on every import path (the calendar feed
    // carries the birthdays of the persons a user entered).
    void importedPersonsKeepAuthorAddressLinesAndPhones()
    {
        ContactImporter::Choice choice;
        // userKey is the author written into each new person's UserRecord.
        choice.userKey = 7;
        VCardContact ann = contact(QStringLiteral("Ann"), QStringLiteral("Lee"));
        ann.homePhone = QStringLiteral("555 0102");
        ann.home.street = QStringLiteral("Kaiweg 7\nHaus B\n3. OG\nHinterhof\nTor 2");
        QCOMPARE(ContactImporter(*m_g, choice).run({ann}).imported, 1);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select UserRecord from Person where LastName='Lee'")), 7);
        // The street's lines fill the address block, the last line taking
        // what is left; a home phone is the phone when there is no other.
        QStringList lines;
        for (const char *column : {"Street", "Street2", "Street3", "Phone2", "Phone"})
            lines << queryValue(*m_g, QStringLiteral("select %1 from Person where LastName='Lee'").arg(QLatin1String(column))).toString();
        QCOMPARE(lines, (QStringList{"Kaiweg 7", "Haus B", "3. OG", "Hinterhof, Tor 2", "555 0102"}));
        // The matcher path gets a different author, 8, to tell its rows apart from the importer's
        // 7.
        ContactMatcher matcher(*m_g, 8);
        ImportedPersonName name;
        name.first = QStringLiteral("Bob");
        name.last = QStringLiteral("Stone");
        ContactFacts facts;
        facts.phone1 = QStringLiteral("555 0100");
        facts.phone2 = QStringLiteral("555 0199");
        // Bob is not in the table yet, so a positive key here means a person was added.
        QVERIFY(matcher.findOrAddPerson(name, true, facts) > 0);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select UserRecord from Person where LastName='Stone'")), 8);
        // A person's Phone2 is the address block's fourth line: no phone
        // goes there.
        QCOMPARE(queryValue(*m_g, QStringLiteral("select Phone from Person where LastName='Stone'")).toString(),
                 QStringLiteral("555 0100"));
        QVERIFY(queryValue(*m_g, QStringLiteral("select Phone2 from Person where LastName='Stone'")).toString().isEmpty());
    }

    void stopKeepsWhatWasImported()
    {
        // shown counts progress callbacks, and stopRequested turns true once the second one has
        // been shown.
        int shown = 0;
        ImportProgress progress;
        progress.showing = [&](int, int, const QString &) { ++shown; };
        progress.stopRequested = [&] { return shown == 2; };
        const ImportSummary s = ContactImporter(*m_g, {}).run(
            {contact(QStringLiteral("A"), QStringLiteral("One"), QStringLiteral("Co1")),
             contact(QStringLiteral("B"), QStringLiteral("Two"), QStringLiteral("Co2"))},
            progress);
        // The run reports that it stopped, and the first contact and its company stay in the
        // tables.
        QVERIFY(s.stopped);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select count(*) from Person")), 1);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select count(*) from Company")), 1);
    }

    // The disk fills up: the run stops there and says so once (with the
    // count of what was not imported), instead of skipping every contact
    // after it with the same error; what it counts is what the file holds.
    void fullDiskEndsTheRunWithOneMessage()
    {
        // page_count is the current size in pages; capping max_page_count three pages above it
        // makes SQLite report a full database after a few inserts.
        QSqlDatabase db = m_g->database();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
        const int pages = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 3)));
        QVector<VCardContact> contacts;
        // 3000 contacts, each with its own company, need far more than three pages, so the cap is
        // reached during the run.
        for (int i = 0; i < 3000; ++i)
            contacts << contact(QStringLiteral("Full"), QStringLiteral("Disk %1").arg(i), QStringLiteral("Firm %1").arg(i));
        const ImportSummary s = ContactImporter(*m_g, {}).run(contacts);
        // failure holds the one message, and skipped stays empty because the contacts after the
        // failure are not each recorded with the same error.
        QVERIFY2(!s.failure.isEmpty(), qPrintable(s.headline()));
        QVERIFY2(s.skipped.isEmpty(), qPrintable(s.details().left(300)));
        // Every contact is either imported or counted in notDone, so the two add up to the 3000 in
        // the list.
        QCOMPARE(s.imported + s.notDone, int(contacts.size()));
        QVERIFY2(s.headline().startsWith(QStringLiteral("%1 imported, %2 not: ").arg(s.imported).arg(s.notDone)),
                 qPrintable(s.headline()));
        // The cap is raised again before counting; the count of "Full" persons must equal what the
        // summary calls imported.
        QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = 1073741823")));
        QCOMPARE(EngineDatabases::scalar(*m_g, QStringLiteral("select count(*) from Person where FirstName = 'Full'")).toInt(),
                 s.imported);
    }

    // Files of an old desktop calendar break folded properties with blank
    // lines; other readers take them, so do we.
    void blankLinesInsideFoldsAreUnfolded_data()
    {
        // Each row runs the whole test with one line ending.
        QTest::addColumn<QByteArray>("eol");
        QTest::newRow("crlf") << QByteArray("\r\n");
        QTest::newRow("lf") << QByteArray("\n");
    }
    void blankLinesInsideFoldsAreUnfolded()
    {
        QFETCH(QByteArray, eol);
        // Joins the given lines, putting the row's line ending after every one, including the
        // last.
        const auto lines = [&](std::initializer_list<const char *> list) {
            QByteArray out;
            for (const char *l : list)
                out += QByteArray(l) + eol;
            return out;
        };
        // DTSTART, DTEND and DUE each have their parameters and value on continuation lines with
        // blank lines between them. The reader has to skip the blanks and join the rest, giving
        // for example "DTSTART;VALUE=DATE:20031225".
        const CalendarReader::Result r = CalendarReader::read(lines(
            {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//old//EN", "BEGIN:VEVENT", "UID:1", "SUMMARY:Christmas",
             "DTSTART", "", " ;VALUE=DATE", " :20031225", "DTEND", "", "", " ;VALUE=DATE", " :20031226", "END:VEVENT",
             "", "BEGIN:VTODO", "UID:2", "SUMMARY:Presents", "DUE", "", " :20031224T120000", "END:VTODO",
             "END:VCALENDAR"}));
        QCOMPARE(r.problems, QStringList());
        QCOMPARE(r.events.size(), 1);
        // DATE values come back as midnight of that day.
        QCOMPARE(r.events[0].start, QDateTime(QDate(2003, 12, 25), QTime(0, 0)));
        QCOMPARE(r.events[0].end, QDateTime(QDate(2003, 12, 26), QTime(0, 0)));
        QCOMPARE(r.tasks.size(), 1);
        QCOMPARE(r.tasks[0].due, QDateTime(QDate(2003, 12, 24), QTime(12, 0)));
        // The event and task read from these folded lines import like any other.
        QCOMPARE(EventImporter(*m_g, 1).run(r.events).imported, 1);
        QCOMPARE(TaskImporter(*m_g, {}).run(r.tasks).imported, 1);

        // vCards accept the same blank lines inside a fold.
        const VCardReader::Result v = VCardReader::read(
            lines({"BEGIN:VCARD", "VERSION:3.0", "N:Lee;Ann;;;", "TEL;TYPE=work", "", " :555 0100", "", "ORG:Acme",
                   "END:VCARD"}));
        QCOMPARE(v.problems, QStringList());
        QCOMPARE(v.contacts.size(), 1);
        QCOMPARE(v.contacts[0].businessPhone, QStringLiteral("555 0100"));
        QCOMPARE(v.contacts[0].companyName, QStringLiteral("Acme"));
    }

    void readsCalendars()
    {
        const QByteArray data = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                                "BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Write report\r\nDTSTART:20260302T090000\r\n"
                                "DUE:20260306T170000\r\nSTATUS:IN-PROCESS\r\nPRIORITY:1\r\nPERCENT-COMPLETE:40\r\n"
                                "DESCRIPTION:two\\nlines\r\nEND:VTODO\r\n"
                                "BEGIN:VEVENT\r\nUID:e1\r\nSUMMARY:Review\r\nLOCATION:Room 1\r\n"
                                "DTSTART:20260303T100000\r\nDTEND:20260303T110000\r\n"
                                "ATTENDEE;CN=Ann Lee:mailto:ann@x.org\r\n"
                                "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
                                "END:VCALENDAR\r\n";
        const CalendarReader::Result r = CalendarReader::read(data);
        QCOMPARE(r.tasks.size(), 1);
        QCOMPARE(r.events.size(), 1);
        const CalendarTask &t = r.tasks[0];
        QCOMPARE(t.summary, QStringLiteral("Write report"));
        QCOMPARE(t.start, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        QCOMPARE(t.due, QDateTime(QDate(2026, 3, 6), QTime(17, 0)));
        // IN-PROCESS gives status key 2, and PRIORITY 1 gives priority key 3.
        QCOMPARE(t.statusKey, 2);
        QCOMPARE(t.priorityKey, 3);
        QCOMPARE(t.percentComplete, 40);
        QCOMPARE(t.notes, QStringLiteral("two\nlines"));
        const CalendarEvent &e = r.events[0];
        QCOMPARE(e.location, QStringLiteral("Room 1"));
        QVERIFY(e.reminderSet);
        // TRIGGER:-PT15M, fifteen minutes before the start, sets a reminder of 15 minutes.
        QCOMPARE(e.reminderMinutes, 15);
        // The attendee's e-mail is the value without its mailto: prefix, and the name comes from
        // the CN parameter.
        QCOMPARE(e.attendees.value(0).email, QStringLiteral("ann@x.org"));
        QCOMPARE(e.attendees.value(0).name, QStringLiteral("Ann Lee"));
        // Text that is no calendar is reported in problems, not just returned as empty lists.
        QVERIFY(!CalendarReader::read("not a calendar").problems.isEmpty());
    }

    // Times of a zone become this workstation's wall clock (here Tokyo,
    // UTC+9 all year), whether the system knows the zone or only the
    // file's VTIMEZONE does; floating times and dates stay as written.
    void calendarTimesBecomeLocal_data()
    {
        // Each row gives the suffix used after DUE and DTSTART and the expected Tokyo wall-clock
        // time.
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<QDateTime>("local");
        const QDate day(2026, 7, 1);
        // Vienna is UTC+2 in July: 10:00 there is 08:00 UTC, which is 17:00 in Tokyo.
        QTest::newRow("system zone, summer time") << QByteArray(";TZID=Europe/Vienna:20260701T100000")
                                                  << QDateTime(day, QTime(17, 0));
        // Office Time is UTC-5: 10:00 is 15:00 UTC, which is midnight of the next day in Tokyo.
        QTest::newRow("file's own zone") << QByteArray(";TZID=Office Time:20260701T100000")
                                         << QDateTime(day.addDays(1), QTime(0, 0));
        // New York is UTC-4 in July: 10:00 is 14:00 UTC, which is 23:00 in Tokyo; the file's UTC+1
        // definition would have given 18:00.
        QTest::newRow("system zone before the file's")
            << QByteArray(";TZID=America/New_York:20260701T100000") << QDateTime(day, QTime(23, 0));
        // The Z suffix means UTC, so 10:00 becomes 19:00 in Tokyo.
        QTest::newRow("utc") << QByteArray(":20260701T100000Z") << QDateTime(day, QTime(19, 0));
        QTest::newRow("floating") << QByteArray(":20260701T100000") << QDateTime(day, QTime(10, 0));
        QTest::newRow("date") << QByteArray(";VALUE=DATE:20260701") << QDateTime(day, QTime(0, 0));
    }
    void calendarTimesBecomeLocal()
    {
        QFETCH(QByteArray, time);
        QFETCH(QDateTime, local);
        // TZ is changed for this test only. The scope guard restores it, or unsets it if it was
        // not set before, so other tests keep the machine's zone.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Asia/Tokyo");
        const auto restore = qScopeGuard([&] {
            if (zone.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", zone);
        });
        // "Office Time" is five hours behind UTC; the file's wrong
        // definition of New York (UTC+1) is not the one used.
        const QByteArray data = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                                "BEGIN:VTIMEZONE\r\nTZID:Office Time\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                                "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                                "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                                "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                                "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Task\r\nDUE" + time + "\r\nEND:VTODO\r\n"
                                "BEGIN:VEVENT\r\nUID:e\r\nSUMMARY:Event\r\nDTSTART" + time + "\r\nEND:VEVENT\r\n"
                                "END:VCALENDAR\r\n";
        const CalendarReader::Result r = CalendarReader::read(data);
        // value(0) returns a default-constructed item when the list is empty, so a missing task or
        // event fails the comparison instead of indexing out of range.
        QCOMPARE(r.tasks.value(0).due, local);
        QCOMPARE(r.events.value(0).start, local);
    }

    void taskStatuses_data()
    {
        // Each row is an iCalendar STATUS and its task status key; an unknown status gives 0.
        QTest::addColumn<QString>("ical");
        QTest::addColumn<int>("key");
        QTest::newRow("needs action") << "NEEDS-ACTION" << 1;
        QTest::newRow("in process") << "IN-PROCESS" << 2;
        QTest::newRow("completed") << "COMPLETED" << 3;
        QTest::newRow("cancelled") << "CANCELLED" << 6;
        QTest::newRow("other") << "TENTATIVE" << 0;
    }
    void taskStatuses()
    {
        QFETCH(QString, ical);
        QFETCH(int, key);
        QCOMPARE(CalendarStatus::keyOf(ical), key);
        // Only known keys are mapped back, because key 0 has no iCalendar name.
        if (key)
            QCOMPARE(CalendarStatus::icalOf(key), ical);
    }

    void tasksSkipKnownNames()
    {
        // The stored task is named "Existing", and the imported "existing" matches it regardless
        // of case.
        QVERIFY(insertRow(*m_g, QStringLiteral("Task"), {{QStringLiteral("TskName"), QStringLiteral("Existing")},
                                                         {QStringLiteral("Project"), 99}}));
        CalendarTask known;
        known.summary = QStringLiteral("existing");
        CalendarTask fresh;
        fresh.summary = QStringLiteral("Fresh");
        fresh.statusKey = 3;
        // A to-do due before it starts is no task any path stores.
        CalendarTask inverted;
        inverted.summary = QStringLiteral("Inverted");
        inverted.start = QDateTime(QDate(2030, 5, 3), QTime(8, 0));
        inverted.due = QDateTime(QDate(2030, 5, 1), QTime(8, 0));
        // The default CalendarTask has no summary and is skipped along with the inverted one,
        // which makes two skipped entries.
        const ImportSummary s = TaskImporter(*m_g, {7, 8, 9, 1}).run({known, fresh, CalendarTask(), inverted});
        QCOMPARE(s.imported, 1);
        QCOMPARE(s.alreadyThere, 1);
        QCOMPARE(s.skipped.size(), 2);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select count(*) from Task where TskName='Inverted'")), 0);
        // The first choice value becomes the task's Project and the second its Categories, while
        // the status comes from the task itself.
        QCOMPARE(queryInt(*m_g, QStringLiteral("select Project from Task where TskName='Fresh'")), 7);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select Status from Task where TskName='Fresh'")), 3);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select Categories from Task where TskName='Fresh'")), 8);
    }

    void eventsSkipSameSubjectSameDay()
    {
        // Ann's stored address is lower case, and both attendee spellings below have to find her.
        const int ann = insertRow(*m_g, QStringLiteral("Person"), {{QStringLiteral("LastName"), QStringLiteral("Lee")},
                                                                   {QStringLiteral("EmailAddress"), QStringLiteral("ann@x.org")}});
        CalendarEvent first;
        first.summary = QStringLiteral("Review");
        first.start = QDateTime(QDate(2026, 3, 3), QTime(10, 0));
        first.reminderMinutes = 30;
        first.attendees = {{QStringLiteral("Ann"), QStringLiteral("ANN@x.org")},
                           {{}, QStringLiteral("nobody@x.org")},
                           {QStringLiteral("Ann"), QStringLiteral("ann@x.org")}}; // once a participant
        CalendarEvent sameDay = first;
        // 23:30 is still 3 March, so this event counts as already there.
        sameDay.start = QDateTime(QDate(2026, 3, 3), QTime(23, 30));
        CalendarEvent nextDay = first;
        // Midnight of 4 March falls on a new day, so this event is imported.
        nextDay.start = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
        nextDay.reminderSet = true;
        const ImportSummary s = EventImporter(*m_g, 1).run({first, sameDay, nextDay});
        QCOMPARE(s.imported, 2);
        QCOMPARE(s.alreadyThere, 1);
        // Ordered by StartDate, the first row is the first event. Its reminder is not set, yet
        // RemDate is still the start less 30 minutes: 10:00 - 30 = 09:30.
        QCOMPARE(queryInt(*m_g, QStringLiteral("select Remind from Calendar order by StartDate")), 0);
        QCOMPARE(queryValue(*m_g, QStringLiteral("select RemDate from Calendar order by StartDate")).toDateTime(),
                 QDateTime(QDate(2026, 3, 3), QTime(9, 30)));
        // Ann takes part once per imported event, giving two rows for the two events even though
        // she is listed twice in each.
        QCOMPARE(queryInt(*m_g, QStringLiteral("select count(*) from CalParticipant where PersonKey=%1").arg(ann)), 2);
    }
};

QTEST_GUILESS_MAIN(RecordImportsTest)
#include "tst_RecordImports.moc"
