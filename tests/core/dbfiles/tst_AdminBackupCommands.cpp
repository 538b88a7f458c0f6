/*
 * Runs the admin tool as a separate process for backup and restore, the way a scheduled job would,
 * and checks its exit code, its output text and the database it leaves behind. Each test builds a
 * program database in one shared temporary directory with the testdb helpers, runs commands
 * through admin, and reads row counts back directly through SQLite. The whole case is skipped when
 * the tool is not found under the build directory named by TESSARINE_BUILD_DIR.
 */
#include "SqliteHolder.h"
#include "TestDatabases.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// tessarine-admin backup / restore as a scheduled job would run them.
class TestAdminBackupCommands : public QObject
{
    Q_OBJECT

    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Run admin(const QStringList &args)
    {
        QProcess p;
        p.start(m_admin, args);
        Run r;
        if (!p.waitForFinished(60000))
            return r;
        // Both a crash and a timeout leave exitCode at -1, so neither can be mistaken for the
        // tool's own exit code 1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QString m_admin;
    // One directory for the whole case; each test uses its own file names inside it.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        m_admin = qEnvironmentVariable("TESSARINE_BUILD_DIR") + QStringLiteral("/src/admin/tessarine-admin");
        if (!QFileInfo(m_admin).isExecutable())
            QSKIP("tessarine-admin is not built");
    }

    void backupThenRestore()
    {
        const QString db = m_dir.filePath(QStringLiteral("tessarine.mdb"));
        const QString zip = m_dir.filePath(QStringLiteral("nightly.zip"));
        QVERIFY(testdb::createProgramDatabase(db, 12));

        Run r = admin({QStringLiteral("backup"), db, zip});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(testdb::zipEntries(zip), QStringList{QStringLiteral("tessarine.mdb")});

        // An existing target is kept unless --force says otherwise.
        sqlite3 *conn = testdb::open(db);
        // Person is emptied after the backup, so a later count of 12 can only come from the
        // restore.
        QVERIFY(testdb::exec(conn, "DELETE FROM Person"));
        sqlite3_close(conn);
        r = admin({QStringLiteral("restore"), zip, db});
        // Without --force the restore exits 1, and the emptied target is left untouched (count
        // stays 0).
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QLatin1String("--force")));
        QCOMPARE(testdb::scalar(db, "select count(*) from Person"), 0);

        r = admin({QStringLiteral("restore"), zip, db, QStringLiteral("--force")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QLatin1String(" Restored Successfully to ")));
        QCOMPARE(testdb::scalar(db, "select count(*) from Person"), 12);

        const QString fresh = m_dir.filePath(QStringLiteral("elsewhere.mdb"));
        // A target that does not exist yet needs no --force.
        r = admin({QStringLiteral("restore"), zip, fresh});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(testdb::scalar(fresh, "select count(*) from Person"), 12);
    }

    void restoreOverADatabaseInUseIsRefused()
    {
        // Even --force does not pull a database away from a running program.
        const QString db = m_dir.filePath(QStringLiteral("live.mdb"));
        const QString zip = m_dir.filePath(QStringLiteral("live.zip"));
        QVERIFY(testdb::createProgramDatabase(db, 4));
        Run r = admin({QStringLiteral("backup"), db, zip});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        sqlite3 *conn = testdb::open(db);
        QVERIFY(testdb::exec(conn, "DELETE FROM Person"));
        sqlite3_close(conn);

        // The holder keeps an idle connection open on db while the restore below runs.
        SqliteHolder holder(db);
        QVERIFY(holder.isReady());
        r = admin({QStringLiteral("restore"), zip, db, QStringLiteral("--force")});
        QCOMPARE(r.exitCode, 1);
        // The error names the holding program and its process id.
        QVERIFY2(r.err.contains(QStringLiteral("sqlite_holder (process %1)").arg(holder.pid())), qPrintable(r.err));
        QVERIFY(r.err.contains(QLatin1String("was left as it was")));
        QVERIFY(holder.stop());
        // The refused restore left the emptied database as it was. Once the holder stops, the same
        // command succeeds.
        QCOMPARE(testdb::scalar(db, "select count(*) from Person"), 0);

        r = admin({QStringLiteral("restore"), zip, db, QStringLiteral("--force")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(testdb::scalar(db, "select count(*) from Person"), 4);
    }

    void failuresExitNonZeroWithAReason()
    {
        Run r = admin({QStringLiteral("backup"), m_dir.filePath(QStringLiteral("missing.mdb")),
                       m_dir.filePath(QStringLiteral("x.zip"))});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QLatin1String("missing.mdb")));

        const QString zip = m_dir.filePath(QStringLiteral("evil.zip"));
        // An entry name that climbs out of the folder is refused. Neither the target nor a file
        // beside the temporary folder may appear.
        QVERIFY(testdb::writeZip(zip, {{"../evil.mdb", "x"}}));
        const QString target = m_dir.filePath(QStringLiteral("sub/target.mdb"));
        r = admin({QStringLiteral("restore"), zip, target});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QLatin1String("Restored Not Successfull")));
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("evil.mdb"))));

        // Too few arguments give exit code 2, distinct from the 1 returned for failures while
        // running.
        QCOMPARE(admin({QStringLiteral("backup"), QStringLiteral("only-one")}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestAdminBackupCommands)
#include "tst_AdminBackupCommands.moc"
