// The gateway's connection texts, its busy flag and user-interface hooks,
// and the web-mode retry rule (with a scripted web backend).
#include "core/data/DataGateway.h"
#include "core/data/WebBackend.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

namespace {

// Scripted web backend for the web-mode tests. Each open counts itself and records its SQL. While
// failuresLeft is above zero, open uses up one failure and returns the code held in failure, with
// a text chosen by that code. Otherwise it loads a one-field, one-row recordset whose PKey is 1.
// save counts itself and accepts the recordset's changes.
class FakeWeb : public WebBackend
{
public:
    // Number of upcoming opens that fail. For example, 1 gives one failed open and then successes;
    // 100 keeps every open in the test failing.
    int failuresLeft = 0;
    // Code for the failing opens. ConnectionFailed is paired with the unreachable-host text; any
    // other code gets the not-logged-in text, which the test later expects to see as the login
    // reason.
    int failure = DataErrorCode::ConnectionFailed;
    int opens = 0;
    int saves = 0;
    // Every SQL text handed to open, in order, so a test can check that the gateway passes the
    // query on without changing it.
    QStringList sqls;
    DataStatus open(Recordset &rs, const QString &, const QString &sql) override
    {
        ++opens;
        sqls << sql;
        if (failuresLeft > 0) {
            --failuresLeft;
            return DataStatus::failure(failure, failure == DataErrorCode::ConnectionFailed
                                                    ? QStringLiteral("host unreachable")
                                                    : QStringLiteral("Not logged in to the web database."));
        }
        // A successful open always yields the same shape: one Integer field named PKey holding 1.
        QVector<FieldInfo> f(1);
        f[0].name = QStringLiteral("PKey");
        f[0].type = FieldType::Integer;
        std::vector<Recordset::Row> rows(1);
        rows[0].values = {1};
        rs.load(f, rows);
        return DataStatus::success();
    }
    // Accepting the changes leaves the recordset with nothing pending, which the last step of the
    // web test checks after a delegated save.
    DataStatus save(Recordset &rs, const QString &) override
    {
        ++saves;
        rs.acceptChanges();
        return DataStatus::success();
    }
};

} // namespace

// Tests the gateway's connection-string rules, its read failures without a database, the busy flag
// with its cursor and login hooks, and the web-mode retry and quiet-period rules against FakeWeb.
class tst_GatewayHooks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Settings of kind "1" for hooks.db in the temporary directory. initTestCase creates this
    // file, and busyFlagAndHooks reuses it.
    ConnectionSettings sqliteFile()
    {
        ConnectionSettings s;
        s.kind = QStringLiteral("1");
        s.database = m_dir.filePath(QStringLiteral("hooks.db"));
        return s;
    }

private slots:
    // createIfMissing is needed here because a plain read does not create the file, as noDatabase
    // shows. The table t with one row gives later reads something to return.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ConnectionSettings s = sqliteFile();
        s.createIfMissing = true;
        DataGateway g;
        g.setConnection(s);
        QSqlDatabase db = g.database();
        QVERIFY(db.isOpen());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table t (PKey INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)")));
        QVERIFY(q.exec(QStringLiteral("insert into t (Name) values ('a')")));
    }

    void connectionStrings()
    {
        // The expected text for kind "1", and also for kind "0", which ignores user, password and
        // server.
        const QString jet =
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Password=;User ID=Admin;Data Source=C:\\Tess\\tessarine.mdb;"
                           "Mode=Share Deny None;Extended Properties='';Jet OLEDB:System database=;"
                           "Jet OLEDB:Registry Path='';Jet OLEDB:Database Password=tarn4817;Jet OLEDB:Engine Type=5;"
                           "Jet OLEDB:Database Locking Mode=1;Jet OLEDB:Global Partial Bulk Ops=2;"
                           "Jet OLEDB:Global Bulk Transactions=1;Jet OLEDB:New Database Password='';"
                           "Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=False;"
                           "Jet OLEDB:Don't Copy Locale on Compact=False;"
                           "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False");
        const QString db = QStringLiteral("C:\\Tess\\tessarine.mdb");
        const QString pw = DataGateway::defaultDatabasePassword();
        // Only the length of the built-in default password is checked; its value stays out of the
        // test.
        QCOMPARE(pw.size(), 8);
        QCOMPARE(DataGateway::buildConnectionString(QStringLiteral("1"), db, QString(), QString(), QString(), pw), jet);
        // Kind "0" gives the same text as kind "1", so the user, password and server arguments
        // have no effect for it.
        QCOMPARE(DataGateway::buildConnectionString(QStringLiteral("0"), db, QStringLiteral("u"), QStringLiteral("p"),
                                                    QStringLiteral("s"), pw),
                 jet);
        // The password is the caller's (from the settings), not built in.
        QVERIFY(DataGateway::buildConnectionString(QStringLiteral("1"), db, {}, {}, {}, QStringLiteral("other"))
                    .contains(QStringLiteral("Jet OLEDB:Database Password=other;")));
        // The section and key under which the settings hold the database password that callers
        // pass into buildConnectionString.
        QCOMPARE(DataGateway::databasePasswordSection(), QStringLiteral("VavezavEain"));
        QCOMPARE(DataGateway::databasePasswordKey(), QStringLiteral("DatabasePassword"));

        // Kind "2" quotes the user, password and database, and puts the server text unquoted into
        // Data Source, including its port. No password argument is passed here.
        QCOMPARE(DataGateway::buildConnectionString(QStringLiteral("2"), QStringLiteral("tess"), QStringLiteral("sa"),
                                                    QStringLiteral("secret"), QStringLiteral("dbhost:5432")),
                 QStringLiteral("Provider= 'sqloledb.1' ;Persist Security Info=True;User ID= 'sa';Password= 'secret';"
                                "Initial Catalog= 'tess';Data Source=dbhost:5432;Connect Timeout=0"));
        // Kinds "3" and "4" both use the server argument as a quoted data source name; only kind
        // "4" carries the user and password.
        QCOMPARE(DataGateway::buildConnectionString(QStringLiteral("3"), QStringLiteral("tess"), QStringLiteral("sa"),
                                                    QStringLiteral("secret"), QStringLiteral("dsn1")),
                 QStringLiteral("Provider= 'MSDASQL.1';Persist Security Info=False;Data Source= 'dsn1';"
                                "Connect Timeout=0;Initial Catalog= 'tess'"));
        QCOMPARE(DataGateway::buildConnectionString(QStringLiteral("4"), QStringLiteral("tess"), QStringLiteral("sa"),
                                                    QStringLiteral("secret"), QStringLiteral("dsn1")),
                 QStringLiteral("Provider= 'MSDASQL.1';Password= 'secret';Persist Security Info=True;User ID= 'sa';"
                                "Data Source= 'dsn1';Connect Timeout=0;Initial Catalog= 'tess'"));
        // Kind "5" keeps only the quoted database path and drops the user, password and server.
        QCOMPARE(DataGateway::buildConnectionString(QStringLiteral("5"), db, QStringLiteral("sa"), QStringLiteral("x"),
                                                    QStringLiteral("s")),
                 QStringLiteral("Provider= 'Microsoft.Jet.OLEDB.4.0';Persist Security Info=False;"
                                "Data Source= 'C:\\Tess\\tessarine.mdb'"));
        // Only the exact texts "0" to "5" are kinds. Empty text, "6", a letter, "10" and " 1" with
        // a leading space all give an empty string.
        for (const char *kind : {"", "6", "x", "10", " 1"})
            QCOMPARE(DataGateway::buildConnectionString(QLatin1String(kind), db, {}, {}, {}, pw), QString());

        // setConnection builds the string from the settings' own password. hasConnection turns
        // false once the database path is empty.
        DataGateway g;
        ConnectionSettings s;
        s.kind = QStringLiteral("1");
        s.database = db;
        s.databasePassword = pw;
        g.setConnection(s);
        QCOMPARE(g.connectionString(), jet);
        QCOMPARE(g.connectionKind(), QStringLiteral("1"));
        QVERIFY(g.hasConnection());
        s.database.clear();
        g.setConnection(s);
        QVERIFY(!g.hasConnection());
    }

    // A gateway with no settings fails the read and leaves the recordset closed.
    void noDatabase()
    {
        DataGateway g;
        Recordset rs;
        DataStatus st = g.openRecordset(rs, QStringLiteral("select 1"));
        QVERIFY(!st.ok);
        QVERIFY(!rs.isOpen());

        // A missing file gives ConnectionFailed, with the file name in the description.
        ConnectionSettings s;
        s.kind = QStringLiteral("1");
        s.database = m_dir.filePath(QStringLiteral("missing.db"));
        g.setConnection(s);
        st = g.openRecordset(rs, QStringLiteral("select 1"));
        QVERIFY(!st.ok);
        QCOMPARE(st.number, DataErrorCode::ConnectionFailed);
        QVERIFY(st.description.contains(QStringLiteral("missing.db")));
        QVERIFY(!QFile::exists(s.database)); // not created by a read

        // A file that is not a database.
        QFile junk(m_dir.filePath(QStringLiteral("junk.mdb")));
        // A file of 4096 'x' bytes is not a database. Only a failed read with some description is
        // required, not a particular code.
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        s.database = junk.fileName();
        g.setConnection(s);
        st = g.openRecordset(rs, QStringLiteral("select 1"));
        QVERIFY(!st.ok);
        QVERIFY(!st.description.isEmpty());
    }

    void busyFlagAndHooks()
    {
        DataGateway g;
        g.setConnection(sqliteFile());
        // cursorDepth adds 1 for each busy call and subtracts 1 for each release, so 0 after a
        // read means every busy call had its matching release.
        int cursorDepth = 0, cursorCalls = 0;
        DataStatus inner;
        bool tried = false;
        // On the first busy call only (guarded by tried), the hook starts a nested read while the
        // outer one holds the busy flag. The nested read must come back with Busy and must not
        // open its recordset.
        g.setBusyCursor = [&](bool busy) {
            cursorDepth += busy ? 1 : -1;
            ++cursorCalls;
            if (busy && !tried) {
                tried = true;
                // A second read while one runs returns at once.
                Recordset other;
                inner = g.openRecordset(other, QStringLiteral("select * from t"));
                QVERIFY(!other.isOpen());
            }
        };
        Recordset rs;
        QVERIFY(g.openRecordset(rs, QStringLiteral("select * from t")).ok);
        QCOMPARE(inner.ok, false);
        QCOMPARE(inner.number, DataErrorCode::Busy);
        // reported is set on the Busy result so that its caller shows no second message.
        QVERIFY(inner.reported); // not told: the read that runs tells what there is
        QCOMPARE(cursorDepth, 0);
        QVERIFY(!g.isBusy());
        // Released on a failing path as well.
        QVERIFY(!g.openRecordset(rs, QStringLiteral("select * from nowhere")).ok);
        QCOMPARE(cursorDepth, 0);
        QVERIFY(!g.isBusy());
        // Two outer reads each make one busy call and one release, so at least 4 calls; the nested
        // Busy read is not required to add any.
        QVERIFY(cursorCalls >= 4);
        // Saves show the hourglass too.
        QVERIFY(g.openRecordset(rs, QStringLiteral("select * from t")).ok);
        rs.setValue(QStringLiteral("Name"), QStringLiteral("b"));
        // A save adds exactly one busy call and one release: before + 2.
        const int before = cursorCalls;
        QVERIFY(g.saveRecordset(rs).ok);
        QCOMPARE(cursorCalls, before + 2);
        QCOMPARE(cursorDepth, 0);

        // Login hook: asked when nobody is logged in; the login window may
        // use the gateway itself.
        bool loggedIn = false;
        // The first read finds isLoggedIn false and calls showLogin before reading. The login
        // window's own read must succeed, so the gateway is not holding its busy flag at that
        // point. The second read finds the user logged in, and logins stays at 1.
        int logins = 0;
        g.isLoggedIn = [&] { return loggedIn; };
        g.showLogin = [&] {
            ++logins;
            Recordset users;
            const bool ok = g.openRecordset(users, QStringLiteral("select * from t")).ok;
            loggedIn = ok;
            return ok;
        };
        QVERIFY(g.openRecordset(rs, QStringLiteral("select * from t")).ok);
        QCOMPARE(logins, 1);
        QVERIFY(g.openRecordset(rs, QStringLiteral("select * from t")).ok);
        QCOMPARE(logins, 1);
    }

    // A lost session asks for the login once, with the reason, and reads
    // again; a server that does not answer is told once in plain words and
    // the reads right after fail quietly instead of repeating it; a declined
    // login is not asked again by the next read, and the next unit of work
    // asks for it before it begins.
    void webLostSessionAndUnreachableServer()
    {
        // Web mode sends reads and saves to the FakeWeb backend set here instead of an SQL
        // database; the web base appears in the unreachable-server message.
        DataGateway g;
        auto web = std::make_shared<FakeWeb>();
        g.setWebBackend(web);
        g.setWebMode(true);
        g.setWebBase(QStringLiteral("http://example.test/"));
        // For 200 ms after an unreachable-server message, reads fail at once without calling the
        // backend. The 250 ms waits below step past that window.
        g.quietAfterFailureMs = 200;
        QVERIFY(g.webMode());
        int logouts = 0;
        g.logOut = [&] { ++logouts; };
        QStringList errors, reasons;
        g.showError = [&](const QString &text) { errors << text; };
        bool busyDuringLogin = false, acceptLogin = true;
        g.showLogin = [&] {
            reasons << g.loginReason();
            busyDuringLogin |= g.isBusy();
            return acceptLogin;
        };

        // One NotLoggedIn failure: the gateway calls logOut once, shows the login with the
        // backend's text as loginReason, clears that reason afterwards and reads again, so the
        // backend sees 2 opens.
        web->failure = DataErrorCode::NotLoggedIn;
        web->failuresLeft = 1;
        Recordset rs;
        DataStatus st = g.openRecordset(rs, QStringLiteral("select * from t where a like '%x%'"));
        QVERIFY(st.ok);
        QVERIFY(rs.isOpen());
        QCOMPARE(web->opens, 2);
        QCOMPARE(logouts, 1);
        QCOMPARE(reasons, QStringList{QStringLiteral("Not logged in to the web database.")});
        QVERIFY(g.loginReason().isEmpty());
        QVERIFY(errors.isEmpty());
        // The % signs reach the backend untouched.
        QCOMPARE(web->sqls.last(), QStringLiteral("select * from t where a like '%x%'")); // as written
        QVERIFY(!busyDuringLogin);

        // With every open failing, the first read reaches the backend (open number 3) and shows
        // one error holding the web base and the backend's text. The three reads inside the quiet
        // window fail with reported set and never call the backend.
        web->failure = DataErrorCode::ConnectionFailed;
        web->failuresLeft = 100;
        for (int read = 0; read < 4; ++read) {
            st = g.openRecordset(rs, QStringLiteral("select 1"));
            QVERIFY(!st.ok);
            QVERIFY(st.reported);
            QVERIFY(!rs.isOpen());
        }
        QCOMPARE(web->opens, 3); // the three reads after the message did not wait on the server
        QCOMPARE(reasons.size(), 1);
        QCOMPARE(errors, QStringList{QStringLiteral("The web database server at http://example.test/ does not answer: "
                                                    "host unreachable")});
        QVERIFY(!g.isBusy());
        // After the quiet window has passed, reads reach the backend again.
        QTest::qWait(250);
        web->failuresLeft = 0;
        QVERIFY(g.openRecordset(rs, QStringLiteral("select 1")).ok);

        // A declined login makes this read fail with reported set. The next read, still inside the
        // quiet window, neither asks for the login again nor shows an error.
        web->failure = DataErrorCode::NotLoggedIn;
        web->failuresLeft = 1;
        acceptLogin = false;
        st = g.openRecordset(rs, QStringLiteral("select 1"));
        QVERIFY(!st.ok && st.reported);
        QCOMPARE(reasons.size(), 2);
        QVERIFY(!g.openRecordset(rs, QStringLiteral("select 1")).ok);
        QCOMPARE(reasons.size(), 2);
        QCOMPARE(errors.size(), 1);
        QTest::qWait(250);
        acceptLogin = true;
        {
            // After the window, opening a Transaction asks for the login before any work starts:
            // reasons grows to 3 and the unit's status is ok.
            DataGateway::Transaction unit(g);
            QVERIFY(unit.status().ok);
            QCOMPARE(reasons.size(), 3);
        }

        // Save delegates.
        web->failuresLeft = 0;
        QVERIFY(g.openRecordset(rs, QStringLiteral("select 1")).ok);
        // This changes the single row's PKey from 1 to 2 before the delegated save.
        rs.setValue(0, 2);
        QVERIFY(g.saveRecordset(rs).ok);
        QCOMPARE(web->saves, 1);
        QVERIFY(!rs.hasPendingChanges());
        QCOMPARE(rs.value(0).toInt(), 2); // the row stays visible and current
    }
};

QTEST_GUILESS_MAIN(tst_GatewayHooks)
#include "tst_GatewayHooks.moc"
