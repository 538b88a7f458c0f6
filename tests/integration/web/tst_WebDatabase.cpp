// The program's web mode against a real tessarine-webdb on loopback, over
// SQLite and (when the test PostgreSQL runs) over PostgreSQL.
#include "WebDbFixture.h"

#include "server/GetDataReader.h"
#include "core/data/web/RowsetXml.h"

using namespace tess;
using namespace tess::webtest;

// Exercises web mode end to end: logon, sessions, reading and writing rows, refused statements,
// rights, conflicts, an unreachable server, the streamed answer's bytes and the server's log.
class TestWebDatabase : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

    int count(const QString &sql) { return m_web.count(sql); }

private slots:
    // Each test runs over SQLite and PostgreSQL; the PostgreSQL row is skipped when no test server
    // is configured.
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    void logonChecksNameInAnyCaseAndPassword()
    {
        Client c(m_web.base);
        QVERIFY(!c.logon("admin", "wrong"));
        // The capitalised name is accepted too. The admin's Status is expected to be 0, unlike the
        // clerk's, which set-up inserted as 1.
        const auto r = c.backend->logon(m_web.base, "ADMIN", kAdminPassword);
        QVERIFY(r.status);
        QVERIFY(r.accepted);
        QVERIFY(r.userKey > 0);
        QCOMPARE(r.userStatus, 0);
    }

    void requestsWithoutSessionAreRefused()
    {
        Client c(m_web.base);
        Recordset rs;
        // The backend is used directly, with no logon and so no session cookie, and no gateway
        // that could ask for a login.
        QVERIFY(!c.backend->open(rs, m_web.base, "select * from Person"));
        Recordset in;
        // A one-field in-memory recordset with a pending new row is enough to attempt a post; the
        // count below shows nothing was stored.
        in.appendField("LastName", FieldType::Text);
        in.openInMemory();
        in.addNew();
        in.setValue("LastName", "X");
        QVERIFY(!c.backend->save(in, m_web.base));
        QCOMPARE(count("select count(*) from Person"), 0);
    }

    void openEditInsertDeleteRoundTrip()
    {
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        // On the fresh database no Person row has key 0, so this yields the table's fields with no
        // rows to add to.
        QVERIFY(c.gateway.openRecordset(rs, "select * from Person where PKey = 0"));
        rs.addNew();
        rs.setValue("LastName", "Smith");
        // A newline and a tab must survive the round trip; they are checked after reopening.
        rs.setValue("FirstName", "Ann\nMarie\tX");
        rs.addNew();
        rs.setValue("LastName", "Jones");
        // Both new rows go in one save. The keys come back in row order, so Jones's key is above
        // Smith's.
        DataStatus s = c.gateway.saveRecordset(rs);
        QVERIFY2(s, qPrintable(s.description));
        QVERIFY(!rs.hasPendingChanges());
        rs.moveFirst();
        const int smith = rs.value("PKey").toInt();
        QVERIFY(smith > 0);
        rs.moveNext();
        QVERIFY(rs.value("PKey").toInt() > smith);
        // A second save posts nothing again.
        QVERIFY(c.gateway.saveRecordset(rs));
        QCOMPARE(count("select count(*) from Person"), 2);

        Recordset edit;
        QVERIFY(c.gateway.openRecordset(edit, QStringLiteral("select * from Person where PKey = %1").arg(smith)));
        QCOMPARE(edit.value("FirstName").toString(), QStringLiteral("Ann\nMarie\tX"));
        edit.setValue("Phone", "555");
        // An empty QVariant must be stored as null, not as empty text, as the is null condition
        // below checks.
        edit.setValue("FirstName", QVariant());
        s = c.gateway.saveRecordset(edit);
        QVERIFY2(s, qPrintable(s.description));
        QCOMPARE(count(QStringLiteral("select count(*) from Person where Phone = '555' and FirstName is null")), 1);

        Recordset del;
        QVERIFY(c.gateway.openRecordset(del, "select * from Person where LastName = 'Jones'"));
        // Only Jones matches, so one row is marked deleted and the count falls to 1.
        del.deleteCurrent();
        QVERIFY(c.gateway.saveRecordset(del));
        QCOMPARE(count("select count(*) from Person"), 1);
    }

    void likePatternArrivesAsWritten()
    {
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(c.gateway.openRecordset(rs, "select * from Person where PKey = 0"));
        // These names carry %, #, & and +, which have meanings in URLs. Only the first holds the
        // run #&+, so exactly one row matches the pattern.
        for (const char *name : {"a%#&+b", "a#b", "plain"}) {
            rs.addNew();
            rs.setValue("LastName", QString::fromLatin1(name));
        }
        QVERIFY(c.gateway.saveRecordset(rs));
        Recordset found;
        QVERIFY(c.gateway.openRecordset(found, "select LastName from Person where LastName like '%#&+%'"));
        QCOMPARE(found.recordCount(), 1);
        QCOMPARE(found.value("LastName").toString(), QStringLiteral("a%#&+b"));
    }

    void onlyOneSelectIsAnswered_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("delete") << "delete from users";
        QTest::newRow("two statements") << "select 1; delete from users";
        QTest::newRow("update") << "update users set Status = 0";
        // The comment mentions select, but the statement is a delete, and it must be refused like
        // the others.
        QTest::newRow("comment hides nothing") << "/* select */ delete from users";
    }
    void onlyOneSelectIsAnswered()
    {
        QFETCH(QString, sql);
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        int logins = 0;
        // Counts login prompts: a refusal must come back as an error, not as a lost session that
        // asks for a logon again.
        c.gateway.showLogin = [&] {
            ++logins;
            return true;
        };
        Recordset rs;
        const DataStatus s = c.gateway.openRecordset(rs, sql);
        QVERIFY(!s);
        QVERIFY(!s.description.isEmpty());
        // A refusal is the server's answer, not a lost session.
        QCOMPARE(logins, 0);
        QVERIFY(!m_prompter->texts().contains(QStringLiteral("Error connect")));
        // Both users from set-up still exist, so none of the statements ran.
        QCOMPARE(count("select count(*) from users"), 2);
    }

    void passwordsNeverLeaveTheServer()
    {
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        // The administrator may read users, yet the answer must carry no UPassword column.
        QVERIFY(c.gateway.openRecordset(rs, "select * from users"));
        QVERIFY(rs.recordCount() == 2);
        QVERIFY(!rs.hasField("UPassword"));
    }

    // The server writes an answer as the engine steps the rows; it must be
    // the document the whole recordset gives, byte for byte.
    void streamedAnswerIsTheRecordsetsDocument()
    {
        QFETCH_GLOBAL(QString, engine);
        const bool sqlite = engine == QLatin1String("sqlite");
        // Written past the server, with &, <, > and quotes in the name so the document's escaping
        // is compared too; the next row has a null name.
        QVERIFY(m_web.ownerExec("insert into Task (TskName, StartDate, DeliveryDate, Duration, Notes) values "
                                "('a & <b> \"c\"', '2026-03-05 09:00:10', '2026-03-06 00:00:00', 3, 'n')"));
        QVERIFY(m_web.ownerExec("insert into Task (TskName) values (NULL)"));
        if (sqlite) {
            // Dates in the forms other programs leave in SQLite's text.
            for (const char *date : {"2026-03-05", "2026-03-05T09:00:10", "2026-02-30 10:00:00", "0999-01-01 00:00:00",
                                     "2026-03-05 24:00:00", "not a date", "2026-03-05 09:00:10.250"})
                QVERIFY(m_web.ownerExec(QStringLiteral("insert into Task (TskName, StartDate) values ('odd', '%1')")
                                            .arg(QLatin1String(date))));
        }
        // SQLite has only the owner's file; PostgreSQL reads use the read role's connection that
        // prepare() set up.
        GetDataReader reader(sqlite ? m_web.connection : m_web.readConnection, 10000, 64 << 20);
        DataGateway owner;
        owner.setConnection(m_web.connection);
        reader.setOwner(&owner);
        const ReadRights all = ReadRights::administrator();
        // Notes is dropped from the streamed answer, so the expected document below must drop it
        // too.
        const auto hidden = [](const FieldInfo &f) { return f.name == QLatin1String("Notes"); };
        // The statements cover a repeated column, a quoted alias with a space, grouping with
        // aggregates, an empty result and the users table.
        const QStringList texts = {
            "select * from Task",
            "select PKey, PKey, TskName as \"two words\" from Task",
            "select Project, count(*) as n, max(StartDate) as latest from Task group by Project",
            "select * from Task where PKey < 0",
            "select * from Users",
        };
        for (const QString &sql : texts) {
            QByteArray streamed;
            int rows = -1;
            // answer() writes the document while stepping the rows and reports how many rows it
            // wrote.
            QVERIFY2(reader.answer(sql, all, hidden, &streamed, &rows), qPrintable(sql));
            Recordset whole;
            // open() reads the same statement whole into a recordset, which is the reference for
            // the bytes.
            QVERIFY(reader.open(whole, sql, all));
            Recordset shown;
            QVector<FieldInfo> fields;
            QVector<int> kept;
            // Keeps the other columns in their order and copies only their values from each row.
            // For example, with Notes at index 3 of 5, kept is {0, 1, 2, 4}.
            for (int c = 0; c < whole.fieldCount(); ++c)
                if (!hidden(whole.field(c))) {
                    fields << whole.field(c);
                    kept << c;
                }
            std::vector<Recordset::Row> keptRows;
            for (const Recordset::Row &r : whole.rows()) {
                Recordset::Row row;
                for (int c : kept)
                    row.values << r.values[c];
                keptRows.push_back(row);
            }
            shown.load(fields, std::move(keptRows));
            QCOMPARE(rows, whole.recordCount());
            // The streamed bytes must equal RowsetXml::write of that filtered recordset exactly.
            QCOMPARE(streamed, RowsetXml::write(shown));
        }
    }

    void rightsAreEnforced()
    {
        Client clerk(m_web.base);
        QVERIFY(clerk.logon("clerk", kClerkPassword));
        Recordset task;
        // The clerk may look at tasks, so opening works; adding one is refused, and the table
        // stays empty.
        QVERIFY(clerk.backend->open(task, m_web.base, "select * from Task where PKey = 0"));
        task.addNew();
        task.setValue("TskName", "not allowed");
        QVERIFY(!clerk.backend->save(task, m_web.base));
        QCOMPARE(count("select count(*) from Task"), 0);

        Recordset users;
        // This is the clerk's own users row, with Status 1 from set-up. Changing it is refused,
        // and the Status read back must still be 1.
        QVERIFY(clerk.backend->open(users, m_web.base, "select * from users where UserName = 'clerk'"));
        users.setValue("Status", 0);
        QVERIFY(!clerk.backend->save(users, m_web.base));
        QCOMPARE(count("select Status from users where UserName = 'clerk'"), 1);
    }

    void malformedPutIsRejected()
    {
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        QByteArray answer;
        // Truncated XML is posted straight to putdata.asp. The HTTP post itself goes through, and
        // the refusal shows in the parsed answer's status.
        QVERIFY(c.backend->post(HttpWebBackend::pageUrl(m_web.base, "putdata.asp", {}), "<xml><rs:data>", &answer));
        QVERIFY(!PutDataAnswer::parse(answer).status);
    }

    void concurrentEditIsAConflict()
    {
        Client a(m_web.base), b(m_web.base);
        QVERIFY(a.logon("admin", kAdminPassword));
        QVERIFY(b.logon("admin", kAdminPassword));
        Recordset seed;
        QVERIFY(a.gateway.openRecordset(seed, "select * from Person where PKey = 0"));
        seed.addNew();
        seed.setValue("LastName", "Shared");
        QVERIFY(a.gateway.saveRecordset(seed));

        Recordset ra, rb;
        // Both open before either saves, so both hold the same version. A saves first; B's save
        // must then fail, keep its change pending and leave A's phone.
        QVERIFY(a.gateway.openRecordset(ra, "select * from Person where LastName = 'Shared'"));
        QVERIFY(b.gateway.openRecordset(rb, "select * from Person where LastName = 'Shared'"));
        ra.setValue("Phone", "1");
        rb.setValue("Phone", "2");
        QVERIFY(a.gateway.saveRecordset(ra));
        const DataStatus s = b.gateway.saveRecordset(rb);
        QVERIFY(!s);
        QVERIFY(rb.hasPendingChanges());
        QCOMPARE(count("select count(*) from Person where Phone = '1'"), 1);
    }

    // Nothing listens there: no login (it cannot help), one message in
    // plain words, and the reads right after do not repeat it.
    void unreachableServerIsToldOnce()
    {
        // Port 1 has no listener here; the shorter timeout keeps the test quick if connecting
        // hangs.
        Client c(QStringLiteral("http://127.0.0.1:1/nothing/"));
        c.backend->setTimeoutMs(2000);
        int logins = 0;
        c.gateway.showLogin = [&] {
            ++logins;
            return true;
        };
        Recordset rs;
        // Both reads fail, yet the prompter must hold one message naming the address, and no login
        // may be offered.
        QVERIFY(!c.gateway.openRecordset(rs, "select * from Person"));
        QVERIFY(!c.gateway.openRecordset(rs, "select * from Task"));
        QCOMPARE(logins, 0);
        const QStringList told = m_prompter->texts();
        QVERIFY2(told.size() == 1
                     && told.first().startsWith("The web database server at http://127.0.0.1:1/nothing/ does not answer: "),
                 qPrintable(told.join(u'|')));
    }

    void logNamesNoPassword()
    {
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        QVERIFY(!c.logon("admin", "guess-this"));
        // start() points the server's log at webdb.log in the fixture's directory.
        QFile log(m_web.dir.filePath(QStringLiteral("webdb.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // The log names the logon but holds neither the admin password's text nor the wrong guess.
        QVERIFY(text.contains("logon"));
        QVERIFY(!text.contains("s3cret"));
        QVERIFY(!text.contains("guess-this"));
    }
};

// A main without a GUI application, so the tests run headless.
QTEST_GUILESS_MAIN(TestWebDatabase)
#include "tst_WebDatabase.moc"
