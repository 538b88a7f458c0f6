/*
 * Checks TableRights, built from a user status and a map from right names to stored values, whose
 * check takes a table name and a kind of change and returns an empty string when allowed,
 * otherwise a refusal naming the table. Status 0 reaches the Users table; status 1 depends on the
 * rights granted, with calendar tables open to all. Rows write table names in varying case
 * ("task", "personjob") and one right as "taskedit", and these are allowed, so both lookups ignore
 * case.
 */
#include "core/app/login/TableRights.h"

#include <QtTest>

using namespace tess;

// Which tables a web database user may change follows the kind table: a
// kind's own tables by its New and Edit rights, rows shared by kinds by any
// of their Edit rights, the calendar by everyone, the rest by administrators.
class tst_TableRights : public QObject
{
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("allowed");
        // The change kinds travel as int because the data column is int; check casts them back.
        const int ins = int(TableRights::Change::Insert), upd = int(TableRights::Change::Update),
                  del = int(TableRights::Change::Delete);
        QTest::newRow("admin, users") << 0 << QStringList{} << "Users" << upd << true;
        QTest::newRow("user, users") << 1 << QStringList{"TaskEdit"} << "users" << upd << false;
        QTest::newRow("user, user groups") << 1 << QStringList{"TaskEdit"} << "UsersGroup" << ins << false;
        QTest::newRow("lookup table") << 1 << QStringList{"TaskEdit", "TaskNew"} << "Statusn" << upd << false;
        QTest::newRow("new task with New") << 1 << QStringList{"TaskNew"} << "task" << ins << true;
        QTest::newRow("new task with Edit only") << 1 << QStringList{"TaskEdit"} << "Task" << ins << false;
        QTest::newRow("change task with Edit") << 1 << QStringList{"taskedit"} << "Task" << upd << true;
        QTest::newRow("delete task with New only") << 1 << QStringList{"TaskNew"} << "Task" << del << false;
        QTest::newRow("task group by Edit") << 1 << QStringList{"TaskEdit"} << "TaskGroup" << ins << true;
        QTest::newRow("work row by person's Edit") << 1 << QStringList{"PersonEdit"} << "PersonJob" << ins << true;
        QTest::newRow("work row by material's Edit") << 1 << QStringList{"MaterialEdit"} << "personjob" << del << true;
        QTest::newRow("work row by company's Edit") << 1 << QStringList{"CompanyEdit"} << "PersonJob" << upd << false;
        QTest::newRow("money row by document's Edit") << 1 << QStringList{"DocumentEdit"} << "MonAccountAction" << ins << true;
        QTest::newRow("letter index") << 1 << QStringList{"AccountEdit"} << "MonAccountABC" << upd << true;
        QTest::newRow("calendar, no rights") << 1 << QStringList{} << "Calendar" << ins << true;
        QTest::newRow("participants, no rights") << 1 << QStringList{} << "CalParticipant" << del << true;
        // A right stored as 2 does not count as granted, unlike the value 1 the other rows get.
        QTest::newRow("right stored as 2 grants nothing") << 1 << QStringList{"TaskEdit=2"} << "Task" << upd << false;
    }

    void check()
    {
        QFETCH(int, status);
        QFETCH(QStringList, granted);
        QFETCH(QString, table);
        QFETCH(int, change);
        QFETCH(bool, allowed);
        QHash<QString, int> flags;
        // "Name" becomes Name → 1 and "Name=2" becomes Name → 2, the stored value of that right.
        for (const QString &g : granted) {
            const QStringList parts = g.split(u'=');
            flags.insert(parts[0], parts.size() > 1 ? parts[1].toInt() : 1);
        }
        const QString refusal = TableRights(status, flags).check(table, TableRights::Change(change));
        QCOMPARE(refusal.isEmpty(), allowed);
        // The refusal names the table as it was passed, as "users" in lower case.
        if (!allowed)
            QVERIFY(refusal.contains(table));
    }
};

QTEST_GUILESS_MAIN(tst_TableRights)
#include "tst_TableRights.moc"
