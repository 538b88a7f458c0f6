// Recordset services on recordsets filled in memory.
#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"

#include <QElapsedTimer>
#include <QTest>

using namespace tess;

// Exercises Recordset on in-memory data: field lookup, navigation, typed setValue, pending
// changes, sort, filter, find, clone, undoSave, lifetime and a 100k-row timing.
class tst_Recordset : public QObject
{
    Q_OBJECT

    static QDateTime dt(int y, int m, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi)); }

    // PKey, Name, Qty(2), Price(5), Made(7), TaskKey(3), PersonKey(3)
    static Recordset sample()
    {
        // Field 0 is filled in fully, including base table "T", which cloneIsDeep checks survives
        // a clone. The other fields carry only a name and a type.
        QVector<FieldInfo> f(7);
        f[0] = {QStringLiteral("PKey"), FieldType::Integer, QStringLiteral("T"), QStringLiteral("PKey"), true, true};
        f[1] = fi("Name", FieldType::Text);
        f[2] = fi("Qty", FieldType::SmallInt);
        f[3] = fi("Price", FieldType::Double);
        f[4] = fi("Made", FieldType::Date);
        f[5] = fi("TaskKey", FieldType::Integer);
        f[6] = fi("PersonKey", FieldType::Integer);
        std::vector<Recordset::Row> rows;
        auto add = [&](int k, const QVariant &name, const QVariant &qty, const QVariant &price, const QVariant &made, int task,
                       int person) {
            Recordset::Row r;
            r.values = {k, name, qty, price, made, task, person};
            rows.push_back(r);
        };
        // Five rows with keys 1 to 5. Row 3 has a null Price and Made, and row 5 a null Name. Rows
        // 1 and 4 share a date 12 hours apart, and Qty 5 appears on rows 1, 3 and 5.
        add(1, QStringLiteral("delta"), 5, 2.5, dt(2024, 5, 1), 5, 7);
        add(2, QStringLiteral("Alpha"), 10, 1.0, dt(2023, 1, 1), 5, 8);
        add(3, QStringLiteral("charlie"), 5, QVariant(), QVariant(), 6, 7);
        add(4, QStringLiteral("bravo"), 2, 10.0, dt(2024, 5, 1, 12), 5, 7);
        add(5, QVariant(), 5, 2.5, dt(2022, 12, 31), 6, 8);
        Recordset rs;
        rs.load(f, rows);
        return rs;
    }

    static FieldInfo fi(const char *name, int type)
    {
        FieldInfo f;
        f.name = QLatin1String(name);
        f.type = type;
        return f;
    }

    // PKey of each visible row, in the current sort and filter order, read by position through
    // valueAt without moving the cursor.
    static QList<int> keys(const Recordset &rs)
    {
        QList<int> out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toInt();
        return out;
    }

private slots:
    void fieldsAndValues()
    {
        Recordset rs = sample();
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.fieldCount(), 7);
        // Field lookup ignores case and gives -1 for an unknown name. After load, the current row
        // is the first one, so name lookups return "delta".
        QCOMPARE(rs.fieldIndex(QStringLiteral("pkey")), 0);
        QCOMPARE(rs.fieldIndex(QStringLiteral("PERSONKEY")), 6);
        QCOMPARE(rs.fieldIndex(QStringLiteral("nope")), -1);
        QVERIFY(rs.hasField(QStringLiteral("made")));
        QCOMPARE(rs.field(2).name, QStringLiteral("Qty"));
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("delta"));
        QCOMPARE(rs[QStringLiteral("NAME")].toString(), QStringLiteral("delta"));
        QCOMPARE(rs.value(1).toString(), QStringLiteral("delta"));
        QVERIFY_THROWS_EXCEPTION(DataError, rs.value(QStringLiteral("nope")));
        // Index 7 is one past the last field and throws just like an unknown name. The code check
        // below expects NoSuchField for the name.
        QVERIFY_THROWS_EXCEPTION(DataError, rs.value(7));
        try {
            rs.value(QStringLiteral("nope"));
        } catch (const DataError &e) {
            QCOMPARE(e.number(), DataErrorCode::NoSuchField);
        }
        // Any value read on a recordset that was never opened throws ClosedRecordset.
        Recordset closed;
        QVERIFY(!closed.isOpen());
        try {
            closed.value(0);
            QFAIL("no error");
        } catch (const DataError &e) {
            QCOMPARE(e.number(), DataErrorCode::ClosedRecordset);
        }
    }

    void navigation()
    {
        Recordset rs = sample();
        QCOMPARE(rs.recordCount(), 5);
        // Positions are 1-based; after load the cursor is on row 1, not at BOF.
        QCOMPARE(rs.absolutePosition(), 1);
        QVERIFY(!rs.isBof());
        QVERIFY(!rs.isEof());
        int n = 0;
        for (rs.moveFirst(); !rs.isEof(); rs.moveNext())
            ++n;
        QCOMPARE(n, 5);
        // Past the last row, the position is not positive and reading a value throws.
        QVERIFY(rs.absolutePosition() <= 0);
        QVERIFY_THROWS_EXCEPTION(DataError, rs.value(0));
        rs.moveLast();
        QCOMPARE(rs.value(0).toInt(), 5);
        rs.movePrevious();
        QCOMPARE(rs.absolutePosition(), 4);
        // setAbsolutePosition(2) lands on the second row, which here is key 2.
        rs.setAbsolutePosition(2);
        QCOMPARE(rs.value(0).toInt(), 2);
        rs.moveFirst();
        rs.movePrevious();
        // movePrevious from the first row goes to BOF and not to the last row.
        QVERIFY(rs.isBof());
        QVERIFY(rs.absolutePosition() <= 0);

        Recordset empty;
        empty.appendField(QStringLiteral("A"), FieldType::Integer);
        empty.openInMemory();
        // An open recordset with no rows is at BOF and EOF at the same time.
        QVERIFY(empty.isBof());
        QVERIFY(empty.isEof());
        QCOMPARE(empty.recordCount(), 0);
        QVERIFY(empty.absolutePosition() <= 0);
    }

    void inMemoryAndTypes()
    {
        Recordset rs;
        rs.appendField(QStringLiteral("Key"), FieldType::Integer);
        rs.appendField(QStringLiteral("Amount"), FieldType::Double);
        rs.appendField(QStringLiteral("When"), FieldType::Date);
        rs.appendField(QStringLiteral("Text"), 200);
        // Fields can be added only before openInMemory; afterwards appendField throws.
        rs.openInMemory();
        QVERIFY(rs.isOpen());
        QVERIFY_THROWS_EXCEPTION(DataError, rs.appendField(QStringLiteral("Late"), FieldType::Integer));
        rs.addNew();
        for (int i = 0; i < 4; ++i)
            QVERIFY(rs.value(i).isNull());
        // setValue converts to the field's type: " 42 " is trimmed to 42, "2.5" becomes a double,
        // the text becomes a date and time, and the integer 17 becomes the text "17" in the field
        // with raw type 200.
        rs.setValue(QStringLiteral("key"), QStringLiteral(" 42 "));
        rs.setValue(QStringLiteral("amount"), QStringLiteral("2.5"));
        rs.setValue(QStringLiteral("when"), QStringLiteral("2024-05-01 10:00:00"));
        rs.setValue(QStringLiteral("text"), 17);
        QCOMPARE(rs.value(0), QVariant(42));
        QCOMPARE(rs.value(1), QVariant(2.5));
        QCOMPARE(rs.value(2).toDateTime(), dt(2024, 5, 1, 10));
        QCOMPARE(rs.value(3), QVariant(QStringLiteral("17")));
        rs.setValue(QStringLiteral("key"), 2.5); // halves to even, as CLng
        QCOMPARE(rs.value(0).toInt(), 2);
        // A QDate stored in a Date field becomes midnight of that day.
        rs.setValue(QStringLiteral("when"), QDate(2024, 1, 2));
        QCOMPARE(rs.value(2).toDateTime(), dt(2024, 1, 2));
        // An empty string stored in a Double field gives null. Text that cannot be read as a
        // number throws TypeMismatch, checked just below.
        rs.setValue(QStringLiteral("amount"), QString());
        QVERIFY(rs.value(1).isNull());
        try {
            rs.setValue(QStringLiteral("key"), QStringLiteral("abc"));
            QFAIL("no error");
        } catch (const DataError &e) {
            QCOMPARE(e.number(), DataErrorCode::TypeMismatch);
        }
        // A row from addNew stays New even after several setValue calls.
        QCOMPARE(rs.stateAt(0), RowState::New);
        QCOMPARE(rs.recordCount(), 1);
    }

    void pendingChanges()
    {
        Recordset rs = sample();
        QVERIFY(!rs.hasPendingChanges());
        // Writing an equal value leaves the row Unchanged; only a real difference, even just in
        // case, makes it Modified.
        rs.setValue(QStringLiteral("Name"), QStringLiteral("delta")); // same value: no change
        QVERIFY(!rs.hasPendingChanges());
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Delta")); // case counts as a change
        QCOMPARE(rs.stateAt(0), RowState::Modified);
        QCOMPARE(rs.rows()[0].original[1].toString(), QStringLiteral("delta"));
        // Originals are taken at the first change only, so a second field edit still keeps the
        // loaded Name and Price.
        rs.setValue(QStringLiteral("Price"), 3.0);
        QCOMPARE(rs.rows()[0].original[3].toDouble(), 2.5); // originals are the loaded values

        rs.moveNext();
        // After deleteCurrent the cursor is on no row, so value throws, and recordCount drops to
        // 4. moveNext then reaches the row that followed the deleted one.
        rs.deleteCurrent();
        QCOMPARE(rs.recordCount(), 4);
        QVERIFY(rs.absolutePosition() <= 0);
        QVERIFY_THROWS_EXCEPTION(DataError, rs.value(0));
        rs.moveNext(); // the row after the deleted one
        QCOMPARE(rs.value(0).toInt(), 3);

        rs.addNew();
        // addNew appends at the end and makes the new row current: position 5.
        QCOMPARE(rs.recordCount(), 5);
        QCOMPARE(rs.absolutePosition(), 5);
        rs.setValue(QStringLiteral("Name"), QStringLiteral("echo"));

        // The pending filter shows only Modified, Deleted and New rows, deleted ones included: 3
        // rows here.
        rs.setFilterPending();
        QVERIFY(rs.isFilteredPending());
        QCOMPARE(keys(rs).size(), 3);
        QCOMPARE(rs.stateAt(0), RowState::Modified);
        QCOMPARE(rs.stateAt(1), RowState::Deleted);
        QCOMPARE(rs.stateAt(2), RowState::New);
        rs.clearFilter();
        QVERIFY(!rs.isFilteredPending());

        // A new row deleted before any save simply goes away.
        rs.moveLast();
        // A New row that is deleted disappears instead of being marked Deleted: 4 visible rows and
        // only 2 pending.
        rs.deleteCurrent();
        QCOMPARE(rs.recordCount(), 4);
        rs.setFilterPending();
        QCOMPARE(rs.recordCount(), 2);
        rs.clearFilter();

        // acceptChanges drops the Deleted row for good (4 rows stored), clears every row's
        // originals and makes all rows Unchanged.
        rs.acceptChanges();
        QVERIFY(!rs.hasPendingChanges());
        QCOMPARE(int(rs.rows().size()), 4);
        QVERIFY(rs.rows()[0].original.isEmpty());
        QCOMPARE(keys(rs), (QList<int>{1, 3, 4, 5}));
    }

    void deleteLoopVisitsEveryRow()
    {
        // The ADO pattern "if cond then delete; moveNext" reaches every row.
        Recordset rs = sample();
        // Because moveNext after deleteCurrent lands on the row that followed, keys 1, 3 and 5 are
        // deleted and nothing is skipped: 2 and 4 remain.
        QList<int> seen;
        for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
            seen << rs.value(0).toInt();
            if (rs.value(QStringLiteral("Qty")).toInt() == 5)
                rs.deleteCurrent();
        }
        QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(keys(rs), (QList<int>{2, 4}));
    }

    void sortTypedStableAndReadBack()
    {
        Recordset rs = sample();
        // Worked example: Qty ascending gives 2 (key 4), then the three 5s, then 10 (key 2). Among
        // the 5s, Name descending without case gives delta (1), charlie (3), then null (5).
        // setSort moves to the first row.
        rs.setSort(QStringLiteral("Qty asc, Name desc"));
        QCOMPARE(rs.sort(), QStringLiteral("Qty asc, Name desc"));
        // Qty numerically (2 < 5 < 10, not "10" < "2"); among 5s Name desc
        // without case, null last in desc.
        QCOMPARE(keys(rs), (QList<int>{4, 1, 3, 5, 2}));
        QCOMPARE(rs.absolutePosition(), 1);
        QCOMPARE(rs.value(0).toInt(), 4);

        rs.setSort(QStringLiteral("Name"));
        // Name ascending: null (5), Alpha (2), bravo (4), charlie (3), delta (1).
        QCOMPARE(keys(rs), (QList<int>{5, 2, 4, 3, 1})); // null first, case ignored

        rs.setSort(QStringLiteral("Made desc"));
        // 2024-05-01 12:00 (key 4) comes before 2024-05-01 00:00 (key 1), then 2023 (2), 2022 (5)
        // and null (3).
        QCOMPARE(keys(rs), (QList<int>{4, 1, 2, 5, 3})); // by date and time, null last

        rs.setSort(QStringLiteral("Price"));
        // Price ascending: null (3), 1.0 (2), then keys 1 and 5, both 2.5, in load order, then
        // 10.0 (4).
        QCOMPARE(keys(rs), (QList<int>{3, 2, 1, 5, 4})); // stable among equal 2.5s

        rs.setSort(QStringLiteral("TaskKey desc, PKey"));
        // TaskKey 6 rows (3, 5) come first in PKey order, then TaskKey 5 rows (1, 2, 4).
        QCOMPARE(keys(rs), (QList<int>{3, 5, 1, 2, 4}));

        // An unknown field throws and leaves the previous sort in place.
        QVERIFY_THROWS_EXCEPTION(DataError, rs.setSort(QStringLiteral("Nope asc")));
        QCOMPARE(rs.sort(), QStringLiteral("TaskKey desc, PKey")); // unchanged

        // An empty sort restores load order.
        rs.setSort(QString());
        QCOMPARE(rs.sort(), QString());
        QCOMPARE(keys(rs), (QList<int>{1, 2, 3, 4, 5}));

        // Sort and filter together.
        rs.setSort(QStringLiteral("Name"));
        // The filter keeps the sort: TaskKey 5 rows ordered by name are Alpha (2), bravo (4),
        // delta (1).
        rs.setFilter(QStringLiteral("TaskKey=5"));
        QCOMPARE(keys(rs), (QList<int>{2, 4, 1}));
    }

    void filterCriteria()
    {
        Recordset rs = sample();
        rs.setFilter(QStringLiteral("TaskKey=5 AND PersonKey =7"));
        // filter() returns the text exactly as given, and the cursor moves to the first visible
        // row.
        QCOMPARE(rs.filter(), QStringLiteral("TaskKey=5 AND PersonKey =7"));
        QCOMPARE(keys(rs), (QList<int>{1, 4}));
        QCOMPARE(rs.absolutePosition(), 1);

        const struct {
            const char *criteria;
            QList<int> expected;
        } cases[] = {
            {"Name = 'ALPHA'", {2}},
            {"name<>'alpha'", {1, 3, 4}},
            {"Qty > 4 and Qty <= 5", {1, 3, 5}},
            {"Qty >= 10", {2}},
            {"Price < 2.5", {2}},
            {"Made = #05/01/2024#", {1}},
            {"Made >= #5/1/2024#", {1, 4}},
            {"Made > #05/01/2024 11:00:00#", {4}},
            {"Made < '2023-06-01'", {2, 5}},
            {"Name LIKE 'b*'", {4}},
            {"Name like '%LT%'", {1}},
            {"Name LIKE '*a'", {1, 2}},
            {"Name NOT LIKE '*a'", {3, 4}},
            {"Name = NULL", {5}},
            {"Price IS NULL", {3}},
            {"Price IS NOT NULL AND TaskKey = 6", {5}},
            {"TaskKey = 6 OR PersonKey = 8", {2, 3, 5}},
            {"(TaskKey = 6 OR PersonKey = 8) AND Qty = 5", {3, 5}},
            {"NOT TaskKey = 5", {3, 5}},
            {"[Name] = 'bravo'", {4}},
            {"PKey = '3'", {3}},
        };
        // Notes on the cases: text compares ignore case, and <> and NOT LIKE never match a null
        // Name. Date equality includes the time, so key 4 at 12:00 misses #05/01/2024#. Dates are
        // accepted in #m/d/y# form and as ISO text. * and % are both wildcards. = NULL behaves
        // like IS NULL. '3' matches the integer key 3.
        for (const auto &c : cases) {
            rs.setFilter(QLatin1String(c.criteria));
            QVERIFY2(keys(rs) == c.expected, c.criteria);
        }
        // Each of these throws: text for a SmallInt, an unknown field, a missing operand and an
        // unclosed quote.
        QVERIFY_THROWS_EXCEPTION(DataError, rs.setFilter(QStringLiteral("Qty = 'abc'")));
        QVERIFY_THROWS_EXCEPTION(DataError, rs.setFilter(QStringLiteral("Nope = 1")));
        QVERIFY_THROWS_EXCEPTION(DataError, rs.setFilter(QStringLiteral("Qty = ")));
        QVERIFY_THROWS_EXCEPTION(DataError, rs.setFilter(QStringLiteral("Name = 'open")));
        QCOMPARE(rs.filter(), QStringLiteral("PKey = '3'")); // a bad text leaves the filter alone
        rs.setFilter(QString());
        QCOMPARE(rs.recordCount(), 5);

        // No match: BOF and EOF.
        rs.setFilter(QStringLiteral("Qty = 99"));
        // No matching row means an empty view that is at BOF and EOF at once.
        QCOMPARE(rs.recordCount(), 0);
        QVERIFY(rs.isEof() && rs.isBof());
        rs.clearFilter();

        // Rows added under a filter stay visible; a new filter re-decides.
        rs.setFilter(QStringLiteral("TaskKey = 6"));
        // A row added under a filter stays visible even though TaskKey 9 does not match (3 rows);
        // setting the filter again hides it (2 rows).
        rs.addNew();
        rs.setValue(QStringLiteral("TaskKey"), 9);
        QCOMPARE(rs.recordCount(), 3);
        rs.setFilter(QStringLiteral("TaskKey = 6"));
        QCOMPARE(rs.recordCount(), 2);
    }

    void findForwardAndBackward()
    {
        Recordset rs = sample();
        // Argument order as used here: the second argument searches backward, and the third starts
        // from the row next to the current one. Without the third argument, the current row itself
        // can match.
        QVERIFY(rs.find(QStringLiteral("Qty = 5")));
        QCOMPARE(rs.value(0).toInt(), 1); // the current row itself matches
        QVERIFY(rs.find(QStringLiteral("Qty = 5"), false, true));
        QCOMPARE(rs.value(0).toInt(), 3);
        QVERIFY(rs.find(QStringLiteral("Qty = 5"), false, true));
        QCOMPARE(rs.value(0).toInt(), 5);
        // No further Qty 5 row leaves the cursor at EOF, and a backward search can start from
        // there.
        QVERIFY(!rs.find(QStringLiteral("Qty = 5"), false, true));
        QVERIFY(rs.isEof());
        QVERIFY(rs.find(QStringLiteral("Name = 'ALPHA'"), true)); // backward from EOF
        QCOMPARE(rs.value(0).toInt(), 2);
        // Searching backward from key 2 for bravo (key 4, which lies after it) fails and leaves
        // BOF, and a forward search can start from there.
        QVERIFY(!rs.find(QStringLiteral("Name = 'bravo'"), true, true));
        QVERIFY(rs.isBof());
        QVERIFY(rs.find(QStringLiteral("PersonKey=8"))); // forward from BOF
        QCOMPARE(rs.value(0).toInt(), 2);
        rs.moveLast();
        QVERIFY(rs.find(QStringLiteral("Made = #12/31/2022#"), true));
        QCOMPARE(rs.value(0).toInt(), 5);
        // An unknown field in the criteria throws.
        QVERIFY_THROWS_EXCEPTION(DataError, rs.find(QStringLiteral("Missing = 1")));
        // Find follows the sort.
        rs.setSort(QStringLiteral("Name desc"));
        // Under Name descending, delta (key 1) is the first Qty 5 row.
        QVERIFY(rs.find(QStringLiteral("Qty = 5")));
        QCOMPARE(rs.value(0).toInt(), 1);
    }

    void cloneIsDeep()
    {
        Recordset rs = sample();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("changed"));
        rs.moveNext();
        rs.deleteCurrent();
        rs.addNew();
        rs.setValue(QStringLiteral("PKey"), 9);
        rs.setSort(QStringLiteral("PKey desc"));

        // clone copies the sort, every stored row including the deleted one, the row states, the
        // originals and the field information. Visible order under PKey descending: new 9, then 5,
        // 4, 3, 1.
        Recordset copy = rs.clone();
        QCOMPARE(copy.sort(), QStringLiteral("PKey desc"));
        QCOMPARE(keys(copy), (QList<int>{9, 5, 4, 3, 1}));
        QCOMPARE(int(copy.rows().size()), 6); // the deleted row travels too
        QCOMPARE(copy.rows()[0].state, RowState::Modified);
        QCOMPARE(copy.rows()[0].original[1].toString(), QStringLiteral("delta"));
        QCOMPARE(copy.rows()[1].state, RowState::Deleted);
        QCOMPARE(copy.rows()[5].state, RowState::New);
        QCOMPARE(copy.field(0).baseTable, QStringLiteral("T"));
        // Independent of the source.
        copy.moveFirst();
        // The source's first row under PKey descending is new row 9, whose Name was never set, so
        // it stays null after the copy is edited.
        copy.setValue(QStringLiteral("Name"), QStringLiteral("copy only"));
        rs.moveFirst();
        QVERIFY(rs.value(QStringLiteral("Name")).isNull());

        // A filtered clone holds only the visible rows.
        rs.setFilter(QStringLiteral("TaskKey = 5"));
        // A clone holds only the visible rows. TaskKey 5 leaves keys 1 and 4, since 2 is deleted.
        // The pending clone holds modified 1, deleted 2 and new 9.
        Recordset part = rs.clone();
        QCOMPARE(part.recordCount(), 2);
        QCOMPARE(int(part.rows().size()), 2);
        rs.setFilterPending();
        Recordset pending = rs.clone();
        QCOMPARE(int(pending.rows().size()), 3);

        // copyRecordset applies the filter to the source, then clears it.
        rs.clearFilter();
        // Only key 5 qualifies, because key 2 with PersonKey 8 is deleted. Afterwards the source's
        // filter is empty, showing keys 1, 3, 4, 5 and 9.
        Recordset c = DataGateway::copyRecordset(rs, QStringLiteral("PersonKey = 8"));
        QCOMPARE(keys(c), (QList<int>{5}));
        QVERIFY(rs.filter().isEmpty());
        QCOMPARE(rs.recordCount(), 5);

        // The moved-from recordset is left closed.
        Recordset moved = std::move(c);
        QCOMPARE(moved.recordCount(), 1);
        QVERIFY(!c.isOpen());
    }

    // What the gateway does to the rows on a successful save: new rows get
    // keys, everything is accepted.
    static void fakeSave(Recordset &rs, int &nextKey)
    {
        // Assigns keys from nextKey upwards to New rows whose PKey is null, then accepts all
        // changes.
        for (Recordset::Row &r : rs.rows())
            if (r.state == RowState::New && r.values[0].isNull())
                r.values[0] = nextKey++;
        rs.acceptChanges();
    }

    void undoSaveGivesPendingChangesBackAndKeepsLaterEdits()
    {
        Recordset rs = sample();
        int nextKey = 100;
        rs.setValue(QStringLiteral("Qty"), 6);                 // row 1 modified
        rs.moveNext();
        rs.deleteCurrent();                                    // row 2 deleted
        rs.addNew();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("new"));
        // A snapshot is taken before and after each save, and undoSave takes a before/after pair.
        // Here the pairs are undone newest first.
        const Recordset::RowSnapshot before1 = rs.takeRowSnapshot();
        fakeSave(rs, nextKey);
        const Recordset::RowSnapshot after1 = rs.takeRowSnapshot();
        QCOMPARE(rs.value(0).toInt(), 100);

        // Between the saves: the new row renamed (and saved again), row 1
        // changed again, one more row added and not saved.
        rs.setValue(QStringLiteral("Name"), QStringLiteral("newer"));
        const Recordset::RowSnapshot before2 = rs.takeRowSnapshot();
        fakeSave(rs, nextKey);
        const Recordset::RowSnapshot after2 = rs.takeRowSnapshot();
        rs.moveFirst();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("typed later"));
        rs.addNew();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("unsaved"));

        QVERIFY(rs.undoSave(before2, after2));
        QVERIFY(rs.undoSave(before1, after1));

        const std::vector<Recordset::Row> &rows = rs.rows();
        // Expected result: row 0 is Modified again with its original Qty 5 while keeping the later
        // name; row 1 is Deleted again; the once-new row loses its key 100 and is New again with
        // the name it had at the last save; the unsaved row stays untouched.
        QCOMPARE(rows.size(), size_t(7));
        struct Expect {
            int row;
            RowState state;
            QVariant key;
            QString name;
            QVariant originalQty; // invalid: no originals
        };
        const Expect table[] = {
            {0, RowState::Modified, 1, QStringLiteral("typed later"), 5},
            {1, RowState::Deleted, 2, QStringLiteral("Alpha"), QVariant()},
            {2, RowState::Unchanged, 3, QStringLiteral("charlie"), QVariant()},
            {5, RowState::New, QVariant(), QStringLiteral("newer"), QVariant()},
            {6, RowState::New, QVariant(), QStringLiteral("unsaved"), QVariant()},
        };
        for (const Expect &e : table) {
            const Recordset::Row &r = rows[size_t(e.row)];
            QCOMPARE(r.state, e.state);
            QCOMPARE(r.values[0], e.key);
            QCOMPARE(r.values[1].toString(), e.name);
            if (e.originalQty.isValid())
                QCOMPARE(r.original[2], e.originalQty);
            else if (e.state != RowState::Modified)
                QVERIFY(r.original.isEmpty() || e.state == RowState::Deleted);
        }
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("unsaved")); // still current
        rs.setFilterPending();
        // Pending rows: modified 0, deleted 1, and new rows 5 and 6.
        QCOMPARE(rs.recordCount(), 4); // modified, deleted, two new
    }

    void undoSaveOfNewRowDeletedSinceDropsIt()
    {
        Recordset rs = sample();
        int nextKey = 100;
        rs.addNew();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("short-lived"));
        const Recordset::RowSnapshot before = rs.takeRowSnapshot();
        fakeSave(rs, nextKey);
        const Recordset::RowSnapshot after = rs.takeRowSnapshot();
        rs.deleteCurrent();
        // The saved new row was deleted afterwards, so undoing its save removes it entirely: 5
        // stored rows and nothing pending.
        QVERIFY(rs.undoSave(before, after));
        QCOMPARE(rs.rows().size(), size_t(5));
        QVERIFY(!rs.hasPendingChanges());
    }

    void undoSaveRefusedAfterReload()
    {
        Recordset rs = sample();
        int nextKey = 100;
        rs.setValue(QStringLiteral("Qty"), 6);
        const Recordset::RowSnapshot before = rs.takeRowSnapshot();
        fakeSave(rs, nextKey);
        const Recordset::RowSnapshot after = rs.takeRowSnapshot();
        rs = sample(); // loaded again
        // Snapshots from before a reload are refused and change nothing; a closed recordset
        // refuses them as well.
        QVERIFY(!rs.undoSave(before, after));
        QVERIFY(!rs.hasPendingChanges());
        rs.close();
        QVERIFY(!rs.undoSave(before, after));
    }

    void lifetimeFollowsMovesAndEndsWithTheRecordset()
    {
        // lifetime hands out a weak pointer to the recordset's own address. A move makes it point
        // at the destination; closing keeps it; destroying the recordset expires it.
        std::weak_ptr<Recordset *> life;
        {
            Recordset a = sample();
            life = a.lifetime();
            QCOMPARE(*life.lock(), &a);
            Recordset b = std::move(a);
            QCOMPARE(*life.lock(), &b);
            QVERIFY(a.lifetime().lock() != life.lock()); // the moved-from one is another recordset
            b.close();
            QCOMPARE(*life.lock(), &b); // closing keeps the identity, not the generation
        }
        QVERIFY(life.expired());
    }

    void largeSortAndFilter()
    {
        QVector<FieldInfo> f(3);
        f[0] = fi("PKey", FieldType::Integer);
        f[1] = fi("LastName", FieldType::Text);
        f[2] = fi("Amount", FieldType::Double);
        // 100000 rows. (i * 7919) % 100000 spreads the names out of key order, and Amount repeats
        // every 977 rows.
        std::vector<Recordset::Row> rows(100000);
        for (int i = 0; i < 100000; ++i)
            rows[size_t(i)].values = {i + 1, QStringLiteral("Name%1").arg((i * 7919) % 100000), double(i % 977)};
        Recordset rs;
        rs.load(f, std::move(rows));
        QElapsedTimer t;
        t.start();
        rs.setSort(QStringLiteral("LastName desc"));
        rs.setFilter(QStringLiteral("Amount < 10 AND LastName LIKE 'Name1*'"));
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(rs.fieldIndex(QStringLiteral("lastname")), 1);
        QVERIFY(rs.recordCount() > 0);
        // The time is only logged, not asserted. The loop then checks that the visible rows are in
        // descending, case-insensitive name order.
        qInfo("100k rows: sort, filter in %lld ms", t.elapsed());
        for (int i = 1; i < rs.recordCount(); ++i)
            QVERIFY(rs.valueAt(i - 1, 1).toString().compare(rs.valueAt(i, 1).toString(), Qt::CaseInsensitive) >= 0);
    }
};

QTEST_GUILESS_MAIN(tst_Recordset)
#include "tst_Recordset.moc"
