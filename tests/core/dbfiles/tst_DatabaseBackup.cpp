/*
 * Tests DatabaseBackup's backup and restore directly against small SQLite and ZIP fixtures built
 * with the C libraries. init creates a fresh scratch root with the test folder nested inside it,
 * so that allFiles can prove a restore wrote nothing anywhere under the root, even for entry names
 * that climb several folders. Data-driven tests list refused inputs with the Status each must
 * give, and one test runs backups while another thread keeps committing.
 */
#include "TestDatabases.h"

#include "core/app/dbfiles/DatabaseBackup.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using tess::DatabaseBackup;
using Status = DatabaseBackup::Status;

// Registers Status so the _data functions can use it as a column type.
Q_DECLARE_METATYPE(DatabaseBackup::Status)

class TestDatabaseBackup : public QObject
{
    Q_OBJECT

private:
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    // Every file below the scratch root, to prove a restore wrote nothing else.
    QStringList allFiles() const
    {
        QStringList files;
        // Hidden files count too, so a stray dot-file cannot escape the comparison.
        QDirIterator it(m_root->path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QDir(m_root->path()).mkpath(QStringLiteral("work/deeper"));
        // The test folder sits three levels below the root, so an entry such as "../../../x.mdb"
        // would still land where allFiles sees it.
        m_dir = std::make_unique<QTemporaryDir>(m_root->path() + QStringLiteral("/work/deeper/XXXXXX"));
        QVERIFY(m_dir->isValid());
    }

    void backupWritesOneEntryUnderTheBareName()
    {
        const QString db = path(QStringLiteral("tessarine.mdb"));
        const QString zip = path(QStringLiteral("C_tessarine.zip"));
        QVERIFY(testdb::createProgramDatabase(db, 50));

        const DatabaseBackup::Result r = DatabaseBackup::backup(db, zip);
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QCOMPARE(testdb::zipEntries(zip), QStringList{QStringLiteral("tessarine.mdb")});
        QCOMPARE(int(QFile::permissions(zip) & 0x0077), 0); // nothing for group or others

        const QString copy = path(QStringLiteral("copy.sqlite"));
        QFile out(copy);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The entry is written back to a plain file so SQLite can open it. Fifty rows and a clean
        // integrity check show a complete, consistent copy.
        out.write(testdb::zipEntry(zip, QStringLiteral("tessarine.mdb")));
        out.close();
        QCOMPARE(testdb::scalar(copy, "select count(*) from Person"), 50);
        QCOMPARE(testdb::text(copy, "pragma integrity_check"), QStringLiteral("ok"));
    }

    void backupIntoExistingArchiveReplacesOnlyItsEntry()
    {
        const QString db = path(QStringLiteral("tessarine.mdb"));
        const QString zip = path(QStringLiteral("archive.zip"));
        QVERIFY(testdb::createProgramDatabase(db, 5));
        // An existing archive with an unrelated entry and a stale entry of the database's name.
        QVERIFY(testdb::writeZip(zip, {{"notes.txt", "keep me"}, {"tessarine.mdb", "old contents"}}));

        QVERIFY(DatabaseBackup::backup(db, zip).ok());
        QVERIFY(DatabaseBackup::backup(db, zip).ok()); // twice: still one entry of that name
        QCOMPARE(testdb::zipEntries(zip), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("tessarine.mdb")}));
        QCOMPARE(testdb::zipEntry(zip, QStringLiteral("notes.txt")), QByteArray("keep me"));
        // The replaced entry now holds a SQLite file instead of the old text.
        QVERIFY(testdb::zipEntry(zip, QStringLiteral("tessarine.mdb")).startsWith("SQLite format 3"));
    }

    void backupRefusesWhatItCanNotBackUp_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents"); // empty: no file
        QTest::addColumn<Status>("expected");
        QTest::newRow("missing") << "tessarine.mdb" << QByteArray() << Status::NoDatabase;
        QTest::newRow("not sqlite") << "tessarine.mdb" << QByteArray("plain text") << Status::NotBackupable;
        // The name check applies even though the file exists.
        QTest::newRow("no .mdb in name") << "tessarine.db" << QByteArray("x") << Status::NotBackupable;
    }
    void backupRefusesWhatItCanNotBackUp()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(Status, expected);
        const QString db = path(name);
        // Empty contents write no file, which gives the missing case.
        if (!contents.isEmpty()) {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        const QString zip = path(QStringLiteral("out.zip"));
        const DatabaseBackup::Result r = DatabaseBackup::backup(db, zip);
        QCOMPARE(r.status, expected);
        QVERIFY(!r.detail.isEmpty());
        // A refused backup must not leave even an empty archive behind.
        QVERIFY(!QFile::exists(zip));
    }

    void roundTripGivesTheOriginalRowsBack()
    {
        const QString db = path(QStringLiteral("tessarine.mdb"));
        const QString zip = path(QStringLiteral("C_tessarine.zip"));
        QVERIFY(testdb::createProgramDatabase(db, 30));
        QVERIFY(DatabaseBackup::backup(db, zip).ok());

        sqlite3 *conn = testdb::open(db);
        // PKey > 10 deletes 20 of the 30 rows and renames the other 10, so full recovery shows in
        // both the count and the names.
        QVERIFY(testdb::exec(conn, "DELETE FROM Person WHERE PKey > 10; UPDATE Person SET LastName = 'changed'"));
        sqlite3_close(conn);
        QCOMPARE(testdb::scalar(db, "select count(*) from Person"), 10);

        bool closed = false;
        // The callback is where a caller closes its own connections; restore is expected to call
        // it before replacing the file.
        const DatabaseBackup::Result r = DatabaseBackup::restore(zip, db, [&] { closed = true; });
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QVERIFY(closed);
        QCOMPARE(testdb::scalar(db, "select count(*) from Person"), 30);
        QCOMPARE(testdb::scalar(db, "select count(*) from Person where LastName = 'changed'"), 0);
        // Rows were inserted as 'person 0' onward with keys starting at 1, so key 30 holds 'person
        // 29'.
        QCOMPARE(testdb::text(db, "select LastName from Person where PKey = 30"), QStringLiteral("person 29"));

        const QString fresh = path(QStringLiteral("fresh.mdb"));
        // Restoring to a path that does not exist yet works without a callback.
        QVERIFY(DatabaseBackup::restore(zip, fresh).ok());
        QCOMPARE(testdb::scalar(fresh, "select count(*) from Person"), 30);
        // The restored file, like the archive, grants nothing to group or others.
        QCOMPARE(int(QFile::permissions(fresh) & 0x0077), 0);
    }

    void restoreOverAWalDatabaseDropsItsOldLog()
    {
        // An old write-ahead log left beside the target must not be replayed
        // into the restored file.
        const QString db = path(QStringLiteral("tessarine.mdb"));
        const QString zip = path(QStringLiteral("C_tessarine.zip"));
        QVERIFY(testdb::createProgramDatabase(db, 20));
        QVERIFY(DatabaseBackup::backup(db, zip).ok());
        sqlite3 *conn = testdb::open(db);
        // wal_autocheckpoint=0 keeps the delete in the -wal file instead of the main file. A
        // restore that left that log in place would replay the delete.
        QVERIFY(testdb::exec(conn, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; DELETE FROM Person"));
        QVERIFY(QFile::exists(db + QStringLiteral("-wal")));

        const DatabaseBackup::Result r = DatabaseBackup::restore(zip, db, [&] {
            // The callback closes the connection that still holds the log, as the program would
            // close its own before a restore.
            sqlite3_close(conn);
            conn = nullptr;
        });
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QVERIFY(!QFile::exists(db + QStringLiteral("-wal")));
        // 20 rows means the old log's delete was not applied to the restored file.
        QCOMPARE(testdb::scalar(db, "select count(*) from Person"), 20);
        QCOMPARE(testdb::text(db, "pragma integrity_check"), QStringLiteral("ok"));
    }

    void restoreRefusesBadArchives_data()
    {
        QTest::addColumn<QList<testdb::Entry>>("entries");
        QTest::addColumn<Status>("expected");
        // A real program database read as bytes, so each crafted archive is wrong only in the way
        // its row tests.
        QByteArray good;
        {
            QTemporaryDir tmp;
            const QString f = tmp.filePath(QStringLiteral("g.mdb"));
            QVERIFY(testdb::createProgramDatabase(f, 3));
            good = testdb::readFile(f);
        }
        QByteArray foreign;
        {
            QTemporaryDir tmp;
            const QString f = tmp.filePath(QStringLiteral("f.mdb"));
            QVERIFY(testdb::createForeignDatabase(f));
            foreign = testdb::readFile(f);
        }
        QByteArray damaged = good;
        // Scribble over the pages after the first: the header still says SQLite.
        for (qsizetype i = 4096; i < damaged.size(); i += 7)
            damaged[i] = char(0xA5);

        using L = QList<testdb::Entry>;
        QTest::newRow("parent folder") << L{{"../x.mdb", good}} << Status::UnsafeEntryName;
        QTest::newRow("deeper parent") << L{{"../../../x.mdb", good}} << Status::UnsafeEntryName;
        QTest::newRow("absolute") << L{{"/tmp/abs/x.mdb", good}} << Status::UnsafeEntryName;
        // Any folder part is refused, even one that stays below the target, as are the backslash
        // and drive-letter forms.
        QTest::newRow("sub folder") << L{{"a/b.mdb", good}} << Status::UnsafeEntryName;
        QTest::newRow("backslash folder") << L{{"..\\x.mdb", good}} << Status::UnsafeEntryName;
        QTest::newRow("drive") << L{{"C:x.mdb", good}} << Status::UnsafeEntryName;
        QTest::newRow("no entries") << L{} << Status::EmptyArchive;
        // Only the first entry counts: a non-database first entry is expected to give EmptyArchive
        // although a good database follows it.
        QTest::newRow("first entry not a database")
            << L{{"readme.txt", "hello"}, {"tessarine.mdb", good}} << Status::EmptyArchive;
        QTest::newRow("text named .mdb") << L{{"tessarine.mdb", "not a database"}} << Status::NotADatabase;
        // A sound SQLite file, but without the program's tables, is still refused.
        QTest::newRow("other sqlite database") << L{{"tessarine.mdb", foreign}} << Status::NotADatabase;
        QTest::newRow("damaged database") << L{{"tessarine.mdb", damaged}} << Status::NotADatabase;
    }
    void restoreRefusesBadArchives()
    {
        QFETCH(QList<testdb::Entry>, entries);
        QFETCH(Status, expected);
        const QString zip = path(QStringLiteral("crafted.zip"));
        QVERIFY(testdb::writeZip(zip, entries));
        const QString target = path(QStringLiteral("target.mdb"));
        // A real target, so the test can check that it survives byte for byte.
        QVERIFY(testdb::createProgramDatabase(target, 7));
        const QByteArray before = testdb::readFile(target);
        const QStringList filesBefore = allFiles();

        bool closed = false;
        const DatabaseBackup::Result r = DatabaseBackup::restore(zip, target, [&] { closed = true; });
        QCOMPARE(r.status, expected);
        QVERIFY(!r.detail.isEmpty());
        // closed staying false shows the refusal happens before restore reaches the point of
        // asking the caller to close its connections.
        QVERIFY(!closed); // nothing was about to be replaced
        QCOMPARE(testdb::readFile(target), before);
        QCOMPARE(allFiles(), filesBefore);
        // Also checks the absolute entry's path, which lies outside the scratch root.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/abs/x.mdb")));
    }

    void restoreOfMissingArchiveFails()
    {
        const QString target = path(QStringLiteral("target.mdb"));
        const DatabaseBackup::Result r = DatabaseBackup::restore(path(QStringLiteral("none.zip")), target);
        // A missing archive gives the general Failed status, and no target file is created.
        QCOMPARE(r.status, Status::Failed);
        QVERIFY(!QFile::exists(target));
    }

    void backupWhileAnotherConnectionWritesIsConsistent_data()
    {
        QTest::addColumn<QByteArray>("journalMode");
        QTest::newRow("rollback journal") << QByteArray("DELETE");
        QTest::newRow("write-ahead log") << QByteArray("WAL"); // as the program's own connections use
    }
    void backupWhileAnotherConnectionWritesIsConsistent()
    {
        QFETCH(QByteArray, journalMode);
        const QString db = path(QStringLiteral("busy.mdb"));
        QVERIFY(testdb::createProgramDatabase(db, 5000));
        {
            sqlite3 *conn = testdb::open(db);
            QVERIFY(testdb::exec(conn, "CREATE TABLE Counter (n INTEGER); INSERT INTO Counter VALUES (5000)"));
            // A WAL setting is stored in the database file, so the writer and the backups below
            // run in this mode. DELETE is SQLite's default rollback journal.
            QVERIFY(testdb::exec(conn, ("PRAGMA journal_mode=" + journalMode).constData()));
            sqlite3_close(conn);
        }
        // Each transaction adds 25 rows and moves the counter with them, so a
        // snapshot is consistent exactly when both agree.
        std::atomic<bool> stop{false};
        std::atomic<int> commits{0};
        std::thread writer([&] {
            sqlite3 *conn = testdb::open(db);
            while (!stop) {
                // BEGIN IMMEDIATE takes the write lock up front, so the 25 inserts and the counter
                // update commit or roll back together.
                bool ok = testdb::exec(conn, "BEGIN IMMEDIATE");
                for (int i = 0; ok && i < 25; ++i)
                    ok = testdb::exec(conn, "INSERT INTO Person (LastName, Street) VALUES ('w', hex(randomblob(150)))");
                ok = ok && testdb::exec(conn, "UPDATE Counter SET n = n + 25");
                if (ok && testdb::exec(conn, "COMMIT"))
                    ++commits;
                else
                    testdb::exec(conn, "ROLLBACK");
                // A busy workstation, not a flood that only grows the file.
                QThread::msleep(1);
            }
            sqlite3_close(conn);
        });
        // Waits for three commits so the backups start while writes are under way, not against an
        // idle file.
        while (commits < 3)
            QThread::msleep(5);

        for (int round = 0; round < 4; ++round) {
            const QString zip = path(QStringLiteral("busy%1.zip").arg(round));
            const DatabaseBackup::Result r = DatabaseBackup::backup(db, zip);
            QVERIFY2(r.ok(), qPrintable(r.detail));
            const QString copy = path(QStringLiteral("copy%1.sqlite").arg(round));
            QFile out(copy);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(testdb::zipEntry(zip, QStringLiteral("busy.mdb")));
            out.close();
            QCOMPARE(testdb::text(copy, "pragma integrity_check"), QStringLiteral("ok"));
            const qint64 rows = testdb::scalar(copy, "select count(*) from Person");
            // Rows and counter both start at 5000 and move together by 25. They agree only if the
            // backup caught a committed state, which also makes the row count a multiple of 25.
            QCOMPARE(rows, testdb::scalar(copy, "select n from Counter"));
            QCOMPARE(rows % 25, 0);
        }
        // Read before stopping the writer, so the count covers only the time spent on backups.
        const int commitsDuringBackups = commits;
        stop = true;
        writer.join();
        // More than three commits shows the writer kept committing while backups ran instead of
        // being locked out.
        QVERIFY(commitsDuringBackups > 3);
    }

    void entryNameRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "tessarine.mdb" << true;
        QTest::newRow("blank inside") << "my data.mdb" << true;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b.mdb" << false;
        // Control characters make a name unsafe even without any folder part.
        QTest::newRow("control") << QStringLiteral("a\nb.mdb") << false;
        // An empty name is refused as well.
        QTest::newRow("empty") << "" << false;
    }
    void entryNameRules()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(DatabaseBackup::isSafeEntryName(name), safe);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "tst_DatabaseBackup.moc"
