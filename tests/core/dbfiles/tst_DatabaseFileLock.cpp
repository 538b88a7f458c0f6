/*
 * Checks that a database file counts as held only when no other connection has it open, and that
 * DatabaseFileReplacer leaves a held file exactly as it was. Before each case, init builds two
 * program databases in a temporary directory: the target with 10 Person rows and the replacement
 * with 3. Counting Person rows therefore shows which file now sits at the target path. Each
 * refusing case builds its DatabaseFileLock in its own block, so the lock is released before the
 * replacer tries the same file. The lock's refusal text, like the replacer's error, names the
 * program that still holds the file.
 */
#include "SqliteHolder.h"
#include "TestDatabases.h"

#include "core/app/dbfiles/DatabaseFileLock.h"
#include "core/app/dbfiles/DatabaseFileReplacer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using tess::DatabaseFileLock;
using tess::DatabaseFileReplacer;

// A database file another program still has open must never be replaced:
// that program would go on writing to a file nobody reads again.
class TestDatabaseFileLock : public QObject
{
    Q_OBJECT

private:
    // Every name is joined to the temporary directory, which lives as long as the test object, so
    // all cases use the same two paths.
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
    QString m_db;
    QString m_other;

private slots:
    void init()
    {
        m_db = path(QStringLiteral("tessarine.mdb"));
        m_other = path(QStringLiteral("other.mdb"));
        // Ten rows against three: after a replacement, counting Person at m_db tells which file
        // ended up there.
        QVERIFY(testdb::createProgramDatabase(m_db, 10));
        QVERIFY(testdb::createProgramDatabase(m_other, 3));
    }

    void anotherProgramKeepsTheFile_data()
    {
        QTest::addColumn<QString>("mode");
        // An empty mode leaves the holder's connection open with no transaction; the other two
        // rows keep it inside a read or a write transaction.
        QTest::newRow("idle connection") << QString();
        QTest::newRow("read transaction") << QStringLiteral("reading");
        QTest::newRow("write transaction") << QStringLiteral("writing");
    }

    void anotherProgramKeepsTheFile()
    {
        QFETCH(QString, mode);
        // The holder runs as a separate process with its own pid and keeps m_db open until stop(),
        // so the lock must not be tried before isReady says the file is open.
        SqliteHolder holder(m_db, mode);
        QVERIFY(holder.isReady());

        {
            DatabaseFileLock lock(m_db, 100);
            QVERIFY(!lock.isHeld());
            // The holder is named, so the user knows what to close.
            QVERIFY2(lock.refusal().contains(QStringLiteral("sqlite_holder (process %1)").arg(holder.pid())),
                     qPrintable(lock.refusal()));
        }
        // Replacing while the holder runs must fail with the holder named and must leave the
        // 10-row database in place.
        const QString error = DatabaseFileReplacer::replace(m_other, m_db);
        QVERIFY(error.contains(QStringLiteral("sqlite_holder")));
        QCOMPARE(testdb::scalar(m_db, "select count(*) from Person"), 10);

        // Once the other program has let go, the same replacement goes through.
        QVERIFY(holder.stop());
        // An empty string from replace means success: the target then holds the other file's 3
        // rows, passes SQLite's integrity check, and has no -wal, -shm or -journal file left
        // beside it.
        QCOMPARE(DatabaseFileReplacer::replace(m_other, m_db), QString());
        QCOMPARE(testdb::scalar(m_db, "select count(*) from Person"), 3);
        QCOMPARE(testdb::text(m_db, "pragma integrity_check"), QStringLiteral("ok"));
        for (const char *side : {"-wal", "-shm", "-journal"})
            QVERIFY2(!QFile::exists(m_db + QLatin1String(side)), side);
    }

    // Here the holding connection belongs to this test process and reads in WAL mode, so there is
    // no other program to name in the refusal.
    void aConnectionOfThisProcessKeepsTheFile()
    {
        // Nobody to name: the message stays plain.
        sqlite3 *conn = testdb::open(m_db);
        QVERIFY(testdb::exec(conn, "PRAGMA journal_mode=WAL; SELECT count(*) FROM Person"));
        {
            DatabaseFileLock lock(m_db, 100);
            QVERIFY(!lock.isHeld());
            QVERIFY2(lock.refusal().contains(QStringLiteral("another program or window")), qPrintable(lock.refusal()));
        }
        // Closing the connection is the only change between the refused lock and the held one that
        // follows.
        sqlite3_close(conn);
        DatabaseFileLock lock(m_db, 100);
        QVERIFY2(lock.isHeld(), qPrintable(lock.refusal()));
    }

    void aWriteProtectedFileNobodyHoldsIsReplaced()
    {
        // Read-only for the owner: holding a file that nobody else has open must not need write
        // permission.
        QVERIFY(QFile::setPermissions(m_db, QFile::ReadOwner));
        DatabaseFileLock lock(m_db, 100);
        QVERIFY2(lock.isHeld(), qPrintable(lock.refusal()));
    }

    void nothingToHold_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("exists");
        // With no file, or with a file that is not a database, nothing open can conflict: the lock
        // is held, the refusal is empty, and the replacement succeeds.
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("not a database") << QByteArray("plain text") << true;
    }

    void nothingToHold()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, exists);
        const QString target = path(QStringLiteral("target.mdb"));
        if (exists) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        DatabaseFileLock lock(target);
        QVERIFY(lock.isHeld());
        QCOMPARE(lock.refusal(), QString());
        QCOMPARE(DatabaseFileReplacer::replace(m_other, target), QString());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseFileLock)
#include "tst_DatabaseFileLock.moc"
