// tessarine-admin init-db and set-password, run as the real program.

#include "SchemaTestDb.h"

#include "core/app/passwords/PasswordHash.h"
#include "core/schema/Schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using schematest::TestDb;
using tess::PasswordHash;
using tess::Schema;

namespace {

// Outcome of one run of the program. `code` stays -1 when the program did not start, ran past the
// timeout or did not exit normally, so -1 never matches the codes 0, 1 and 2 that the tests
// expect.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

QString adminProgram()
{
    // If TESSARINE_BUILD_DIR is unset, the path starts with "/src/admin", which initTestCase finds
    // not executable and so skips every test.
    return qEnvironmentVariable("TESSARINE_BUILD_DIR") + QStringLiteral("/src/admin/tessarine-admin");
}

Result admin(const QStringList &args, const QByteArray &input = QByteArray(),
             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    // No controlling terminal: set-password would ask on it.
    p.setChildProcessModifier([] { ::setsid(); });
    // Runs the program with `args`, writes `input` to its standard input and then closes it, so
    // any read there ends at end of file instead of waiting. An empty `input` therefore gives an
    // immediate end of file. The environment defaults to the test's own.
    p.start(adminProgram(), args);
    Result r;
    // After 10 seconds without a start, the caller gets code -1 and empty output.
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    // Closing the write channel is what lets set-password stop reading at end of input; without it
    // the program would wait until the 60 second timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        // Killing and then waiting keeps the QProcess from being destroyed while its child still
        // runs.
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash or kill counts as -1 rather than whatever exitCode() reports, so it cannot pass as
    // success.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// users.UPassword of `user` in an SQLite file, read with a connection of its own.
QVariant storedPassword(const QString &path, const QString &user)
{
    QVariant v;
    {
        // The connection gets its own name so it does not clash with others. The inner block
        // destroys `db` and `q` before removeDatabase, which Qt needs to drop a connection still
        // in use. A file that won't open, a missing user and a NULL column all give a null
        // QVariant, which the tests read as "no password set".
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare("SELECT UPassword FROM users WHERE UserName = ?");
            q.addBindValue(user);
            if (q.exec() && q.next())
                v = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase("peek");
    return v;
}

QVariant pgScalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    // Gives the first column of the first row, or a null QVariant when the query fails or returns
    // no rows; a stored NULL gives a null QVariant as well.
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

} // namespace

class tst_AdminSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFileInfo(adminProgram()).isExecutable())
            QSKIP("tessarine-admin is not built (TESSARINE_BUILD_DIR)");
    }

    void sqliteInitAndPassword()
    {
        // Each step works on the same file, so the later checks depend on the hash left by the
        // step before.
        QTemporaryDir tmp;
        const QString path = tmp.filePath("new.mdb");
        Result r = admin({"init-db", "--sqlite", path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains("admin"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QString reason;
            // `reason` is filled only when the check fails, for the failure message.
            QVERIFY2(Schema::isTessarineDatabase(db, &reason), qPrintable(reason));
            db.close();
        }
        QSqlDatabase::removeDatabase("check");
        // A fresh database holds an admin user with no password.
        QVERIFY(storedPassword(path, "admin").isNull());

        // Never overwrites.
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        r = admin({"init-db", "--sqlite", path});
        // Runtime errors exit with 1; usage errors exit with 2, as usageErrors checks.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("exists already"), qPrintable(r.err));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A byte-for-byte comparison with the copy taken before proves the second init-db wrote
        // nothing.
        QCOMPARE(f.readAll(), before);
        f.close();

        // The password comes from standard input (not a terminal); the user
        // name matches without regard to case.
        r = admin({"set-password", "ADMIN", "--sqlite", path}, "s3cret pass\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(!r.out.contains("s3cret"));
        const QString stored = storedPassword(path, "admin").toString();
        QVERIFY(stored.startsWith("$argon2id$"));
        QVERIFY(PasswordHash::verify("s3cret pass", stored));
        // Only the whole line, space included, verifies, so the input is not cut at the first
        // word.
        QVERIFY(!PasswordHash::verify("s3cret", stored));

        // A line end of Windows and no line end at all.
        r = admin({"set-password", "admin", "--sqlite", path}, "other\r\n");
        // The stored password is "other": the carriage return is dropped along with the newline.
        QCOMPARE(r.code, 0);
        QVERIFY(PasswordHash::verify("other", storedPassword(path, "admin").toString()));
        // The user name may follow the options.
        r = admin({"set-password", "--sqlite", path, "admin"}, "third");
        QCOMPARE(r.code, 0);
        QVERIFY(PasswordHash::verify("third", storedPassword(path, "admin").toString()));

        // Errors leave the stored hash alone.
        const QString kept = storedPassword(path, "admin").toString();
        r = admin({"set-password", "admin", "--sqlite", path}, "\n");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("empty"), qPrintable(r.err));
        // An empty input is end of file with no line at all. Because setsid left the child without
        // a terminal, the program has nowhere to ask and fails.
        r = admin({"set-password", "admin", "--sqlite", path}, "");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("no terminal to ask on"), qPrintable(r.err));
        r = admin({"set-password", "nobody", "--sqlite", path}, "x\n");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("no user \"nobody\""), qPrintable(r.err));
        // None of the three failures above changed the hash.
        QCOMPARE(storedPassword(path, "admin").toString(), kept);

        // --clear: the next login sets a password.
        r = admin({"set-password", "admin", "--clear", "--sqlite", path});
        QCOMPARE(r.code, 0);
        QVERIFY(storedPassword(path, "admin").isNull());
    }

    // Nothing piped in, but a terminal: the password is asked there.
    void asksOnTheTerminal()
    {
        // script(1) gives the command a pseudo-terminal, which this test needs.
        if (QStandardPaths::findExecutable("script").isEmpty())
            QSKIP("no script(1) to give the command a terminal");
        QTemporaryDir tmp;
        const QString path = tmp.filePath("t.db");
        QCOMPARE(admin({"init-db", "--sqlite", path}).code, 0);
        QProcess p;
        p.setChildProcessModifier([] { ::setsid(); });
        // Standard input comes from /dev/null inside script, so nothing is piped in and the
        // program has to use the terminal.
        const QString command = QStringLiteral("'%1' set-password admin --sqlite '%2' < /dev/null").arg(adminProgram(), path);
        // -q keeps script quiet, -e passes on the command's exit code, -c gives the command, and
        // /dev/null takes the typescript.
        p.start("script", {"-qec", command, "/dev/null"});
        QVERIFY(p.waitForStarted());
        // Typed after each prompt: input that comes before the echo is
        // switched off is flushed, as on a real terminal.
        QByteArray seen;
        for (const char *prompt : {"New password for admin:", "Repeat the password:"}) {
            QElapsedTimer waited;
            waited.start();
            // Polls in 200 ms steps for up to 30 seconds per prompt. `seen` keeps all earlier
            // output, which is harmless since the two prompts differ.
            while (!seen.contains(prompt) && waited.elapsed() < 30000) {
                p.waitForReadyRead(200);
                seen += p.readAll();
            }
            QVERIFY2(seen.contains(prompt), seen.constData());
            // The same text answers both prompts, so the repetition matches.
            p.write("on the tty\n");
        }
        QVERIFY(p.waitForFinished(60000));
        // Thanks to -e, this is the admin program's own exit code.
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
        QVERIFY(PasswordHash::verify("on the tty", storedPassword(path, "admin").toString()));
    }

    void usageErrors()
    {
        QTemporaryDir tmp;
        Result r = admin({"init-db"});
        // A missing --sqlite or --pg is a usage error.
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains("--sqlite FILE or --pg"));
        r = admin({"init-db", "--sqlite", tmp.filePath("a.db"), "extra"});
        QCOMPARE(r.code, 2);
        // An extra argument is rejected before the file is created.
        QVERIFY(!QFile::exists(tmp.filePath("a.db")));
        r = admin({"init-db", "--sqlite", tmp.filePath("no/such/folder/a.db")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("does not exist"));
        r = admin({"set-password", "--sqlite", tmp.filePath("a.db")});
        QCOMPARE(r.code, 2);
        // A database file that is missing is reported and not created.
        r = admin({"set-password", "admin", "--sqlite", tmp.filePath("missing.db")}, "x\n");
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("does not exist"));
        QVERIFY(!QFile::exists(tmp.filePath("missing.db")));
        // A SQLite file of another program.
        const QString other = tmp.filePath("other.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
            db.setDatabaseName(other);
            QVERIFY(db.open());
            // Only a users table with the two columns the tool touches; the schema check still
            // rejects the file.
            QSqlQuery(db).exec("CREATE TABLE users (UserName TEXT, UPassword TEXT)");
            QSqlQuery(db).exec("INSERT INTO users VALUES ('admin', NULL)");
            db.close();
        }
        QSqlDatabase::removeDatabase("other");
        r = admin({"set-password", "admin", "--sqlite", other}, "x\n");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("not a Tessarine database"), qPrintable(r.err));
        r = admin({"init-db", "--sqlite", other});
        // init-db also refuses this file because it exists already.
        QCOMPARE(r.code, 1);
    }

    // Without --sqlite or --pg, set-password uses the program's database:
    // "Database" of Tessarine.ini in the program folder (--home DIR).
    void programDatabase()
    {
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        const QString path = elsewhere.filePath("mine.mdb");
        QCOMPARE(admin({"init-db", "--sqlite", path}).code, 0);
        QFile ini(home.filePath("Tessarine.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The Database key holds the quoted path, under the group that Tessarine.ini uses.
        ini.write(QStringLiteral("[VavezavEain]\nDatabase='%1'\n").arg(path).toUtf8());
        ini.close();
        // --home points the program at the folder holding Tessarine.ini.
        Result r = admin({"set-password", "admin", "--home", home.path()}, "viaini\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(PasswordHash::verify("viaini", storedPassword(path, "admin").toString()));
        // No settings: tessarine.mdb in the program folder.
        QTemporaryDir bare;
        r = admin({"set-password", "admin", "--home", bare.path()}, "x\n");
        QCOMPARE(r.code, 1);
        // With no Tessarine.ini the program falls back to tessarine.mdb in that folder; it does
        // not exist there, and the error names it.
        QVERIFY2(r.err.contains("tessarine.mdb"), qPrintable(r.err));
    }

    void postgres()
    {
        if (!schematest::pgAvailable())
            QSKIP("no PostgreSQL test server (TESSARINE_PG_HOST)");
        TestDb t("pg");
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The program connects with the test database's connection string.
        Result r = admin({"init-db", "--pg", t.connInfo()});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QSqlDatabase db = t.db();
        QVERIFY(Schema::isTessarineDatabase(db));
        QVERIFY(pgScalar(db, "SELECT UPassword FROM users").isNull());

        r = admin({"init-db", "--pg", t.connInfo()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("already holds"), qPrintable(r.err));
        // The refused second init-db left the single users row alone.
        QCOMPARE(pgScalar(db, "SELECT COUNT(*) FROM users").toInt(), 1);

        // The user name matches without regard to case here too.
        r = admin({"set-password", "Admin", "--pg", t.connInfo()}, "pg secret\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(PasswordHash::verify("pg secret", pgScalar(db, "SELECT UPassword FROM users").toString()));

        // The PG* environment instead of a connection string.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGHOST", qEnvironmentVariable("TESSARINE_PG_HOST"));
        // Defaults are port 5432 and user postgres. PGPASSWORD is set only when a test password is
        // given.
        env.insert("PGPORT", qEnvironmentVariable("TESSARINE_PG_PORT", "5432"));
        env.insert("PGUSER", qEnvironmentVariable("TESSARINE_PG_USER", "postgres"));
        env.insert("PGDATABASE", t.pgName());
        if (!qEnvironmentVariableIsEmpty("TESSARINE_PG_PASSWORD"))
            env.insert("PGPASSWORD", qEnvironmentVariable("TESSARINE_PG_PASSWORD"));
        // "--pg" without a value takes the connection from the PG* variables.
        r = admin({"set-password", "admin", "--pg"}, "from env\n", env);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(PasswordHash::verify("from env", pgScalar(db, "SELECT UPassword FROM users").toString()));

        TestDb fresh("pg");
        QVERIFY2(fresh.ok(), qPrintable(fresh.error()));
        env.insert("PGDATABASE", fresh.pgName());
        r = admin({"init-db", "--pg"}, QByteArray(), env);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QSqlDatabase freshDb = fresh.db();
        QVERIFY(Schema::isTessarineDatabase(freshDb));

        // A first setup's usual mistakes name the step that mends them.
        const QString role = QStringLiteral("tess_hint_%1").arg(QCoreApplication::applicationPid());
        // The role name carries the process id, so test runs side by side do not clash. The role
        // does not exist yet, so the error has to suggest creating it.
        const QString asRole = schematest::pgConnInfo(fresh.pgName()).replace(
            QRegularExpression("user=\\S+"), "user=" + role);
        r = admin({"init-db", "--pg", asRole});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("CREATE ROLE " + role + " LOGIN"), qPrintable(r.err));
        TestDb notOwned("pg");
        // Once the role exists it can log in, but it does not own `notOwned`, so the hint has to
        // be about creating an owned database.
        QVERIFY(QSqlQuery(db).exec("CREATE ROLE " + role + " LOGIN"));
        r = admin({"init-db", "--pg", schematest::pgConnInfo(notOwned.pgName()).replace(QRegularExpression("user=\\S+"),
                                                                              "user=" + role)});
        // The role is dropped before the checks, because a failing QCOMPARE returns from the test
        // and would leave it behind.
        QSqlQuery(db).exec("DROP ROLE " + role);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("createdb -O ROLE DATABASE"), qPrintable(r.err));

        // A server that is not there.
        r = admin({"set-password", "admin", "--pg", "host=127.0.0.1 port=1 dbname=x connect_timeout=3"}, "x\n");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("cannot connect"), qPrintable(r.err));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_AdminSchema)
#include "tst_AdminSchema.moc"
