/*
 * Checks which records RecordDeleter refuses to delete and why, and the preset values
 * NewRecordPresets gives a new record. Each case gets a fresh SQLite file built from the schema.
 * The gateway under test reads and writes that file, while a second Qt connection named "fixture"
 * sets up rows with exec and checks them with count, going around the code under test. Most cases
 * insert a record with key 5, add rows that point at it, then compare the outcome, its message and
 * whether the row is still there. init must run before each case and cleanup after it, because the
 * fixture connection name is reused every time.
 */
#include "core/data/DataGateway.h"
#include "core/lists/commands/DeleteRules.h"
#include "core/lists/commands/NewRecordPresets.h"
#include "core/schema/Schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

class tst_DeleteRules : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The file used by the current case; it gets a new name each time, inside m_dir.
    QString m_path;
    // The code under test reaches the database only through this gateway, which is rebuilt in each
    // init.
    std::unique_ptr<DataGateway> m_gateway;
    QSqlDatabase m_db;

    // Setup must succeed: any failing statement ends the whole run with qFatal, printing the SQL
    // and the driver's error, rather than failing only one case.
    void exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    // Returns the first column of the first row as an int, or -1 when the query fails or yields no
    // row, so a missing table shows as -1 rather than 0.
    int count(const QString &sql)
    {
        QSqlQuery q(m_db);
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }

private slots:
    void init()
    {
        // The counter is shared across cases, so each case and each data row gets its own file
        // (del1.db, del2.db and so on) and no rows carry over.
        static int n = 0;
        m_path = m_dir.filePath(QStringLiteral("del%1.db").arg(++n));
        QVERIFY(Schema::createSqliteFile(m_path));
        m_gateway = std::make_unique<DataGateway>();
        m_gateway->setConnection({QStringLiteral("1"), m_path, {}, {}, {}});
        // The connection is added under the same name every time; cleanup removes it, otherwise Qt
        // would replace the old connection with a warning.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        m_db.setDatabaseName(m_path);
        QVERIFY(m_db.open());
    }
    void cleanup()
    {
        // The gateway goes first, then the connection is closed and m_db emptied, so no
        // QSqlDatabase handle still refers to "fixture" when it is removed.
        m_gateway.reset();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    }

    void blockedWithItsMessage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("reference");
        // kind is a name for recordKindNamed; record inserts key 5; reference holds one or more
        // statements separated by semicolons; message is the exact text expected.
        QTest::addColumn<QString>("message");
        QTest::newRow("account") << "Account" << "insert into MonAccount (PKey, AccountName) values (5, 'A')"
                                 << "insert into MonAccountAction (PKey, AccountKey) values (1, 5)"
                                 << "You can't delete. You have transactions for this Account";
        QTest::newRow("material") << "Material" << "insert into Material (PKey, MaterialName) values (5, 'M')"
                                  << "insert into MaterialAction (PKey, MaterialKey) values (1, 5)"
                                  << "You can't delete. You have actions for this Material";
        // The three document rows show that an assignment, a child document and an attached file
        // all give the same message.
        QTest::newRow("document assigned") << "Document" << "insert into Document (PKey) values (5)"
                                           << "insert into DocumentAssign (PKey, DocumentKey) values (1, 5)"
                                           << "You can't delete. Document in use";
        QTest::newRow("document child") << "Document" << "insert into Document (PKey) values (5)"
                                        << "insert into Document (PKey, ParentD) values (6, 5)"
                                        << "You can't delete. Document in use";
        QTest::newRow("document file") << "Document" << "insert into Document (PKey) values (5)"
                                       << "insert into DocumentFiles (PKey, DocumentKey) values (1, 5)"
                                       << "You can't delete. Document in use";
        QTest::newRow("person work") << "Person" << "insert into Person (PKey, LastName) values (5, 'P')"
                                     << "insert into PersonJob (PKey, PersonKey) values (1, 5)"
                                     << "You can't delete. Person work";
        QTest::newRow("person manager") << "Person" << "insert into Person (PKey, LastName) values (5, 'P')"
                                        << "insert into Project (PKey, Manager) values (1, 5)"
                                        << "You can't delete. Manager use in project";
        // Assignment and marketing messages append the document's name. The two Marketing rows for
        // one document name it only once, "Spring prices".
        QTest::newRow("person assigned") << "Person" << "insert into Person (PKey, LastName) values (5, 'P')"
                                         << "insert into Document (PKey, DocumentName) values (3, 'Offer 12');"
                                            "insert into DocumentAssign (PKey, DocumentKey, PersonKey) values (1, 3, 5)"
                                         << "You can't delete. Person assigned to documents: Offer 12";
        QTest::newRow("person marketing") << "Person" << "insert into Person (PKey, LastName) values (5, 'P')"
                                          << "insert into Document (PKey, DocumentName) values (3, 'Spring prices');"
                                             "insert into Marketing (PKey, DocumentKey, PersonKey) values (1, 3, 5);"
                                             "insert into Marketing (PKey, DocumentKey, PersonKey) values (2, 3, 5)"
                                          << "You can't delete. Person received marketing documents: Spring prices";
        // A row of a document that is gone still refers to the person.
        QTest::newRow("person marketing, no document")
            << "Person" << "insert into Person (PKey, LastName) values (5, 'P')"
            << "insert into Marketing (PKey, DocumentKey, PersonKey) values (1, 0, 5)"
            << "You can't delete. Person received marketing documents";
        QTest::newRow("company material") << "Company" << "insert into Company (PKey, CompanyName) values (5, 'C')"
                                          << "insert into MaterialAction (PKey, Company) values (1, 5)"
                                          << "You can't delete. Company use in material action";
        QTest::newRow("company money") << "Company" << "insert into Company (PKey, CompanyName) values (5, 'C')"
                                       << "insert into MonAccountAction (PKey, Company) values (1, 5)"
                                       << "You can't delete. Company use in money transaction";
        QTest::newRow("company client") << "Company" << "insert into Company (PKey, CompanyName) values (5, 'C')"
                                        << "insert into Project (PKey, Client) values (1, 5)"
                                        << "You can't delete. Company use in project";
        QTest::newRow("project") << "Project" << "insert into Project (PKey) values (5)"
                                 << "insert into Task (PKey, Project) values (1, 5)" << "You can't delete. Project in use";
        // Sub-project names are expected in name order, not key order: Pier East (key 8) comes
        // before Pier West (key 6).
        QTest::newRow("project with sub-projects")
            << "Project" << "insert into Project (PKey, ProjectName) values (5, 'Pier')"
            << "insert into Project (PKey, ProjectName, Parent) values (6, 'Pier West', 5);"
               "insert into Project (PKey, ProjectName, Parent) values (8, 'Pier East', 5)"
            << "You can't delete. Project has sub-projects: Pier East, Pier West";
        // Task messages end with a full stop, unlike the others.
        QTest::newRow("task work") << "Task" << "insert into Task (PKey) values (5)"
                                   << "insert into PersonJob (PKey, TaskKey) values (1, 5)"
                                   << "You can't delete. Task in use.";
        QTest::newRow("task material") << "Task" << "insert into Task (PKey) values (5)"
                                       << "insert into MaterialAction (PKey, TaskKey) values (1, 5)"
                                       << "You can't delete. Task in use.";
        QTest::newRow("task money") << "Task" << "insert into Task (PKey) values (5)"
                                    << "insert into MonAccountAction (PKey, TaskKey) values (1, 5)"
                                    << "You can't delete. Task in use.";
    }
    void blockedWithItsMessage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, record);
        QFETCH(QString, reference);
        QFETCH(QString, message);
        exec(record);
        RecordDeleter deleter(*m_gateway);
        // Without the reference the record goes.
        exec(record.replace("(5", "(7").replace(", 5)", ", 7)"));
        QCOMPARE(deleter.deleteRecord(*recordKindNamed(kind), 7).result, RecordDeleter::Result::Deleted);
        for (const QString &sql : reference.split(';'))
            exec(sql);
        const RecordDeleter::Outcome out = deleter.deleteRecord(*recordKindNamed(kind), 5);
        QCOMPARE(out.result, RecordDeleter::Result::Blocked);
        QCOMPARE(out.message, message);
        // The record's table is taken as the fifth space-separated word of the kind's deletion
        // query, so this line depends on how that query is worded.
        const QString table = DeleteRules::deletionQuery(*recordKindNamed(kind)).section(' ', 4, 4);
        // Blocked must also mean not deleted: key 5 is still in its table.
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where PKey=5").arg(table)), 1);
    }

    // Both a Project.Manager row and a PersonJob row point at person 5. The expected message is
    // the PersonJob one, so that rule is checked first.
    void personRulesInOrder()
    {
        exec("insert into Person (PKey, LastName) values (5, 'P')");
        exec("insert into Project (PKey, Manager) values (1, 5)");
        exec("insert into PersonJob (PKey, PersonKey) values (1, 5)");
        QCOMPARE(RecordDeleter(*m_gateway).deleteRecord(RecordKind::Person, 5).message,
                 QStringLiteral("You can't delete. Person work"));
    }

    // Seven sub-projects are inserted, Bay 11 to Bay 17 with keys 11 to 17. Five names give four
    // commas and the trailing ", ..." gives the fifth, so at most five are named and the rest are
    // elided.
    void subProjectsNamedAtMostFive()
    {
        exec("insert into Project (PKey, ProjectName) values (5, 'Pier')");
        for (int i = 1; i <= 7; ++i)
            exec(QStringLiteral("insert into Project (PKey, ProjectName, Parent) values (%1, 'Bay %1', 5)").arg(10 + i));
        const QString message = RecordDeleter(*m_gateway).deleteRecord(RecordKind::Project, 5).message;
        QVERIFY2(message.count(',') == 5 && message.endsWith(", ..."), qPrintable(message));
    }

    // Table names are matched without regard to case ("task"). Tables with no deletable kind give
    // an empty result, including users, even though RecordKind::User exists.
    void kindOfTable()
    {
        QCOMPARE(DeleteRules::kindOfTable("MonAccount"), RecordKind::Account);
        QCOMPARE(DeleteRules::kindOfTable("task"), RecordKind::Task);
        QVERIFY(!DeleteRules::kindOfTable("PersonJob"));
        QVERIFY(!DeleteRules::kindOfTable("ProjectGroup"));
        QVERIFY(!DeleteRules::kindOfTable("users"));
    }

    // Key 99 was never inserted, so the outcome is Gone. A user that does exist is NotDeletable,
    // and its row stays.
    void goneAndUsers()
    {
        RecordDeleter deleter(*m_gateway);
        QCOMPARE(deleter.deleteRecord(RecordKind::Company, 99).result, RecordDeleter::Result::Gone);
        exec("insert into users (PKey, UserName) values (3, 'u')");
        QCOMPARE(deleter.deleteRecord(RecordKind::User, 3).result, RecordDeleter::Result::NotDeletable);
        QCOMPARE(count("select count(*) from users where PKey=3"), 1);
        QVERIFY(!DeleteRules::canDelete(RecordKind::User));
    }

    // With Project dropped, a check on the company cannot run. The result must be Failed with a
    // description, not Gone or Deleted, and the company must stay.
    void databaseErrorIsNotGone()
    {
        exec("insert into Company (PKey, CompanyName) values (5, 'C')");
        exec("drop table Project");
        const RecordDeleter::Outcome out = RecordDeleter(*m_gateway).deleteRecord(RecordKind::Company, 5);
        QCOMPARE(out.result, RecordDeleter::Result::Failed);
        QVERIFY(!out.status.description.isEmpty());
        QCOMPARE(count("select count(*) from Company"), 1);
    }

    // Link 1 puts task 5 after 6, link 2 puts 7 after 5, and link 3 puts 7 after 6. Deleting task
    // 5 removes rows 1 and 2, where 5 appears on either side, and leaves only row 3.
    void taskTakesItsLinks()
    {
        exec("insert into Task (PKey) values (5)");
        exec("insert into Task (PKey) values (6)");
        exec("insert into Task (PKey) values (7)");
        exec("insert into Predecessor (PKey, TaskKey, PredTask) values (1, 5, 6)");
        exec("insert into Predecessor (PKey, TaskKey, PredTask) values (2, 7, 5)");
        exec("insert into Predecessor (PKey, TaskKey, PredTask) values (3, 7, 6)");
        QCOMPARE(RecordDeleter(*m_gateway).deleteRecord(RecordKind::Task, 5).result, RecordDeleter::Result::Deleted);
        QCOMPARE(count("select count(*) from Predecessor"), 1);
        // count reads the first row, which here is the PKey of the one row left.
        QCOMPARE(count("select PKey from Predecessor"), 3);
    }

    // The 12 is the selected group key passed to from. Each row expects it in at most one field,
    // chosen by both mode and kind.
    void presets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<qint64>>("expected"); // category, type, company, vendor, project
        QTest::newRow("categories") << "Task" << 1 << QList<qint64>{12, 0, 0, 0, 0};
        QTest::newRow("alphabet") << "Person" << 2 << QList<qint64>{0, 0, 0, 0, 0};
        QTest::newRow("types") << "Company" << 3 << QList<qint64>{0, 12, 0, 0, 0};
        QTest::newRow("person company") << "Person" << 4 << QList<qint64>{0, 0, 12, 0, 0};
        // Mode 4 fills company for a person but vendor for a material; mode 5 fills project for a
        // task but nothing for a document.
        QTest::newRow("material vendor") << "Material" << 4 << QList<qint64>{0, 0, 0, 12, 0};
        QTest::newRow("task project") << "Task" << 5 << QList<qint64>{0, 0, 0, 0, 12};
        QTest::newRow("document project") << "Document" << 5 << QList<qint64>{0, 0, 0, 0, 0};
        QTest::newRow("time") << "Task" << 6 << QList<qint64>{0, 0, 0, 0, 0};
    }
    void presets()
    {
        QFETCH(QString, kind);
        QFETCH(int, mode);
        QFETCH(QList<qint64>, expected);
        const NewRecordPresets p = NewRecordPresets::from(*recordKindNamed(kind), GroupMode(mode), 12);
        QCOMPARE((QList<qint64>{p.category, p.type, p.company, p.vendor, p.project}), expected);
    }
};

// Runs the cases without creating a GUI application.
QTEST_GUILESS_MAIN(tst_DeleteRules)
#include "tst_DeleteRules.moc"
