// Child rows written back by key: what the grid shows decides what is
// inserted, updated and deleted in the stored rows, whatever the order of
// the grid's rows.

#include "core/editors/ChildRowSync.h"

#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "core/reports/CellDate.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

namespace {

// Stored rows of a work table: PKey, TaskKey, PersonKey, Hours, Made,
// Notes (not shown by the grid), DocumentKey (rows of a document).
Recordset storedRows()
{
    // Only PKey carries the two extra flags. Notes and DocumentKey have no grid column, so any
    // write to them would show up as lost data.
    QVector<FieldInfo> fields = {
        {QStringLiteral("PKey"), FieldType::Integer, QStringLiteral("Work"), QStringLiteral("PKey"), true, true},
        {QStringLiteral("TaskKey"), FieldType::Integer, QStringLiteral("Work"), QStringLiteral("TaskKey")},
        {QStringLiteral("PersonKey"), FieldType::Integer, QStringLiteral("Work"), QStringLiteral("PersonKey")},
        {QStringLiteral("Hours"), FieldType::Double, QStringLiteral("Work"), QStringLiteral("Hours")},
        {QStringLiteral("Made"), FieldType::Date, QStringLiteral("Work"), QStringLiteral("Made")},
        {QStringLiteral("Notes"), FieldType::Text, QStringLiteral("Work"), QStringLiteral("Notes")},
        {QStringLiteral("DocumentKey"), FieldType::Integer, QStringLiteral("Work"), QStringLiteral("DocumentKey")},
    };
    // Every stored row belongs to task 12; the lambda fixes that value.
    auto row = [](int key, int person, double hours, QDateTime made, const QString &notes, int document) {
        Recordset::Row r;
        r.values = {key, 12, person, hours, made, notes, document};
        return r;
    };
    std::vector<Recordset::Row> rows;
    // Key 1 has a time of day, 09:30, that a date-only grid cell must not lose.
    rows.push_back(row(1, 100, 8, QDateTime(QDate(2024, 3, 5), QTime(9, 30)), QStringLiteral("one"), 0));
    rows.push_back(row(2, 200, 4.5, QDateTime(QDate(2024, 3, 6), QTime(0, 0)), QStringLiteral("two"), 0));
    rows.push_back(row(3, 300, 2, QDateTime(QDate(2024, 3, 7), QTime(0, 0)), QStringLiteral("three"), 0));
    // Key 4 belongs to document 77, so the read-only rule in taskSync() protects it.
    rows.push_back(row(4, 400, 1, QDateTime(QDate(2024, 3, 8), QTime(0, 0)), QStringLiteral("doc"), 77));
    Recordset rs;
    rs.load(fields, std::move(rows));
    return rs;
}

// Grid columns: 0 key, 1 person, 2 hours, 3 date.
QVector<ChildColumn> columns()
{
    // Column 0 is the key and is not listed; each pair maps a grid column to the field it writes.
    return {{1, QStringLiteral("PersonKey")}, {2, QStringLiteral("Hours")}, {3, QStringLiteral("Made")}};
}

// Dates are written as the grid shows them, through the same cellDateText the reports use.
QString day(int d) { return cellDateText(QDate(2024, 3, d)); }

// The grid as loaded from storedRows(), with the blank entry row.
QVector<QStringList> loadedGrid()
{
    return {
        {QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("8"), day(5)},
        {QStringLiteral("2"), QStringLiteral("200"), QStringLiteral("4.5"), day(6)},
        {QStringLiteral("3"), QStringLiteral("300"), QStringLiteral("2"), day(7)},
        {QStringLiteral("4"), QStringLiteral("400"), QStringLiteral("1"), day(8)},
        {QString(), QString(), QString(), QString()},
    };
}

// Rows are searched by PKey value, since sorting and pending deletions make position useless.
// Gives nullptr when no row has the key.
const Recordset::Row *rowWithKey(const Recordset &rs, int key)
{
    for (const Recordset::Row &r : rs.rows())
        if (r.values.value(0).toInt() == key)
            return &r;
    return nullptr;
}

ChildRowSync taskSync()
{
    ChildRowSync sync(columns());
    // New rows get TaskKey 12, the owner, which the grid itself never shows.
    sync.setNewRowValues({{QStringLiteral("TaskKey"), 12}});
    // Only rows whose DocumentKey is 0 may be changed or deleted.
    sync.setReadOnlyRule(ChildRowSync::readOnlyUnless(QStringLiteral("DocumentKey"), 0));
    return sync;
}

} // namespace

class tst_ChildRowSync : public QObject
{
    Q_OBJECT

private slots:
    void unchangedGridWritesNothing()
    {
        Recordset rs = storedRows();
        const ChildRowSync::Result r = taskSync().apply(loadedGrid(), rs);
        QVERIFY2(r.status.ok, qPrintable(r.status.description));
        // Cells that read back equal to the stored values count as unchanged, including 4.5 and
        // the formatted dates.
        QVERIFY(!r.changed());
        QVERIFY(!rs.hasPendingChanges());
    }

    // New, changed and removed rows, with the grid sorted differently from
    // the stored rows: every change lands on the row with its key.
    void changesByKeyWhateverTheOrder_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::newRow("as loaded") << false;
        QTest::newRow("sorted the other way") << true;
    }
    void changesByKeyWhateverTheOrder()
    {
        QFETCH(bool, reversed);
        QVector<QStringList> grid = loadedGrid();
        // The blank row is taken off before any reversing and put back afterwards, so it stays
        // last in both orders.
        grid.removeLast();            // the blank entry row
        grid[1][2] = QStringLiteral("6");    // key 2: hours 4.5 -> 6
        grid[0][3] = day(20);                // key 1: date moved, time of day kept
        grid.removeAt(2);                    // key 3 removed
        // Key "0" marks a row with no stored key, so it is inserted.
        grid.append({QStringLiteral("0"), QStringLiteral("500"), QStringLiteral("3"), day(9)}); // new
        if (reversed)
            std::reverse(grid.begin(), grid.end());
        grid.append({QString(), QString(), QString(), QString()});

        Recordset rs = storedRows();
        rs.setSort(QStringLiteral("Hours desc")); // the caller's own order does not matter either
        const ChildRowSync::Result r = taskSync().apply(grid, rs);
        QVERIFY2(r.status.ok, qPrintable(r.status.description));
        // Keys 1 and 2 are updated and key 3 deleted. Key 4 is shown unchanged and stays
        // untouched.
        QCOMPARE(r.updated, 2);
        QCOMPARE(r.deleted, 1);
        QCOMPARE(r.inserted, 1);

        const Recordset::Row *two = rowWithKey(rs, 2);
        QCOMPARE(two->state, RowState::Modified);
        QCOMPARE(two->values.at(3).toDouble(), 6.0);
        QCOMPARE(two->values.at(5).toString(), QStringLiteral("two")); // unshown column kept
        const Recordset::Row *one = rowWithKey(rs, 1);
        // Only the date part changed: the stored 09:30 survives the move to March 20.
        QCOMPARE(one->values.at(4).toDateTime(), QDateTime(QDate(2024, 3, 20), QTime(9, 30)));
        QCOMPARE(one->values.at(3).toDouble(), 8.0);
        QCOMPARE(rowWithKey(rs, 3)->state, RowState::Deleted);
        QCOMPARE(rowWithKey(rs, 4)->state, RowState::Unchanged);

        QCOMPARE(r.insertedRows.size(), 1);
        // insertedRows pairs the grid row's index (first) with the new row's index in the
        // recordset (second).
        const Recordset::Row &added = rs.rows()[size_t(r.insertedRows.first().second)];
        QCOMPARE(added.state, RowState::New);
        QCOMPARE(added.values.at(1).toInt(), 12); // the owner's key
        QCOMPARE(added.values.at(2).toInt(), 500);
        QCOMPARE(grid.at(r.insertedRows.first().first).at(1), QStringLiteral("500"));
    }

    // A document's rows shown on a task are neither changed nor deleted.
    void foreignRowsAreReadOnly()
    {
        QVector<QStringList> grid = loadedGrid();
        // The changed cell on a read-only row is skipped and counted, not refused: the status
        // stays ok.
        grid[3][2] = QStringLiteral("99"); // key 4 (a document's row) changed on screen
        Recordset rs = storedRows();
        ChildRowSync::Result r = taskSync().apply(grid, rs);
        QVERIFY(r.status.ok);
        QCOMPARE(r.readOnlySkipped, 1);
        QVERIFY(!rs.hasPendingChanges());

        // A read-only row missing from the grid is kept, not deleted.
        grid.removeAt(3); // and removed from the grid
        Recordset rs2 = storedRows();
        r = taskSync().apply(grid, rs2);
        QVERIFY(r.status.ok);
        QCOMPARE(r.deleted, 0);
        QVERIFY(!rs2.hasPendingChanges());
    }

    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QVector<QStringList>>("grid");
        QTest::addColumn<int>("error");
        QVector<QStringList> twice = loadedGrid();
        // Two grid rows naming key 1 are refused with the expected error number.
        twice[1][0] = QStringLiteral("1");
        twice[1][2] = QStringLiteral("5");
        QTest::newRow("key twice") << twice << 50011;
        QVector<QStringList> unknown = loadedGrid();
        // A key that no stored row has is reported as an update conflict.
        unknown[0][0] = QStringLiteral("42");
        QTest::newRow("key not stored") << unknown << int(DataErrorCode::UpdateConflict);
        QVector<QStringList> garbage = loadedGrid();
        // A key that is not a number is treated like an unknown key.
        garbage[0][0] = QStringLiteral("x1");
        QTest::newRow("key no number") << garbage << int(DataErrorCode::UpdateConflict);
        QVector<QStringList> badNumber = loadedGrid();
        badNumber[1][2] = QStringLiteral("abc");
        // A bad cell in one row also stops the valid new row from being added.
        badNumber.append({QString(), QStringLiteral("600"), QStringLiteral("1"), day(1)});
        QTest::newRow("hours not a number") << badNumber << int(DataErrorCode::TypeMismatch);
        QVector<QStringList> badDate = loadedGrid();
        // The entry row becomes a new row whose date cannot be read.
        badDate[4] = {QString(), QStringLiteral("600"), QStringLiteral("1"), QStringLiteral("31 Feb")};
        QTest::newRow("date of a new row") << badDate << int(DataErrorCode::TypeMismatch);
        QVector<QStringList> fraction = loadedGrid();
        // A fraction in PersonKey, an integer field, is a type mismatch, not something to cut
        // down.
        fraction[0][1] = QStringLiteral("1.5");
        QTest::newRow("fraction in a whole-number field") << fraction << int(DataErrorCode::TypeMismatch);
    }
    void refusalsChangeNothing()
    {
        QFETCH(QVector<QStringList>, grid);
        QFETCH(int, error);
        QVector<QStringList> withChanges = grid;
        // Key 3's removal is valid on its own, but a refused grid must not apply it either.
        withChanges.removeAt(2); // a deletion that must not happen either
        Recordset rs = storedRows();
        const ChildRowSync::Result r = taskSync().apply(withChanges, rs);
        QVERIFY(!r.status.ok);
        QCOMPARE(r.status.number, error);
        QVERIFY(!r.status.description.isEmpty());
        QVERIFY(!rs.hasPendingChanges());
        // The row count still includes all four stored rows.
        QCOMPARE(rs.recordCount(), 4);
    }

    // A save that failed leaves the changes pending (a rolled-back unit of
    // work gives new rows back without keys); OK again must not add the new
    // rows twice.
    void applyingAgainAfterAFailedSaveAddsNothingTwice()
    {
        QVector<QStringList> grid = loadedGrid();
        grid[0][2] = QStringLiteral("9");
        // Key 2 is removed and a row with no key is added, so the first apply leaves one new and
        // one deleted row pending.
        grid.removeAt(1);
        grid.append({QString(), QStringLiteral("500"), QStringLiteral("3"), day(9)});
        Recordset rs = storedRows();
        QVERIFY(taskSync().apply(grid, rs).status.ok);
        // The same grid applied again to the already changed recordset must find the pending new
        // row instead of adding another.
        const ChildRowSync::Result again = taskSync().apply(grid, rs);
        QVERIFY(again.status.ok);
        int added = 0;
        int deleted = 0;
        for (const Recordset::Row &r : rs.rows()) {
            added += r.state == RowState::New;
            deleted += r.state == RowState::Deleted;
        }
        QCOMPARE(added, 1);
        QCOMPARE(deleted, 1);
        QCOMPARE(rowWithKey(rs, 1)->values.at(3).toDouble(), 9.0);
        QCOMPARE(again.insertedRows.size(), 1);
        // The second result's index still points at the one pending new row.
        QCOMPARE(rs.rows()[size_t(again.insertedRows.first().second)].values.at(2).toInt(), 500);

        // A refusal on the second attempt leaves the first attempt's rows.
        grid[0][0] = QStringLiteral("42");
        // Unknown key 42 makes this attempt fail.
        QVERIFY(!taskSync().apply(grid, rs).status.ok);
        added = 0;
        for (const Recordset::Row &r : rs.rows())
            added += r.state == RowState::New;
        QCOMPARE(added, 1);
    }

    void duplicateStoredKeysAreRefused()
    {
        Recordset rs = storedRows();
        // Two stored rows with key 1 make matching by key impossible, so the whole apply is
        // refused.
        rs.rows()[1].values[0] = 1;
        const ChildRowSync::Result r = taskSync().apply(loadedGrid(), rs);
        QVERIFY(!r.status.ok);
        QVERIFY(!rs.hasPendingChanges());
    }

    void blankRowsAreNotInserted()
    {
        QVector<QStringList> grid = loadedGrid();
        // Zeros and whitespace-only cells without a date count as blank under the default rule, so
        // neither row is added.
        grid.append({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString()});
        grid.append({QString(), QStringLiteral(" "), QString(), QString()});
        Recordset rs = storedRows();
        ChildRowSync::Result r = taskSync().apply(grid, rs);
        QVERIFY(r.status.ok);
        QCOMPARE(r.inserted, 0);

        // A host's own rule: rows without a person are not worth a record.
        ChildRowSync sync = taskSync();
        // Under this rule only an empty person makes a row blank: the "0" row now counts, while
        // the space-only and the hours-only rows do not.
        sync.setBlankRule([](const QStringList &cells) { return cells.value(1).trimmed().isEmpty(); });
        grid.append({QString(), QString(), QStringLiteral("5"), day(2)});
        Recordset rs2 = storedRows();
        r = sync.apply(grid, rs2);
        QVERIFY(r.status.ok);
        QCOMPARE(r.inserted, 1); // only the row with person 0
    }

    // Through the gateway (SQLite, and PostgreSQL when the test services
    // run): the stored table ends as the grid showed it, with unshown
    // columns and the document's row untouched.
    void savesThroughTheGateway_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("SQLite") << false;
        QTest::newRow("PostgreSQL") << true;
    }
    void savesThroughTheGateway()
    {
        QFETCH(bool, postgres);
        // The SQLite file lives in a directory that is removed when the case ends.
        QTemporaryDir dir;
        ConnectionSettings settings;
        if (postgres) {
            if (qEnvironmentVariableIsEmpty("TESSARINE_PG_HOST"))
                QSKIP("TESSARINE_PG_HOST is not set: no PostgreSQL to test against");
            settings.kind = QStringLiteral("2");
            // The server is given as host:port, taken from the environment.
            settings.server = qEnvironmentVariable("TESSARINE_PG_HOST") + QLatin1Char(':')
                              + qEnvironmentVariable("TESSARINE_PG_PORT");
            settings.user = qEnvironmentVariable("TESSARINE_PG_USER");
            settings.database = qEnvironmentVariable("TESSARINE_PG_DB");
        } else {
            settings.kind = QStringLiteral("1");
            settings.database = dir.filePath(QStringLiteral("rows.db"));
            settings.createIfMissing = true;
        }
        DataGateway gw;
        gw.setConnection(settings);
        // A table of its own, so parallel runs on one server meet nobody.
        const QString table = QStringLiteral("work_sync_%1").arg(QCoreApplication::applicationPid());
        // The destructor drops the table however the case ends, including when a QVERIFY returns
        // early. Declared after gw, it is destroyed first, while the gateway still holds its
        // connection.
        struct Drop {
            DataGateway &gw;
            QString table;
            ~Drop() { QSqlQuery(gw.database()).exec(QStringLiteral("drop table if exists ") + table); }
        } drop{gw, table};
        {
            QSqlQuery q(gw.database());
            // Clears a table left under the same name before creating it.
            q.exec(QStringLiteral("drop table if exists ") + table);
            // Each engine needs its own spelling for a generated integer key, a double and a
            // timestamp.
            const QString key = postgres ? QStringLiteral("PKey integer generated by default as identity primary key")
                                         : QStringLiteral("PKey INTEGER PRIMARY KEY AUTOINCREMENT");
            const QString dbl = postgres ? QStringLiteral("double precision") : QStringLiteral("DOUBLE");
            const QString ts = postgres ? QStringLiteral("timestamp") : QStringLiteral("DATETIME");
            QVERIFY2(q.exec(QStringLiteral("create table %1 (%2, TaskKey INTEGER, PersonKey INTEGER, Hours %3, Made %4, "
                                           "Notes TEXT, DocumentKey INTEGER DEFAULT 0)")
                                .arg(table, key, dbl, ts)),
                     qPrintable(q.lastError().text()));
            // Keys 1 to 5 are generated in insertion order. Task 13's row lies outside the query
            // and must stay as it is.
            QVERIFY2(q.exec(QStringLiteral("insert into %1 (TaskKey, PersonKey, Hours, Made, Notes, DocumentKey) values "
                                           "(12, 100, 8, '2024-03-05 09:30:00', 'one', 0), "
                                           "(12, 200, 4.5, '2024-03-06 00:00:00', 'two', 0), "
                                           "(12, 300, 2, '2024-03-07 00:00:00', 'three', 0), "
                                           "(12, 400, 1, '2024-03-08 00:00:00', 'doc', 77), "
                                           "(13, 100, 1, '2024-03-08 00:00:00', 'other task', 0)")
                                .arg(table)),
                     qPrintable(q.lastError().text()));
        }
        gw.clearSchemaCache();
        const QString sql = QStringLiteral("select * from %1 where TaskKey=12 order by PKey").arg(table);
        Recordset shown;
        QVERIFY(gw.openRecordset(shown, sql).ok);
        // Sorted by PersonKey descending, the grid reads 400, 300, 200, 100, so index 1 is person
        // 300 and index 2 is person 200.
        shown.setSort(QStringLiteral("PersonKey desc")); // the grid shows them sorted
        QVector<QStringList> grid;
        // The grid columns follow columns(): recordset fields 2, 3 and 4 are PersonKey, Hours and
        // Made. This grid has no blank entry row.
        for (shown.moveFirst(); !shown.isEof(); shown.moveNext())
            grid.append({shown.value(0).toString(), shown.value(2).toString(), shown.value(3).toString(),
                         cellDateText(shown.value(4).toDateTime().date())});
        grid[1][2] = QStringLiteral("7");         // person 300
        grid.removeAt(2);                         // person 200
        grid.append({QString(), QStringLiteral("600"), QStringLiteral("2.5"), day(10)});

        // The rows are read again, unsorted, so matching by key is all that links grid and
        // recordset.
        Recordset stored;
        QVERIFY(gw.openRecordset(stored, sql).ok);
        const ChildRowSync::Result r = taskSync().save(gw, grid, stored);
        QVERIFY2(r.status.ok, qPrintable(r.status.description));
        // After five inserted rows the new one gets key 6 from the database.
        QVERIFY(rowWithKey(stored, 6)); // the new row learnt its key
        QCOMPARE(r.inserted, 1);
        QCOMPARE(r.updated, 1);
        QCOMPARE(r.deleted, 1);

        Recordset after;
        QVERIFY(gw.openRecordset(after, QStringLiteral("select PersonKey, Hours, Notes, TaskKey from %1 order by PersonKey, TaskKey")
                                            .arg(table))
                    .ok);
        QStringList rows;
        for (after.moveFirst(); !after.isEof(); after.moveNext())
            rows << QStringLiteral("%1 %2 %3 %4").arg(after.value(0).toString(), after.value(1).toString(),
                                                      after.value(2).toString(), after.value(3).toString());
        // Person 200 is gone and 300 now has 7 hours. The new 600 row has empty Notes (the double
        // space), and the document's row and task 13's row are unchanged.
        QCOMPARE(rows, QStringList({QStringLiteral("100 8 one 12"), QStringLiteral("100 1 other task 13"),
                                    QStringLiteral("300 7 three 12"), QStringLiteral("400 1 doc 12"),
                                    QStringLiteral("600 2.5  12")}));
    }
};

QTEST_GUILESS_MAIN(tst_ChildRowSync)
#include "tst_ChildRowSync.moc"
