// The template databases generated at build time: present in the build's
// share folder, found through ProgramFolder, Tessarine databases with the
// lookup rows and the administrator without a password.

#include "core/schema/ChangeLogSchema.h"
#include "core/schema/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using tess::Schema;

// The `paths` and `templates` slots read the built templates and skip rather than fail when
// TESSARINE_BUILD_DIR is not set; `createSqliteFileRefusesExisting` and `ddlScript` need no build
// directory.
class tst_SchemaTemplates : public QObject
{
    Q_OBJECT

private slots:
    // Clearing the override first makes the default lookup the one under test, so a value left in
    // the environment cannot redirect it.
    void paths()
    {
        // Run from the build tree, ProgramFolder finds <build>/share/tessarine.
        qunsetenv("TESSARINE_SHARE_DIR");
        const QString build = qEnvironmentVariable("TESSARINE_BUILD_DIR");
        if (build.isEmpty())
            QSKIP("TESSARINE_BUILD_DIR is not set");
        const QString dir = QDir(build).filePath("share/tessarine/templates");
        // Canonical paths are compared so that symlinks or relative parts of the build directory
        // do not make the same file look different.
        QCOMPARE(QFileInfo(Schema::defaultTemplatePath()).canonicalFilePath(),
                 QFileInfo(dir + "/tessarine.ddb").canonicalFilePath());
        QCOMPARE(QFileInfo(Schema::emptyTemplatePath()).canonicalFilePath(),
                 QFileInfo(dir + "/itessarine.ddb").canonicalFilePath());
        // With the override set, the result is compared as a plain string, so no file needs to
        // exist under /opt/x for this check.
        qputenv("TESSARINE_SHARE_DIR", "/opt/x/share/tessarine");
        QCOMPARE(Schema::emptyTemplatePath(), QStringLiteral("/opt/x/share/tessarine/templates/itessarine.ddb"));
        // Unset again so that slots run later in the same process see the default lookup.
        qunsetenv("TESSARINE_SHARE_DIR");
    }

    // One row per template; `templates()` runs once for each, and the row name is also the file
    // name.
    void templates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("tessarine.ddb") << "tessarine.ddb";
        QTest::newRow("itessarine.ddb") << "itessarine.ddb";
    }
    void templates()
    {
        QFETCH(QString, file);
        const QString build = qEnvironmentVariable("TESSARINE_BUILD_DIR");
        if (build.isEmpty())
            QSKIP("TESSARINE_BUILD_DIR is not set");
        const QString path = QDir(build).filePath("share/tessarine/templates/" + file);
        // The path is the failure message, so a missing template shows where it was looked for.
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        // Work on a copy: the template itself stays untouched.
        QTemporaryDir tmp;
        const QString copy = tmp.filePath(file);
        // QFile::copy refuses an existing target; the fresh temporary directory holds no such
        // file.
        QVERIFY(QFile::copy(path, copy));
        {
            // The inner braces end `db` before removeDatabase("tpl") runs, because Qt warns when a
            // connection is removed while a QSqlDatabase handle to it is still alive.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tpl");
            db.setDatabaseName(copy);
            QVERIFY(db.open());
            QString reason;
            QVERIFY2(Schema::isTessarineDatabase(db, &reason), qPrintable(reason));
            QStringList tables, views;
            QVERIFY(Schema::existingObjects(db, &tables, &views));
            // Only the number of views is compared with viewNames(), not their names.
            QCOMPARE(views.size(), Schema::viewNames().size());
            QSqlQuery q(db);
            // integrity_check answers a single row "ok" for a sound file and rows describing
            // problems otherwise, so the first value decides.
            QVERIFY(q.exec("PRAGMA integrity_check"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
            QVERIFY(q.exec("PRAGMA application_id"));
            QVERIFY(q.next());
            // The application id stored in the SQLite header must equal
            // Schema::SqliteApplicationId.
            QCOMPARE(q.value(0).toInt(), Schema::SqliteApplicationId);
            // Exactly one user is allowed: admin, Status 0, password NULL or empty; the final
            // !q.next() rejects a second row.
            QVERIFY(q.exec("SELECT UserName, Status, UPassword FROM users"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("admin"));
            QCOMPARE(q.value(1).toInt(), 0);
            QVERIFY(q.value(2).isNull() || q.value(2).toString().isEmpty());
            QVERIFY(!q.next());
            // These lookup tables must carry seed rows; the table name is the failure message.
            for (const char *t : {"Statusn", "StatusRepl", "Priority", "PredType", "Department"}) {
                QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)));
                QVERIFY(q.next());
                QVERIFY2(q.value(0).toInt() > 0, t);
            }
            // Every other main table must be empty; users is skipped because it holds the admin
            // row checked above.
            for (const QString &t : Schema::mainTableNames()) {
                if (t == QLatin1String("users"))
                    continue;
                QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)));
                QVERIFY(q.next());
                QCOMPARE(q.value(0).toInt(), 0);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("tpl");
    }

    // The first call must create a non-empty file. The second call on the same path must fail with
    // a description mentioning "exists" and leave the size as it was.
    void createSqliteFileRefusesExisting()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("x.db");
        QVERIFY(Schema::createSqliteFile(path));
        const qint64 size = QFileInfo(path).size();
        QVERIFY(size > 0);
        const tess::DataStatus again = Schema::createSqliteFile(path);
        QVERIFY(!again);
        QVERIFY(again.description.contains(QLatin1String("exists")));
        QCOMPARE(QFileInfo(path).size(), size);
    }

    // Spot checks of each engine's syntax: SQLite uses AUTOINCREMENT and NOCASE, PostgreSQL
    // identity columns and citext, and neither script carries the other's type names.
    void ddlScript()
    {
        const QString lite = Schema::ddlScript(Schema::Engine::SQLite);
        QVERIFY(lite.contains("PKey INTEGER PRIMARY KEY AUTOINCREMENT"));
        QVERIFY(lite.contains("COLLATE NOCASE"));
        QVERIFY(lite.contains("StartDate DATETIME"));
        QVERIFY(lite.contains("Status SMALLINT"));
        QVERIFY(lite.contains("CREATE UNIQUE INDEX ux_users_username ON users (UserName)"));
        QVERIFY(!lite.contains("citext"));
        const QString pg = Schema::ddlScript(Schema::Engine::PostgreSQL);
        QVERIFY(pg.startsWith("--"));
        QVERIFY(pg.contains("CREATE EXTENSION IF NOT EXISTS citext;"));
        QVERIFY(pg.contains("PKey integer generated by default as identity primary key"));
        QVERIFY(pg.contains("StartDate timestamp"));
        QVERIFY(pg.contains("UPassword varchar(255)"));
        QVERIFY(pg.contains("Swift citext"));
        QVERIFY(!pg.contains("NOCASE"));
        // The same objects on both, besides citext (the change log's
        // triggers are made otherwise on each engine).
        const auto recordObjects = [](Schema::Engine engine) {
            // Statement counts, not names, are compared, so this catches an object added to one
            // engine's DDL alone.
            return Schema::ddl(engine).size() - tess::ChangeLogSchema::statements(engine).size();
        };
        QCOMPARE(recordObjects(Schema::Engine::PostgreSQL), recordObjects(Schema::Engine::SQLite) + 1);
        // PostgreSQL's trigger covers insert, update and delete in one, while the SQLite trigger
        // shown covers DELETE alone.
        QVERIFY(pg.contains("CREATE TRIGGER changelog_row AFTER INSERT OR UPDATE OR DELETE ON Task"));
        QVERIFY(lite.contains("CREATE TRIGGER IF NOT EXISTS changelog_task_del AFTER DELETE ON Task"));
    }
};

// The .moc include supplies the meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(tst_SchemaTemplates)
#include "tst_SchemaTemplates.moc"
