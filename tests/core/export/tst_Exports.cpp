// CSV, vCard and iCalendar written by the exports, checked by reading them
// back: Python's csv module for CSV, the program's own readers (libical for
// iCalendar) for the round trips.
#include "../import/ImportTestData.h"
#include "PythonCsv.h"

#include "core/export/CalendarWriter.h"
#include "core/export/CsvWriter.h"
#include "core/export/DatabaseId.h"
#include "core/export/ExportFile.h"
#include "core/export/RecordFiles.h"
#include "core/export/RecordExport.h"
#include "core/export/VCardWriter.h"
#include "core/import/CalendarReader.h"
#include "core/import/RecordImporters.h"
#include "core/import/VCardReader.h"
#include "core/schema/DatabaseIdentityTable.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace tess;

namespace {

// Eight values, each carrying something a CSV or vCard writer has to escape or encode: a comma,
// double quotes, a semicolon, a line break, non-ASCII letters, a character outside the Basic
// Multilingual Plane, and a backslash. The tests index it modulo its size, so adding or reordering
// entries changes which values are paired with which.
const QStringList kNasty{QStringLiteral("plain"), QStringLiteral("with, comma"), QStringLiteral("with \"quotes\""),
                         QStringLiteral("semi; colon"), QStringLiteral("two\nlines"), QStringLiteral("Ωμέγα ünïcode"),
                         QStringLiteral("emoji 🙂"), QStringLiteral("back\\slash")};

// Fills nearly every contact field and rotates kNasty through the name and company fields: the
// first name takes entry i, the last name i+1 and the company i+2, all modulo 8. For example, i =
// 7 gives first name "back\\slash", last name "Lee plain" and company "with, comma".
VCardContact nastyContact(int i)
{
    VCardContact c;
    c.title = QStringLiteral("Dr.");
    c.firstName = kNasty[i % kNasty.size()];
    c.middleName = QStringLiteral("M");
    c.lastName = QStringLiteral("Lee ") + kNasty[(i + 1) % kNasty.size()];
    c.companyName = kNasty[(i + 2) % kNasty.size()];
    c.department = QStringLiteral("Sales");
    // Longer than 75 octets, so the vCard writer must fold this line, and it ends in multi-byte
    // characters that the fold must not split.
    c.jobTitle = QStringLiteral("A very long job title that certainly goes past seventy-five octets, Ωμέγα");
    // The first of the five address parts holds a line break, which must be escaped on writing and
    // restored on reading.
    c.home = {QStringLiteral("1 Main St\nBack door"), QStringLiteral("Springfield"), QStringLiteral("IL"),
              QStringLiteral("62701"), QStringLiteral("USA")};
    // Only the first two parts are set; the three empty ones must come back empty and not shift
    // the filled ones.
    c.business = {QStringLiteral("2 Work Rd"), QStringLiteral("Shelbyville"), {}, {}, {}};
    c.businessPhone = QStringLiteral("+1 555 0100");
    c.business2Phone = QStringLiteral("+1 555 0104");
    c.homePhone = QStringLiteral("555 0102");
    c.mobilePhone = QStringLiteral("555 0101");
    c.businessFax = QStringLiteral("555 0103");
    c.email = QStringLiteral("ann@x.org");
    // Commas and semicolons are separators in structured vCard values, so this text must survive
    // as plain text.
    c.webPage = QStringLiteral("https://ann.example/a,b;c");
    c.businessWebPage = QStringLiteral("https://acme.example");
    // A leap day must come back as the same date.
    c.birthday = QDate(1980, 2, 29);
    return c;
}

} // namespace

// Qt Test class: each private slot is a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class ExportsTest : public QObject
{
    Q_OBJECT

    // A gateway on `db`'s fresh SQLite database, after `statements`.
    static std::unique_ptr<DataGateway> databaseWith(EngineDatabases &db, const QString &name,
                                                     const QStringList &statements)
    {
        // create() returns an error text, so any non-empty result means no database; callers check
        // the returned pointer with QVERIFY.
        if (!db.create(name).isEmpty())
            return nullptr;
        // The statements run on the connection this gateway hands out, so their rows are in the
        // same database the gateway later reads.
        auto g = EngineDatabases::gateway(db.sqlite);
        DataStatus st;
        QSqlDatabase raw = g->database(&st);
        QSqlQuery q(raw);
        for (const QString &sql : statements) {
            // Any failing statement returns nullptr, so a mistake in a test's SQL fails at
            // QVERIFY(g) rather than as a confusing mismatch later.
            if (!q.exec(sql))
                return nullptr;
        }
        return g;
    }

private slots:
    // Each row pairs a value with the exact bytes of its single CSV field. Quoting is expected
    // only when the text holds a comma, a quote or a line break, and embedded quotes are doubled.
    void csvFields_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("csv");
        QTest::newRow("plain") << QVariant(QStringLiteral("abc")) << QByteArray("abc");
        QTest::newRow("comma") << QVariant(QStringLiteral("a,b")) << QByteArray("\"a,b\"");
        QTest::newRow("quote") << QVariant(QStringLiteral("say \"hi\"")) << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("line break") << QVariant(QStringLiteral("a\r\nb")) << QByteArray("\"a\r\nb\"");
        // A null value yields an empty field, with no quotes.
        QTest::newRow("null") << QVariant() << QByteArray();
        // A date-time at midnight is written as a date only; the next row shows that any other
        // time adds T and the seconds.
        QTest::newRow("date") << QVariant(QDateTime(QDate(2026, 3, 4), QTime(0, 0))) << QByteArray("2026-03-04");
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)))
                                       << QByteArray("2026-03-04T09:05:07");
        QTest::newRow("number with a dot") << QVariant(1234.5) << QByteArray("1234.5");
        QTest::newRow("whole number") << QVariant(42) << QByteArray("42");
        // Minus nine billion is beyond 32 bits, so this row catches any formatting that narrows
        // the value to an int.
        QTest::newRow("beyond 32 bits") << QVariant(qlonglong(-9000000000)) << QByteArray("-9000000000");
        QTest::newRow("yes") << QVariant(true) << QByteArray("TRUE");
        // The year 999 is zero-padded to four digits.
        QTest::newRow("early year") << QVariant(QDateTime(QDate(999, 1, 2), QTime(0, 0))) << QByteArray("0999-01-02");
        QTest::newRow("quotes and letters beyond ASCII")
            << QVariant(QStringLiteral("Ω \"x\" 🙂 \"")) << QByteArray("\"Ω \"\"x\"\" 🙂 \"\"\"");
        // An unpaired surrogate cannot be written as UTF-8: the replacement
        // character.
        QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xD83D))) << QByteArray("\xEF\xBF\xBD");
    }
    void csvFields()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, csv);
        // Compares the bare field, with no separator or line end.
        QCOMPARE(CsvWriter::field(value), csv);
    }

    // Writes a file with CsvWriter and parses it with Python's strict csv reader, so an
    // independent parser has to agree on the quoting and encoding. The second header itself holds
    // a comma and quotes.
    void csvReadsBackInPython()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.csv"));
        ExportTable table;
        table.headers = {QStringLiteral("Name"), QStringLiteral("Notes, \"quoted\"")};
        table.rowCount = int(kNasty.size());
        // Column 1 is kNasty shifted by three, so each row pairs two different hard cases. For
        // example, row 6 holds "emoji 🙂" and kNasty[(6+3)%8] = "with, comma".
        table.value = [](int r, int c) { return QVariant(c == 0 ? kNasty[r] : kNasty[(r + 3) % kNasty.size()]); };
        QString error;
        // The empty braces pass no progress callback, so nothing can cancel the write.
        QVERIFY2(CsvWriter::writeFile(path, table, {}, &error), qPrintable(error));
        QString problem;
        const QJsonArray rows = readCsvInPython(path, &problem);
        // The test is skipped only when python3 is missing, which is recognised by
        // readCsvInPython's message prefix. Any other problem fails the test.
        if (problem.startsWith(QLatin1String("python3 is not")))
            QSKIP(qPrintable(problem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The extra row is the header line.
        QCOMPARE(rows.size(), kNasty.size() + 1);
        QCOMPARE(rows[0].toArray()[1].toString(), table.headers[1]);
        for (int r = 0; r < kNasty.size(); ++r) {
            QCOMPARE(rows[r + 1].toArray()[0].toString(), kNasty[r]);
            QCOMPARE(rows[r + 1].toArray()[1].toString(), kNasty[(r + 3) % kNasty.size()]);
        }
    }

    // Rows streamed through the writer's buffer, past its flushes, come
    // out as the field-by-field form.
    void csvStreamsLongTables()
    {
        // An in-memory device keeps the expected bytes and the written bytes comparable without
        // touching the file system.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        CsvWriter csv(out);
        csv.begin({QStringLiteral("A"), QStringLiteral("B")});
        // The output starts with the UTF-8 byte-order mark, then the header line ending in CR LF.
        QByteArray expected = "\xEF\xBB\xBF" "A,B\r\n";
        for (int r = 0; r < 20000; ++r) {
            const QVariant a = kNasty[r % kNasty.size()];
            // Every third row (r % 3 == 0) has a null second field; the other rows hold r * 0.5,
            // for example 1.5 at r = 3.
            const QVariant b = r % 3 ? QVariant(r * 0.5) : QVariant();
            csv.addField(a);
            csv.addField(b);
            csv.endRow();
            // The expected text is built from field() itself, so this test checks only that
            // streaming and buffering reproduce the single-field form, not the number or text
            // formats.
            expected += CsvWriter::field(a) + ',' + CsvWriter::field(b) + "\r\n";
        }
        QString error;
        QVERIFY(csv.finish(&error));
        // Keeps the test meaningful: if the row count or kNasty shrank, the output might no longer
        // be large enough to cross the writer's flushes.
        QVERIFY(expected.size() > 200000);
        QCOMPARE(out.data(), expected);
    }

    // Checks that a cancelled or failed write leaves an existing file untouched and leaves no
    // stray file beside it.
    void csvLeavesNothingBehind()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.csv"));
        QVERIFY(writeFile(path, "old content"));
        ExportTable table;
        table.headers = {QStringLiteral("N")};
        table.rowCount = 2000;
        table.value = [](int r, int) { return QVariant(r); };
        QString error;
        // The progress callback returns false once 1000 rows are written, which cancels the write,
        // and writeFile then reports failure.
        QVERIFY(!CsvWriter::writeFile(path, table, [](int written, int) { return written < 1000; }, &error));
        // Only the original file remains in the folder, so no partial or temporary file is left
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("big.csv")});
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old content"));
        // A path in a folder that does not exist must fail with an error text, not silently.
        QVERIFY(!CsvWriter::writeFile(dir.filePath(QStringLiteral("no/such/folder/x.csv")), table, {}, &error));
        QVERIFY(!error.isEmpty());
    }

    // Writes nine contacts (eight hard cases and one nearly empty) and reads them back with the
    // program's own vCard reader.
    void vcardRoundTrip()
    {
        QVector<VCardContact> contacts;
        for (int i = 0; i < kNasty.size(); ++i)
            contacts << nastyContact(i);
        VCardContact minimal;
        minimal.lastName = QStringLiteral("Solo");
        // Only the last name is set, so every other property must be absent on reading and must
        // not turn into empty defaults.
        contacts << minimal;
        const QByteArray data = VCardWriter::write(contacts);
        // The output is split on LF only, so each piece still ends in its CR.
        for (const QByteArray &line : data.split('\n'))
            QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
        QVERIFY(QString::fromUtf8(data).isValidUtf16());
        const VCardReader::Result back = VCardReader::read(data);
        QCOMPARE(back.problems, QStringList());
        QCOMPARE(back.contacts.size(), contacts.size());
        // The contacts are compared by index, so the reader must keep the order of the file.
        for (int i = 0; i < contacts.size(); ++i) {
            VCardContact expected = contacts[i];
            expected.fullName = back.contacts[i].fullName; // FN is derived
            QCOMPARE(back.contacts[i], expected);
        }
    }

    // The bytes themselves, over escapes, folds at every offset around a
    // character of two, three and four octets, lone surrogates and the date
    // forms: the digest is of what the writer wrote before it was made fast.
    void vcardBytesUnchanged()
    {
        QVector<VCardContact> contacts;
        for (int i = 0; i < kNasty.size(); ++i)
            contacts << nastyContact(i);
        const QStringList wide{QStringLiteral("ü"), QStringLiteral("€"), QStringLiteral("🙂")};
        // Twenty padding lengths times three wide characters add 60 contacts to the eight from
        // nastyContact.
        for (int pad = 60; pad < 80; ++pad) {
            for (const QString &w : wide) {
                VCardContact c;
                // The x padding moves a character of two ("ü"), three ("€") or four ("🙂") UTF-8
                // octets across the 75-octet fold point, one offset at a time.
                c.companyName = QString(pad, QLatin1Char('x')) + w + QStringLiteral("tail") + w.repeated(60);
                c.jobTitle = QStringLiteral("a;b,c\\d\r\ne") + QString(pad, QLatin1Char('y')) + w;
                // The city starts with a lone low surrogate and ends with a lone high surrogate.
                c.home.city = QString(QChar(0xDC00)) + QStringLiteral("lone") + QChar(0xD83D);
                // pad % 3 picks the date: 0 gives the year 999, 1 gives the five-digit year 12000,
                // and 2 gives a leap day. For example, pad 61 gives 12000-12-31.
                c.birthday = pad % 3 == 0 ? QDate(999, 1, 2) : pad % 3 == 1 ? QDate(12000, 12, 31) : QDate(2000, 2, 29);
                contacts << c;
            }
        }
        const QByteArray data = VCardWriter::write(contacts);
        // Any change to the writer's output bytes changes this SHA-256 digest. An intended format
        // change therefore needs the expected hex string replaced, with the new output checked by
        // hand first.
        QCOMPARE(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex(), QByteArray("844eacdfe0563222a491206d2941cfb13ab0cb0a15036daa89adf130b1575e04"));
    }

    void calendarRoundTrip()
    {
        CalendarTask t;
        t.summary = QStringLiteral("Plan, \"quoted\"; Ωμέγα 🙂");
        t.start = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
        t.due = QDateTime(QDate(2026, 3, 6), QTime(17, 30));
        t.notes = QStringLiteral("two\nlines, with; separators");
        t.statusKey = 2;
        t.priorityKey = 3;
        t.percentComplete = 40;
        CalendarTask bare;
        bare.summary = QStringLiteral("Bare");
        CalendarEvent e;
        e.summary = QStringLiteral("Review");
        e.location = QStringLiteral("Room 1, floor 2");
        e.start = QDateTime(QDate(2026, 3, 3), QTime(10, 0));
        e.end = QDateTime(QDate(2026, 3, 3), QTime(11, 0));
        e.notes = QStringLiteral("bring notes");
        e.reminderSet = true;
        e.reminderMinutes = 15;
        e.attendees = {{QStringLiteral("Ann Lee"), QStringLiteral("ann@x.org")}};
        // A copy of e with no reminder and no attendees, which must round-trip as absent rather
        // than as e's values or as defaults.
        CalendarEvent quiet = e;
        quiet.summary = QStringLiteral("Quiet");
        quiet.reminderSet = false;
        quiet.reminderMinutes = 0;
        quiet.attendees.clear();
        // Keys pair with records by position: 7 and 8 go to the tasks, 9 and 10 to the events.
        // Each key becomes part of its record's UID, which the next line checks for task 7.
        const QByteArray data = CalendarWriter::write({t, bare}, {7, 8}, {e, quiet}, {9, 10});
        QVERIFY(data.contains("UID:task-7@tessarine"));
        const CalendarReader::Result back = CalendarReader::read(data);
        QCOMPARE(back.tasks.size(), 2);
        QCOMPARE(back.events.size(), 2);
        // Records are compared in the order they were written, so the reader must keep it.
        QCOMPARE(back.tasks[0], t);
        QCOMPARE(back.tasks[1], bare);
        QCOMPARE(back.events[0], e);
        QCOMPARE(back.events[1], quiet);
    }

    // An event from midnight to a later midnight is an all-day event, written
    // as dates; a person who takes part twice is one attendee.
    void allDayEventsAndAttendeesOnce()
    {
        CalendarEvent holiday;
        holiday.summary = QStringLiteral("Holiday");
        holiday.start = QDateTime(QDate(2026, 3, 3), QTime(0, 0));
        holiday.end = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        // The same person twice, with emails differing only in letter case. Exactly one ATTENDEE
        // is expected, so duplicates are matched regardless of email case.
        holiday.attendees = {{QStringLiteral("Ann Lee"), QStringLiteral("ann@x.org")},
                             {QStringLiteral("Ann Lee"), QStringLiteral("Ann@X.org")}};
        CalendarEvent night = holiday;
        night.summary = QStringLiteral("Night shift");
        // Ends at 06:00 on the same day, not at a later midnight, so this event stays timed.
        night.end = QDateTime(QDate(2026, 3, 3), QTime(6, 0));
        night.attendees.clear();
        // The last argument makes UTC the zone, so timed values get a Z suffix. The holiday's
        // DTEND date 20260305 equals its end midnight.
        const QByteArray data = CalendarWriter::write({}, {}, {holiday, night}, {1, 2}, {QTimeZone::utc()});
        QVERIFY2(data.contains("DTSTART;VALUE=DATE:20260303\r\nDTEND;VALUE=DATE:20260305\r\n"), data.constData());
        QVERIFY(data.contains("DTSTART:20260303T000000Z\r\nDTEND:20260303T060000Z\r\n"));
        QCOMPARE(data.count("ATTENDEE"), 1);
        const CalendarReader::Result back = CalendarReader::read(data);
        // Reading the date-only values back gives the original midnight date-times.
        QCOMPARE(back.events.value(0).start, holiday.start);
        QCOMPARE(back.events.value(0).end, holiday.end);
    }

    // Chosen keys: none writes nothing, null everything; a cancel stops
    // with its own reason.
    void recordFilesChooseAndCancel()
    {
        EngineDatabases db;
        // A recursive query inserts 1200 persons named P1 to P1200.
        auto g = databaseWith(db, QStringLiteral("exp_files"),
                              {QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1200) "
                                              "insert into Person (LastName) select 'P' || i from n")});
        QVERIFY(g);
        // Returns how many cards were written, or -1 when writePersons fails.
        const auto cards = [&](const QVector<qint64> *keys, QString *error, const CsvWriter::Progress &progress = {}) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            const bool ok = RecordFiles::writePersons(*g, keys, out, error, progress);
            return ok ? int(out.data().count("BEGIN:VCARD")) : -1;
        };
        QString error;
        const QVector<qint64> none;
        const QVector<qint64> two{3, 1100};
        // An empty key list writes no cards yet still succeeds, while a null pointer, two lines
        // down, means every person.
        QCOMPARE(cards(&none, &error), 0);
        QCOMPARE(cards(&two, &error), 2);
        QCOMPARE(cards(nullptr, &error), 1200);
        QList<int> heard;
        // The callback records each progress report and cancels once 1000 are written. In this run
        // the reports come at 500 and 1000, and the second one stops the export.
        QCOMPARE(cards(nullptr, &error, [&](int written, int) {
                     heard << written;
                     return written < 1000;
                 }),
                 -1);
        // A cancelled export reports ExportFile::cancelled() as its error, not a generic failure.
        QCOMPARE(error, ExportFile::cancelled());
        QCOMPARE(heard, (QList<int>{500, 1000}));

        QBuffer ics;
        ics.open(QIODevice::WriteOnly);
        // With no events chosen, the file still opens with a calendar wrapper and holds no events.
        QVERIFY(RecordFiles::writeEvents(*g, &none, ics, &error));
        const CalendarReader::Result empty = CalendarReader::read(ics.data());
        QVERIFY(ics.data().startsWith("BEGIN:VCALENDAR"));
        QVERIFY(empty.events.isEmpty());
    }

    // The calendar's events of a user: those the user made and those the
    // user's person takes part in, not other people's.
    void eventsOfAUser()
    {
        EngineDatabases db;
        // Event 1 is user 5's own. Events 2 and 3 are user 6's, but person 40 takes part in 3.
        // Event 4 is user 7's, with person 41.
        auto g = databaseWith(
            db, QStringLiteral("exp_events"),
            {QStringLiteral("insert into Calendar (PKey, ESubject, StartDate, UserRecord) values "
                            "(1, 'mine', '2026-03-02 09:00:00', 5), (2, 'theirs', '2026-03-01 09:00:00', 6), "
                            "(3, 'invited', '2026-03-01 10:00:00', 6), (4, 'other', '2026-03-01 11:00:00', 7)"),
             QStringLiteral("insert into CalParticipant (PKey, CalendarKey, PersonKey) values (1, 3, 40), (2, 4, 41)")});
        QVERIFY(g);
        QVector<qint64> keys;
        // The comparison fixes the order as well: event 3 (1 March) comes before event 1 (2
        // March).
        QVERIFY(RecordExport::eventKeysOf(*g, 5, 40, &keys));
        QCOMPARE(keys, (QVector<qint64>{3, 1}));
        // Person key 0 adds no events taken part in, so only the user's own event is returned.
        QVERIFY(RecordExport::eventKeysOf(*g, 5, 0, &keys));
        QCOMPARE(keys, (QVector<qint64>{1}));
        // keys still holds {1} from the last call, so an empty result here also proves that
        // eventKeysOf replaces the vector rather than appending to it.
        QVERIFY(RecordExport::eventKeysOf(*g, 8, 0, &keys));
        QVERIFY(keys.isEmpty());
    }

    void personsRoundTripThroughTheDatabase()
    {
        EngineDatabases from;
        EngineDatabases to;
        QCOMPARE(from.create(QStringLiteral("exp_from")), QString());
        QCOMPARE(to.create(QStringLiteral("exp_to")), QString());
        auto g = EngineDatabases::gateway(from.sqlite);
        auto h = EngineDatabases::gateway(to.sqlite);
        QVector<VCardContact> contacts;
        for (int i = 0; i < 3; ++i) {
            VCardContact c = nastyContact(i);
            c.business = {};         // a person keeps one address, its company another
            c.business2Phone.clear(); // and two phones of the company
            c.businessWebPage.clear();
            contacts << c;
        }
        // Imports the three edited contacts into the first database.
        QCOMPARE(ContactImporter(*g, {}).run(contacts).imported, 3);
        QVector<VCardContact> exported;
        QVERIFY(RecordExport::persons(*g, {}, &exported));
        QCOMPARE(exported.size(), 3);
        // Export, write as vCard, read and import into the second database: the full path a file
        // takes between two installations.
        const VCardReader::Result read = VCardReader::read(VCardWriter::write(exported));
        QCOMPARE(ContactImporter(*h, {}).run(read.contacts).imported, 3);
        QVector<VCardContact> again;
        QVERIFY(RecordExport::persons(*h, {}, &again));
        // The second database exports exactly what the first did, so the cycle is stable after one
        // pass.
        QCOMPARE(again, exported);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(again[i].firstName, contacts[i].firstName);
        QVector<VCardContact> one;
        // The test expects key 2 to be the second contact imported into the fresh database.
        QVERIFY(RecordExport::persons(*g, {2}, &one));
        QCOMPARE(one.size(), 1);
        QCOMPARE(one[0].lastName, contacts[1].lastName);
    }

    // A person's contact fields and those of the person's company come
    // back whole through a vCard file into another database: every address
    // line (Phone2 is the address block's fourth line), text with the
    // characters vCard escapes, the birthday.
    void personFieldsRoundTrip_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("values");
        // Adds a row named "Table.Column" that sets that single column to the value.
        const auto one = [](const char *table, const char *column, const QString &value) {
            QTest::newRow((QByteArray(table) + '.' + column).constData())
                << QString::fromLatin1(table) << QStringList{QString::fromLatin1(column)} << QStringList{value};
        };
        QTest::newRow("Paul's address")
            << "Person" << QStringList{"Street", "Street2", "Street3", "Phone2"}
            << QStringList{"Kaiweg 7", "Haus B", "3. OG", "Hinterhof"};
        // Blank second and fourth lines must stay blank, and the third must not move up into an
        // earlier place.
        QTest::newRow("address with a blank line")
            << "Person" << QStringList{"Street", "Street2", "Street3", "Phone2"}
            << QStringList{"Kaiweg 7", "", "3. OG", ""};
        // Each column is tested alone, with one value holding a comma, a semicolon, a backslash
        // and Greek letters.
        for (const char *column : {"Title", "MiddleName", "Suffix", "Department", "JobTitle", "Street", "Street2",
                                   "Street3", "Phone2", "City", "State", "PostalCode", "Country", "Phone",
                                   "MobilePhone", "Fax", "EmailAddress", "Webpage"})
            one("Person", column, QStringLiteral("a, b; c\\d Ωμέγα"));
        // Written as ISO text here; the test turns it into a midnight date-time before inserting.
        one("Person", "Birthday", QStringLiteral("1990-12-20"));
        QTest::newRow("company address")
            << "Company" << QStringList{"BillingAddress1", "BillingAddress2", "BillingAddress3", "BillingAddress4"}
            << QStringList{"Hafenstr. 1", "Tor 3", "Halle 2", "Rampe 9"};
        for (const char *column : {"BillingAddress1", "BillingAddress4", "BillingCity", "BillingState",
                                   "BillingPostalCode", "BillingCountry", "Webpage"})
            one("Company", column, QStringLiteral("a, b; c\\d Ωμέγα"));
    }
    void personFieldsRoundTrip()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, values);
        EngineDatabases from;
        EngineDatabases to;
        QCOMPARE(from.createSqlite(QStringLiteral("rt_from.db")), QString());
        QCOMPARE(to.createSqlite(QStringLiteral("rt_to.db")), QString());
        auto g = EngineDatabases::gateway(from.sqlite);
        auto h = EngineDatabases::gateway(to.sqlite);
        // The base rows; each data row's columns are appended to the company or to the person, as
        // its table says.
        QList<QPair<QString, QVariant>> company{{"CompanyName", "Web Shop"}};
        QList<QPair<QString, QVariant>> person{{"FirstName", "Paul"}, {"LastName", "Hahn"}};
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = columns[i] == u"Birthday" ? QVariant(QDateTime(QDate::fromString(values[i], Qt::ISODate), QTime(0, 0)))
                                                         : QVariant(values[i]);
            (table == u"Company" ? company : person).append({columns[i], v});
        }
        const int companyKey = insertRow(*g, QStringLiteral("Company"), company);
        QVERIFY(companyKey);
        // Links the person to the company, so that the exported card carries the company's fields.
        person.append({"CompanyKey", companyKey});
        QVERIFY(insertRow(*g, QStringLiteral("Person"), person));

        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QString error;
        // A null key pointer exports every person, which here is the only one.
        QVERIFY2(RecordFiles::writePersons(*g, nullptr, file, &error), qPrintable(error));
        const VCardReader::Result read = VCardReader::read(file.data());
        QCOMPARE(read.contacts.size(), 1);
        QCOMPARE(ContactImporter(*h, {}).run(read.contacts).imported, 1);

        // The rows are found by name, not key, because the target database assigns its own keys.
        const QString where = table == u"Company" ? QStringLiteral(" from Company where CompanyName='Web Shop'")
                                                  : QStringLiteral(" from Person where LastName='Hahn'");
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant back = queryValue(*h, QStringLiteral("select ") + columns[i] + where);
            const QString text = columns[i] == u"Birthday" ? back.toDateTime().date().toString(Qt::ISODate)
                                                           : nullToEmpty(back);
            QCOMPARE(text, values[i]);
        }
        // The imported person must be linked to a company named Web Shop in the target database.
        QCOMPARE(queryValue(*h, QStringLiteral("select c.CompanyName from Person p join Company c on c.PKey = p.CompanyKey")).toString(),
                 QStringLiteral("Web Shop"));
        // Nothing typed as an address line comes out as a phone.
        QVERIFY(!file.data().contains("TYPE=\"home,voice\""));
    }

    // Every database has its own id, so its UIDs meet no other database's;
    // a record's UID stays the same from one export to the next. Times
    // carry their zone (UTC), never floating.
    void uidsAreTheDatabasesOwnAndTimesCarryTheirZone()
    {
        // Sets TZ to Asia/Tokyo (UTC+9) so local time differs from UTC. The guard restores the old
        // value on exit, or removes the variable if it was not set before.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Asia/Tokyo");
        const auto restore = qScopeGuard([&] {
            if (zone.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", zone);
        });
        // Both databases get identical rows and keys, so different UIDs can only come from each
        // database's own id.
        const QStringList rows{
            QStringLiteral("insert into Calendar (PKey, ESubject, StartDate, FinishDate) values "
                           "(1, 'Meet', '2026-03-03 10:00:00', '2026-03-03 11:00:00')"),
            QStringLiteral("insert into Task (PKey, TskName, StartDate) values (1, 'Plan', '2026-03-02 09:00:00')")};
        EngineDatabases a, b;
        auto ga = databaseWith(a, QStringLiteral("uid_a"), rows);
        auto gb = databaseWith(b, QStringLiteral("uid_b"), rows);
        QVERIFY(ga && gb);
        // A new database (as the templates are made) holds no id yet: each
        // copy makes its own.
        QCOMPARE(queryInt(*ga, QStringLiteral("select count(*) from DatabaseIdentity")), 0);
        // Concatenates the event file and the task file. An error is only logged, so a failure
        // shows up as missing UIDs in the checks below.
        const auto exported = [](DataGateway &g) {
            QBuffer events, tasks;
            events.open(QIODevice::WriteOnly);
            tasks.open(QIODevice::WriteOnly);
            QString error;
            if (!RecordFiles::writeEvents(g, nullptr, events, &error) || !RecordFiles::writeTasks(g, nullptr, tasks, &error))
                qWarning() << error;
            return events.data() + tasks.data();
        };
        // Collects the text after each "UID:" up to the CR.
        const auto uids = [](const QByteArray &data) {
            QStringList out;
            for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("UID:([^\r]+)")).globalMatch(QString::fromUtf8(data)))
                out << m.captured(1);
            return out;
        };
        const QByteArray first = exported(*ga);
        QCOMPARE(uids(first).size(), 2);
        // A second export of the same database must give the same UIDs.
        QCOMPARE(uids(exported(*ga)), uids(first));
        const QStringList other = uids(exported(*gb));
        QCOMPARE(other.size(), 2);
        for (const QString &uid : other)
            QVERIFY2(!uids(first).contains(uid), qPrintable(uid));
        // Stored times are read as Tokyo time: 10:00 and 11:00 local become 01:00Z and 02:00Z, and
        // the task's 09:00, on the next line, becomes 00:00Z.
        QVERIFY2(first.contains("DTSTART:20260303T010000Z\r\nDTEND:20260303T020000Z\r\n"), first.constData());
        QVERIFY(first.contains("DTSTART:20260302T000000Z\r\n"));
        // No start, end or due time without a zone suffix may appear.
        QVERIFY(!QRegularExpression(QStringLiteral("(DTSTART|DTEND|DUE):\\d{8}T\\d{6}\r")).match(QString::fromUtf8(first)).hasMatch());
        // The first export created the database's identity row.
        QCOMPARE(queryInt(*ga, QStringLiteral("select count(*) from DatabaseIdentity")), 1);

        // A database of the version before the id gets it once and keeps it.
        QVERIFY(EngineDatabases::execError(*gb, QStringLiteral("drop table DatabaseIdentity")).isEmpty());
        // Together with dropping the table, a lower user_version makes the database look like one
        // from before the id. Clearing the schema cache stops the gateway from relying on what it
        // saw earlier.
        QVERIFY(EngineDatabases::execError(*gb, QStringLiteral("PRAGMA user_version = 3")).isEmpty());
        gb->clearSchemaCache();
        // The first call creates the id; the next line checks that later calls return the same
        // one.
        const QString made = DatabaseId::of(*gb);
        QVERIFY(!made.isEmpty());
        QCOMPARE(DatabaseId::of(*gb), made);
        // Creating the id also raises the schema version to the one that introduced the table.
        QCOMPARE(EngineDatabases::scalar(*gb, QStringLiteral("PRAGMA user_version")).toInt(),
                 DatabaseIdentityTable::SinceVersion);
        // The UIDs exported before the drop used the old id, so the new id must not appear in any
        // of them.
        QVERIFY(!other.join(QString()).contains(made)); // a new id, not the one dropped

        // PostgreSQL keeps its id the same way.
        if (!a.pg.database.isEmpty()) {
            // Runs only when a PostgreSQL database is configured for this test run.
            auto pg = EngineDatabases::gateway(a.pg);
            const QString id = DatabaseId::of(*pg);
            QVERIFY(!id.isEmpty());
            QVERIFY(id != DatabaseId::of(*ga));
            QCOMPARE(DatabaseId::of(*pg), id);
            QCOMPARE(EngineDatabases::scalar(*pg, QStringLiteral("select count(*) from DatabaseIdentity")).toInt(), 1);
        }
    }

    void eventsAndTasksRoundTripThroughTheDatabase()
    {
        EngineDatabases from;
        EngineDatabases to;
        QCOMPARE(from.create(QStringLiteral("cal_from")), QString());
        QCOMPARE(to.create(QStringLiteral("cal_to")), QString());
        auto g = EngineDatabases::gateway(from.sqlite);
        auto h = EngineDatabases::gateway(to.sqlite);
        // Both databases get the same person with the attendee's email, so the attendee can be
        // matched on import in each.
        for (auto *gw : {g.get(), h.get()})
            QVERIFY(insertRow(*gw, QStringLiteral("Person"), {{QStringLiteral("Fullname"), QStringLiteral("Ann Lee")},
                                                              {QStringLiteral("LastName"), QStringLiteral("Lee")},
                                                              {QStringLiteral("EmailAddress"), QStringLiteral("ann@x.org")}}));
        // The source comes from a write followed by a read, so the later comparisons use the
        // reader's own form of each record.
        const CalendarReader::Result source = CalendarReader::read(CalendarWriter::write(
            {CalendarTask{QStringLiteral("Plan"), QDateTime(QDate(2026, 3, 2), QTime(9, 0)), {}, QStringLiteral("n"), 3, 2, 100}},
            {}, {CalendarEvent{QStringLiteral("Meet"), QStringLiteral("Room"), QDateTime(QDate(2026, 3, 3), QTime(10, 0)),
                               QDateTime(QDate(2026, 3, 3), QTime(11, 0)), {}, true, 30,
                               {{QStringLiteral("Ann Lee"), QStringLiteral("ann@x.org")}}}},
            {}));
        QCOMPARE(TaskImporter(*g, {}).run(source.tasks).imported, 1);
        QCOMPARE(EventImporter(*g, 1).run(source.events).imported, 1);
        QVector<CalendarTask> tasks;
        QVector<CalendarEvent> events;
        QVector<int> taskKeys, eventKeys;
        // The key vectors filled here feed the UIDs when the records are written again three lines
        // down.
        QVERIFY(RecordExport::tasks(*g, {}, &tasks, &taskKeys));
        QVERIFY(RecordExport::events(*g, {}, &events, &eventKeys));
        // The first database exports exactly what was imported.
        QCOMPARE(tasks, source.tasks);
        QCOMPARE(events, source.events);
        const CalendarReader::Result back = CalendarReader::read(CalendarWriter::write(tasks, taskKeys, events, eventKeys));
        QCOMPARE(TaskImporter(*h, {}).run(back.tasks).imported, 1);
        QCOMPARE(EventImporter(*h, 1).run(back.events).imported, 1);
        QVector<CalendarEvent> again;
        QVERIFY(RecordExport::events(*h, {}, &again, &eventKeys));
        // A second trip through a file into another database keeps events unchanged.
        QCOMPARE(again, events);
    }
};

// Supplies main() without a GUI application. Because the test class is declared in this .cpp file,
// the generated moc file is included after it.
QTEST_GUILESS_MAIN(ExportsTest)
#include "tst_Exports.moc"
