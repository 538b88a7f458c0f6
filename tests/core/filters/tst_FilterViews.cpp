/*
 * Builds filter fragments with FilterBuilder and runs them as SQL through a DataGateway against a
 * SQLite file made fresh by Schema::createSqliteFile in a temporary directory. One test ticks
 * every row of a kind's definition and queries that kind's list view, so any column the filter
 * names but the view lacks makes the query fail with its SQL in the message. The other stores two
 * tasks and checks that a date range returns only the one inside it. Each test makes its own
 * database, so no data is shared between them.
 */
#include "core/data/DataGateway.h"
#include "core/lists/ListKind.h"
#include "core/lists/filters/FilterBuilder.h"
#include "core/schema/Schema.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tess;

// Every condition of every filter dialog, all ticked at once, must run on
// the list view of its kind: the views carry each column a filter names.
class tst_FilterViews : public QObject
{
    Q_OBJECT

private slots:
    void everyConditionRunsOnItsView_data()
    {
        QTest::addColumn<QString>("kind");
        // User is left out because it has no filter definition.
        for (const char *k : {"Person", "Company", "Project", "Task", "Document", "Material", "Account"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    void everyConditionRunsOnItsView()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.db");
        QVERIFY(Schema::createSqliteFile(path));
        DataGateway gw;
        // Points the gateway at the new file; the other connection fields stay empty.
        gw.setConnection({QStringLiteral("1"), path, {}, {}, {}, {}});

        const FilterDefinition &def = *filterDefinition(kind);
        FilterState s;
        for (const FilterRow &row : def.rows) {
            s.setChecked(row, true);
            // Numeric rows get ">" because Like is refused for them and would drop the row; all
            // others get Like.
            s.setValue(FilterState::operatorKey(row), row.kind == FilterRowKind::Numeric ? ">" : "Like");
            // "1" reads as a number for numeric rows and as a nonzero key for picked rows, so
            // those rows produce a condition too.
            s.setValue(FilterState::textKey(row), "1");
            // A second text gives range rows an upper bound.
            s.setValue(FilterState::textKey(row, 1), "A");
            // List-entry rows take the chosen entry from the operator key; "1" is a nonzero
            // choice, since 0 drops the row.
            if (row.kind == FilterRowKind::ListEntry)
                s.setValue(FilterState::operatorKey(row), "1");
        }
        const QString fragment = FilterBuilder::fragment(def, s);
        // At least one AND between each pair of rows shows every row gave a condition; date ranges
        // add an AND of their own, so the count may be higher.
        QCOMPARE(fragment.count(QStringLiteral(" AND")) >= def.rows.size() - 1, true);
        Recordset rs;
        // Each kind is queried on its list view from listKindInfo, not on its table.
        const QString sql = QStringLiteral("select * from ") + listKindInfo(kind)->view + QStringLiteral(" where ") + fragment;
        const DataStatus st = gw.openRecordset(rs, sql);
        // On failure the message holds the SQL and the gateway's error text.
        QVERIFY2(st, qPrintable(sql + QStringLiteral(": ") + st.description));
    }

    void dateRangesMatchStoredDates()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("d.db");
        QVERIFY(Schema::createSqliteFile(path));
        DataGateway gw;
        gw.setConnection({QStringLiteral("1"), path, {}, {}, {}, {}});
        Recordset rs;
        // PKey=0 opens an empty recordset on the table so that new rows can be added and saved.
        QVERIFY(gw.openRecordset(rs, "select * from Task where PKey=0"));
        for (const QDate &d : {QDate(2024, 5, 10), QDate(2024, 6, 1)}) {
            rs.addNew();
            rs.setValue("TskName", d.toString(Qt::ISODate));
            // Both start dates carry a time of day, so the range must cover whole days.
            rs.setValue("StartDate", QDateTime(d, QTime(9, 0)));
        }
        QVERIFY(gw.saveRecordset(rs));

        const FilterDefinition &def = *filterDefinition("Task");
        FilterState s;
        s.setChecked(*def.row("StartDate"), true);
        s.setDate("StartDate1", QDate(2024, 5, 1));
        // The range covers one month: the row in that month matches, while the one on the next
        // month's first day falls on the exclusive upper bound and is left out.
        s.setDate("StartDate2", QDate(2024, 5, 31));
        Recordset found;
        // The fragment starts with a space, so "where" needs none after it.
        const DataStatus st = gw.openRecordset(found, "select TskName from TaskList where" + FilterBuilder::fragment(def, s));
        QVERIFY2(st, qPrintable(st.description));
        QCOMPARE(found.recordCount(), 1);
        found.moveFirst();
        // TskName holds the ISO date, which tells which of the two rows came back.
        QCOMPARE(found.value(0).toString(), QStringLiteral("2024-05-10"));
    }
};

QTEST_GUILESS_MAIN(tst_FilterViews)
#include "tst_FilterViews.moc"
