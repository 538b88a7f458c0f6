/*
 * Checks how PendingListChanges sorts change entries from other programs for a Person list. take
 * matches each entry's table against the tables that tablesOf gives for the kind, grouping mode
 * and tree table. Each entry then adds a row key, a whole-node reread or a tree rebuild. clear
 * resets all three, and isEmpty reports none set.
 */
#include "core/lists/PendingListChanges.h"

#include <QtTest>

using namespace tess;

// Which of other programs' writes a list reads by key, which make it read
// its node again, and which rebuild its tree.
class tst_PendingListChanges : public QObject
{
    Q_OBJECT

    static ChangeEntry entry(const QString &table, qint64 key)
    {
        // Only the table and key are set; every other field keeps its default.
        ChangeEntry e;
        e.table = table;
        e.key = key;
        return e;
    }

private slots:
    void take_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QVector<qint64>>("keys");
        QTest::addColumn<bool>("wholeNode");
        QTest::addColumn<bool>("tree");
        // Modes are carried as int because the data columns are declared as int.
        const int categories = int(GroupMode::Categories), companies = int(GroupMode::Companies),
                  alphabet = int(GroupMode::Alphabet);
        // The table name is matched without regard to case. A Person key of 0 stands for many
        // rows, so the whole node is read instead of one key.
        QTest::newRow("own row") << categories << "person" << qint64(7) << QVector<qint64>{7} << false << false;
        QTest::newRow("many own rows") << categories << "Person" << qint64(0) << QVector<qint64>{} << true << false;
        QTest::newRow("group names") << alphabet << "PersonGroup" << qint64(2) << QVector<qint64>{} << true << false;
        QTest::newRow("type names") << alphabet << "PersonType" << qint64(2) << QVector<qint64>{} << true << false;
        // In Categories mode the group table also builds the tree, so its change both rereads the
        // node and rebuilds the tree.
        QTest::newRow("tree of categories") << categories << "PersonGroup" << qint64(2) << QVector<qint64>{} << true << true;
        // With companies as the tree, company tables only rebuild the tree and queue no keys.
        QTest::newRow("tree of companies, a company") << companies << "Company" << qint64(3) << QVector<qint64>{} << false << true;
        QTest::newRow("tree of companies, its groups") << companies << "CompanyGroup" << qint64(3) << QVector<qint64>{} << false << true;
        QTest::newRow("another kind") << categories << "Task" << qint64(5) << QVector<qint64>{} << false << false;
    }

    void take()
    {
        QFETCH(int, mode);
        QFETCH(QString, table);
        QFETCH(qint64, key);
        QFETCH(QVector<qint64>, keys);
        QFETCH(bool, wholeNode);
        QFETCH(bool, tree);
        const GroupMode m = GroupMode(mode);
        // The tree table follows the mode: Company for company trees, PersonGroup otherwise.
        const QString treeMode = m == GroupMode::Companies ? QStringLiteral("Company") : QStringLiteral("PersonGroup");
        PendingListChanges pending;
        pending.take({entry(table, key)}, PendingListChanges::tablesOf(*listKindInfo(RecordKind::Person), m, treeMode));
        QCOMPARE(pending.keys(), keys);
        QCOMPARE(pending.wholeNode(), wholeNode);
        QCOMPARE(pending.tree(), tree);
        QCOMPARE(pending.isEmpty(), keys.isEmpty() && !wholeNode && !tree);
        pending.clear();
        QVERIFY(pending.isEmpty());
    }

    // Past so many records the node is cheaper read as a whole.
    void tooManyKeysReadTheNode()
    {
        PendingListChanges pending;
        const auto tables = PendingListChanges::tablesOf(*listKindInfo(RecordKind::Person), GroupMode::Alphabet, {});
        ChangeEntries entries;
        // Exactly MaxKeyedRows keys still fit in the key list.
        for (int k = 1; k <= PendingListChanges::MaxKeyedRows; ++k)
            entries << entry(QStringLiteral("Person"), k);
        pending.take(entries, tables);
        QVERIFY(!pending.wholeNode());
        pending.take({entry(QStringLiteral("Person"), 999)}, tables);
        QVERIFY(pending.wholeNode());
    }
};

QTEST_GUILESS_MAIN(tst_PendingListChanges)
#include "tst_PendingListChanges.moc"
