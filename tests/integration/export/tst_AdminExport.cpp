// tessarine-admin export, run as the real program on a small database with
// texts that need quoting and escaping.
#include "../../core/export/PythonCsv.h"

#include "core/import/CalendarReader.h"
#include "core/import/VCardReader.h"
#include "core/schema/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

namespace {

// Outcome of one run of tessarine-admin: code stays -1 when the program did not start, did not
// finish in time or did not exit normally, so any compare against 0, 1 or 2 then fails.
struct Result {
    int code = -1;
    QByteArray out;
    QString err;
};

QString adminProgram()
{
    // Without TESSARINE_BUILD_DIR the path becomes "/src/admin/tessarine-admin", which
    // initTestCase finds not executable and so skips the whole test.
    return qEnvironmentVariable("TESSARINE_BUILD_DIR") + QStringLiteral("/src/admin/tessarine-admin");
}

Result admin(const QStringList &args)
{
    // Allows 10 s to start and 60 s to finish; on either timeout the default Result comes back
    // with code -1 and empty output. Standard output stays raw bytes because the tests parse vCard
    // and iCalendar from it, while standard error is decoded for text matching.
    QProcess p;
    p.start(adminProgram(), args);
    Result r;
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000))
        return r;
    // A crash yields -1 rather than whatever exitCode() would report.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

class tst_AdminExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

    // Builds "export <format> --sqlite <db> --list <list>", adding "--out <out>" only for a
    // non-empty out; without it the export goes to standard output, which the reader tests parse.
    QStringList args(const QString &format, const QString &list, const QString &out = QString()) const
    {
        QStringList a{QStringLiteral("export"), format, QStringLiteral("--sqlite"), m_db, QStringLiteral("--list"), list};
        if (!out.isEmpty())
            a << QStringLiteral("--out") << out;
        return a;
    }

private slots:
    void initTestCase()
    {
        // Everything else needs the built program, so the test is skipped before any database is
        // made.
        if (!QFileInfo(adminProgram()).isExecutable())
            QSKIP("tessarine-admin is not built (TESSARINE_BUILD_DIR)");
        m_db = m_dir.filePath(QStringLiteral("export.db"));
        QVERIFY(Schema::createSqliteFile(m_db));
        // A named connection "fill" leaves the default connection untouched; it is closed once the
        // rows are in.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(m_db);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The texts carry commas, quotes, semicolons, an emoji, Greek, a newline made with
        // char(10) and a leap-day birthday; the second person has NULLs and CompanyKey 0. RemDate
        // 09:45 against StartDate 10:00 gives the 15-minute reminder checked later.
        for (const char *sql :
             {"insert into Company (PKey, CompanyName) values (1, 'Acme; \"Ltd\"')",
              "insert into Person (PKey, FirstName, LastName, Fullname, CompanyKey, Phone, EmailAddress, Birthday, Street) "
              "values (1, 'Ann, \"Annie\"', 'Lee 🙂', 'Ann Lee', 1, '555', 'ann@x.org', '1980-02-29 00:00:00', "
              "'Line 1' || char(10) || 'Line 2'), (2, 'Ωμέγα', 'Zürich;x', 'Ωμέγα Zürich', 0, NULL, 'o@x.org', NULL, NULL)",
              "insert into Task (PKey, TskName, StartDate, DeliveryDate, Status, Priority, PercentComplete) values "
              "(1, 'Plan, \"it\"', '2026-03-02 09:00:00', '2026-03-06 17:30:00', 2, 2, 40)",
              "insert into Calendar (PKey, ESubject, ELocation, StartDate, FinishDate, UserRecord, Remind, RemDate) values "
              "(1, 'Meet; now', 'Room 1', '2026-03-03 10:00:00', '2026-03-03 11:00:00', 1, 1, '2026-03-03 09:45:00')",
              "insert into CalParticipant (PKey, CalendarKey, PersonKey) values (1, 1, 1)"})
            QVERIFY2(q.exec(QString::fromUtf8(sql)), qPrintable(q.lastError().text()));
        db.close();
    }

    void csvReadsBackInPython()
    {
        const QString path = m_dir.filePath(QStringLiteral("persons.csv"));
        const Result r = admin(args(QStringLiteral("csv"), QStringLiteral("Person"), path));
        QCOMPARE(r.code, 0);
        QString problem;
        // readCsvInPython parses the written file and reports trouble in problem; a problem
        // starting with "python3 is not" skips rather than fails.
        const QJsonArray rows = readCsvInPython(path, &problem);
        if (problem.startsWith(QLatin1String("python3 is not")))
            QSKIP(qPrintable(problem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Three rows: the header plus the two persons. Column 0 holds the first name and column 2
        // the last name.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].toArray().first().toString(), QStringLiteral("First Name"));
        QCOMPARE(rows[1].toArray()[0].toString(), QStringLiteral("Ann, \"Annie\""));
        QCOMPARE(rows[1].toArray()[2].toString(), QStringLiteral("Lee 🙂"));
        QCOMPARE(rows[2].toArray()[2].toString(), QStringLiteral("Zürich;x"));
    }

    void vcardAndICalendarReadBack()
    {
        // No --out is given, so the vCard text is read from the program's standard output.
        Result r = admin(args(QStringLiteral("vcard"), QStringLiteral("Person")));
        QCOMPARE(r.code, 0);
        const VCardReader::Result cards = VCardReader::read(r.out);
        // The reader must report no problems at all, compared as an empty list.
        QCOMPARE(cards.problems, QStringList());
        QCOMPARE(cards.contacts.size(), 2);
        QCOMPARE(cards.contacts[0].firstName, QStringLiteral("Ann, \"Annie\""));
        QCOMPARE(cards.contacts[0].companyName, QStringLiteral("Acme; \"Ltd\""));
        // The street written with char(10) must come back with a real newline.
        QCOMPARE(cards.contacts[0].home.street, QStringLiteral("Line 1\nLine 2"));
        // Stored as '1980-02-29 00:00:00', read back as a date only; the leap day checks the date
        // is not shifted.
        QCOMPARE(cards.contacts[0].birthday, QDate(1980, 2, 29));
        QCOMPARE(cards.contacts[1].lastName, QStringLiteral("Zürich;x"));

        r = admin(args(QStringLiteral("ical"), QStringLiteral("Task")));
        QCOMPARE(r.code, 0);
        CalendarReader::Result items = CalendarReader::read(r.out);
        QCOMPARE(items.tasks.size(), 1);
        QCOMPARE(items.tasks[0].summary, QStringLiteral("Plan, \"it\""));
        // The due time comes from DeliveryDate, 17:30 on 6 March.
        QCOMPARE(items.tasks[0].due, QDateTime(QDate(2026, 3, 6), QTime(17, 30)));
        QCOMPARE(items.tasks[0].percentComplete, 40);

        r = admin(args(QStringLiteral("ical"), QStringLiteral("Calendar")));
        QCOMPARE(r.code, 0);
        items = CalendarReader::read(r.out);
        QCOMPARE(items.events.size(), 1);
        QCOMPARE(items.events[0].summary, QStringLiteral("Meet; now"));
        // 15 = StartDate 10:00 minus RemDate 09:45.
        QCOMPARE(items.events[0].reminderMinutes, 15);
        QCOMPARE(items.events[0].attendees.value(0).email, QStringLiteral("ann@x.org"));
    }

    void failures_data()
    {
        // Each row gives the format, the list and an optional output path, the expected exit code,
        // and a text expected in standard error. Code 2 marks a wrong request; code 1 marks a file
        // that cannot be written.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Relative to the temporary folder in failures, so it names a folder that does not exist.
        const QString missing = QStringLiteral("/missing/folder/x.csv");
        QTest::newRow("vCard of events") << QStringList{"vcard", "Calendar"} << 2 << "vCard is written for the list Person";
        QTest::newRow("iCalendar of persons") << QStringList{"ical", "Person"} << 2 << "iCalendar is written for the lists";
        QTest::newRow("no such list") << QStringList{"csv", "Nope"} << 2 << "no list \"Nope\"";
        QTest::newRow("unknown format") << QStringList{"pdf", "Person"} << 2 << "unknown format \"pdf\"";
        QTest::newRow("folder missing") << QStringList{"csv", "Person", missing} << 1 << "No such file or directory";
        // "." stands for the temporary folder itself, so the output target is a directory.
        QTest::newRow("a folder") << QStringList{"vcard", "Person", "."} << 1 << "directory";
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        // value(2) is empty for two-element rows, so no --out is added and the output would go to
        // standard output.
        QString out = arguments.value(2);
        if (out == u".")
            out = m_dir.path();
        else if (!out.isEmpty())
            out = m_dir.path() + out;
        // Hidden entries are listed too, so the compare after the run shows a failed export left
        // no file behind, not even a hidden one.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const Result r = admin(args(arguments[0], arguments[1], out));
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A failure must write nothing to standard output either.
        QVERIFY(r.out.isEmpty());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }
};

QTEST_GUILESS_MAIN(tst_AdminExport)
#include "tst_AdminExport.moc"
