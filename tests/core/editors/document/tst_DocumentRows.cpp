// The document editor's rules without a window: which kinds of operation
// a document offers, what each kind writes on the material and money rows
// (and rewrites on a change of kind), and the checks before a save.

#include "core/editors/document/DocumentChecks.h"
#include "core/editors/document/DocumentMail.h"
#include "core/editors/document/DocumentRows.h"
#include "core/editors/document/OrderKinds.h"
#include "core/editors/document/OrderSubtitle.h"

#include "core/data/Recordset.h"
#include "core/reports/CellDate.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

namespace {

// The name is used for both name members and the key flag for both boolean members, so each column
// is given only once.
FieldInfo field(const char *table, const char *name, int type, bool key = false)
{
    return {QString::fromLatin1(name), type, QString::fromLatin1(table), QString::fromLatin1(name), key, key};
}

Recordset storedRows(QVector<FieldInfo> fields, const QVector<QVector<QVariant>> &rows)
{
    // Wraps each value vector in a Row, so the Recordset holds them as rows read from the table.
    // The apply functions compare the grid cells against these rows.
    std::vector<Recordset::Row> stored;
    for (const QVector<QVariant> &values : rows) {
        Recordset::Row r;
        r.values = values;
        stored.push_back(r);
    }
    Recordset rs;
    rs.load(std::move(fields), std::move(stored));
    return rs;
}

// MaterialAction as stored: key, material, task, company, document, date,
// quantity, price, planned quantity, planned price, stamps.
Recordset materialRows(const QVector<QVector<QVariant>> &rows)
{
    // The column order here must match the value vectors the tests pass. For example, {1, 30, 0,
    // 5, 77, d, 5.0, 2.0, 4.0, 2.0, 1, d} is key 1, material 30, no task, company 5, document 77,
    // actual 5 at price 2, and planned 4 at price 2.
    const char *t = "MaterialAction";
    return storedRows({field(t, "PKey", FieldType::Integer, true), field(t, "MaterialKey", FieldType::Integer),
                       field(t, "TaskKey", FieldType::Integer), field(t, "Company", FieldType::Integer),
                       field(t, "DocumentKey", FieldType::Integer), field(t, "DateAct", FieldType::Date),
                       field(t, "Quantity", FieldType::Double), field(t, "Price", FieldType::Double),
                       field(t, "EstQuantity", FieldType::Double), field(t, "EstPrice", FieldType::Double),
                       field(t, "UserRecord", FieldType::Integer), field(t, "TimeRecord", FieldType::Date)},
                      rows);
}

Recordset moneyRows(const QVector<QVector<QVariant>> &rows)
{
    const char *t = "MonAccountAction";
    // The order is key, account, task, document, person, company, date, amount, planned amount,
    // rate, planned rate, user, time. Tests use it in the same order.
    return storedRows({field(t, "PKey", FieldType::Integer, true), field(t, "AccountKey", FieldType::Integer),
                       field(t, "TaskKey", FieldType::Integer), field(t, "DocumentKey", FieldType::Integer),
                       field(t, "Person", FieldType::Integer), field(t, "Company", FieldType::Integer),
                       field(t, "DateAct", FieldType::Date), field(t, "Amount", FieldType::Double),
                       field(t, "EstAmount", FieldType::Double), field(t, "CurrRate", FieldType::Double),
                       field(t, "EstCurrRate", FieldType::Double), field(t, "UserRecord", FieldType::Integer),
                       field(t, "TimeRecord", FieldType::Date)},
                      rows);
}

QVariant at(const Recordset &rs, int row, const char *name)
{
    // Looks the column up by name, so assertions do not depend on where a field sits in the list.
    return rs.rows()[size_t(row)].values.value(rs.fieldIndex(QString::fromLatin1(name)));
}

// Every grid date is a day in April 2025, written as the text cellDateText gives, the form a grid
// cell holds.
QString day(int d) { return cellDateText(QDate(2025, 4, d)); }

// A material grid row as the page shows it: key, date, name, unit,
// planned, actual, planned price, actual price, (8-10 hidden), material.
QStringList materialCells(const QString &key, const QString &planned, const QString &actual, int material = 30)
{
    // Both prices are fixed at 2, so only planned and actual vary. The material key comes last and
    // defaults to 30, matching the stored rows in changeOfKindRewritesEveryRow.
    return {key, day(2), QStringLiteral("Bolt"), QStringLiteral("pcs"), planned, actual, QStringLiteral("2"),
            QStringLiteral("2"), QString(), QString(), QString(), QString::number(material)};
}

// A money grid row: key, date, account, currency, planned, actual,
// planned rate, actual rate, account.
QStringList moneyCells(const QString &key, const QString &planned, const QString &actual, int account = 40)
{
    // Both rates are 1. The account key defaults to 40, matching the stored money row with account
    // 40.
    return {key, day(3), QStringLiteral("Bank"), QStringLiteral("EUR"), planned, actual, QStringLiteral("1"),
            QStringLiteral("1"), QString::number(account)};
}

// Each party and the task get distinct keys (5, 15, 6, 16, 9), so every assertion on a written row
// shows which party a kind chose.
DocumentParties allParties()
{
    DocumentParties p;
    p.companyFrom = 5;
    p.companyFromName = QStringLiteral("Acme");
    p.personFrom = 15;
    p.personFromName = QStringLiteral("Ann Lee");
    p.companyTo = 6;
    p.companyToName = QStringLiteral("Brick Ltd");
    p.personTo = 16;
    p.personToName = QStringLiteral("Bob Dee");
    p.task = 9;
    p.taskName = QStringLiteral("Build wall");
    return p;
}

// User 3 and a fixed time. Rows the apply functions write carry these, while untouched stored rows
// keep their old user 2 or 1.
const RowStamp kStamp{3, QDateTime(QDate(2025, 4, 10), QTime(12, 0))};

} // namespace

// Tests the editor's row rules on in-memory Recordsets and strings, with no database.
class tst_DocumentRows : public QObject
{
    Q_OBJECT

private slots:
    // For example, set 20 (4 | 16) offers material kinds 2 (to the recipient) and 3 (use in the
    // task), but only money kind 2, since a task alone gives no money kind.
    void kindsOfferOnlyPartiesThatAreSet_data()
    {
        QTest::addColumn<int>("set"); // bits: 1 company from, 2 person from, 4 company to, 8 person to, 16 task
        QTest::addColumn<QVector<int>>("material");
        QTest::addColumn<QVector<int>>("money");
        QTest::newRow("nothing") << 0 << QVector<int>{} << QVector<int>{};
        QTest::newRow("sender person only") << 2 << QVector<int>{1} << QVector<int>{3};
        QTest::newRow("recipient company and task") << (4 | 16) << QVector<int>{2, 3} << QVector<int>{2};
        QTest::newRow("task only") << 16 << QVector<int>{3} << QVector<int>{};
        QTest::newRow("all") << 31 << QVector<int>{1, 2, 3} << QVector<int>{1, 2, 3, 4};
    }
    void kindsOfferOnlyPartiesThatAreSet()
    {
        QFETCH(int, set);
        QFETCH(QVector<int>, material);
        QFETCH(QVector<int>, money);
        const DocumentParties all = allParties();
        DocumentParties p;
        // Only the keys are copied from allParties, not the names, so which kinds are offered
        // follows from the keys alone.
        p.companyFrom = set & 1 ? all.companyFrom : 0;
        p.personFrom = set & 2 ? all.personFrom : 0;
        p.companyTo = set & 4 ? all.companyTo : 0;
        p.personTo = set & 8 ? all.personTo : 0;
        p.task = set & 16 ? all.task : 0;
        QVector<int> kinds;
        for (const OrderKind &k : OrderKinds::materialKinds(p))
            kinds << k.kind;
        QCOMPARE(kinds, material);
        kinds.clear();
        for (const OrderKind &k : OrderKinds::moneyKinds(p))
            kinds << k.kind;
        QCOMPARE(kinds, money);
    }

    void kindTexts()
    {
        const DocumentParties p = allParties();
        QCOMPARE(OrderKinds::materialKinds(p),
                 (QVector<OrderKind>{{1, QStringLiteral("From Acme Ann Lee")},
                                     {2, QStringLiteral("To Brick Ltd Bob Dee")},
                                     {3, QStringLiteral("Use in Build wall")}}));
        QCOMPARE(OrderKinds::moneyKinds(p),
                 (QVector<OrderKind>{{1, QStringLiteral("From Acme")},
                                     {2, QStringLiteral("To Brick Ltd")},
                                     {3, QStringLiteral("From Ann Lee")},
                                     {4, QStringLiteral("To Bob Dee")}}));
        // The stored kind when offered, else the first one.
        QCOMPARE(OrderKinds::chooseKind(OrderKinds::materialKinds(p), 3), 3);
        DocumentParties noSender = p;
        noSender.companyFrom = noSender.personFrom = 0;
        // With no sender set, kind 1 is not offered, so the stored 1 falls back to the first
        // offered kind, 2.
        QCOMPARE(OrderKinds::chooseKind(OrderKinds::materialKinds(noSender), 1), 2);
        // An empty list yields 0.
        QCOMPARE(OrderKinds::chooseKind({}, 1), 0);
    }

    // Each kind on a new row: party fields and the stored sign.
    void materialKindWritesPartyAndSign_data()
    {
        // Kind 1 writes sender company 5 and keeps the sign; kind 2 writes recipient company 6;
        // kind 3 writes task 9 and no company. Kinds 2 and 3 store the quantity negated.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("task");
        QTest::addColumn<double>("quantity");
        QTest::newRow("1 from sender company, as entered") << 1 << 5 << 0 << 5.0;
        QTest::newRow("2 to recipient company, negated") << 2 << 6 << 0 << -5.0;
        QTest::newRow("3 use in task, negated") << 3 << 0 << 9 << -5.0;
    }
    void materialKindWritesPartyAndSign()
    {
        QFETCH(int, kind);
        QFETCH(int, company);
        QFETCH(int, task);
        QFETCH(double, quantity);
        Recordset stored = materialRows({});
        // The second grid row has neither a planned nor an actual value, so it is not written,
        // which is why exactly one row is inserted.
        const auto r = DocumentRows::applyMaterial({materialCells(QString(), QStringLiteral("4"), QStringLiteral("5")),
                                                    materialCells(QString(), QString(), QString())},
                                                   77, OrderKinds::materialParty(kind, allParties()), kStamp, stored);
        QVERIFY2(r.status.ok, qPrintable(r.status.description));
        QCOMPARE(r.inserted, 1);
        QCOMPARE(at(stored, 0, "DocumentKey").toInt(), 77);
        QCOMPARE(at(stored, 0, "Company").toInt(), company);
        QCOMPARE(at(stored, 0, "TaskKey").toInt(), task);
        QCOMPARE(at(stored, 0, "Quantity").toDouble(), quantity);
        // The planned quantity takes the same sign as the actual one. Under kind 2 that is -5 / 5
        // * 4 = -4.
        QCOMPARE(at(stored, 0, "EstQuantity").toDouble(), quantity / 5 * 4);
        QCOMPARE(at(stored, 0, "MaterialKey").toInt(), 30);
        QCOMPARE(at(stored, 0, "UserRecord").toInt(), 3);
        QCOMPARE(at(stored, 0, "TimeRecord").toDateTime(), kStamp.now);
    }

    void moneyKindWritesParty_data()
    {
        // Money kinds 1 and 2 write a company, and kinds 3 and 4 a person. The other party field
        // is left 0.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("person");
        QTest::newRow("1 from sender company") << 1 << 5 << 0;
        QTest::newRow("2 to recipient company") << 2 << 6 << 0;
        QTest::newRow("3 from sender person") << 3 << 0 << 15;
        QTest::newRow("4 to recipient person") << 4 << 0 << 16;
    }
    void moneyKindWritesParty()
    {
        QFETCH(int, kind);
        QFETCH(int, company);
        QFETCH(int, person);
        Recordset stored = moneyRows({});
        const auto r = DocumentRows::applyMoney({moneyCells(QString(), QStringLiteral("100"), QStringLiteral("90"))}, 77,
                                                OrderKinds::moneyParty(kind, allParties()), kStamp, stored);
        QVERIFY2(r.status.ok, qPrintable(r.status.description));
        QCOMPARE(at(stored, 0, "Company").toInt(), company);
        QCOMPARE(at(stored, 0, "Person").toInt(), person);
        QCOMPARE(at(stored, 0, "TaskKey").toInt(), 9); // the document's task, whatever the kind
        QCOMPARE(at(stored, 0, "Amount").toDouble(), 90.0); // amounts keep their sign
        QCOMPARE(at(stored, 0, "EstAmount").toDouble(), 100.0);
        QCOMPARE(at(stored, 0, "AccountKey").toInt(), 40);
    }

    // A shipment of 5 to the recipient: stored -5, shown 5 again.
    void shipmentStoredNegativeShownPositive()
    {
        Recordset stored = materialRows({});
        const OrderParty to = OrderKinds::materialParty(2, allParties());
        QVERIFY(DocumentRows::applyMaterial({materialCells(QString(), QStringLiteral("5"), QStringLiteral("5"))}, 77, to,
                                            kStamp, stored)
                    .status.ok);
        QCOMPARE(at(stored, 0, "Quantity").toDouble(), -5.0);
        // Turns a stored quantity back into the number the user typed. 0 is given back as plain 0,
        // and text that is not a number comes back unchanged.
        QCOMPARE(DocumentRows::negatedCellText(QStringLiteral("-5")), QStringLiteral("5"));
        QCOMPARE(DocumentRows::negatedCellText(QStringLiteral("0")), QStringLiteral("0"));
        QCOMPARE(DocumentRows::negatedCellText(QStringLiteral("abc")), QStringLiteral("abc"));
    }

    // Another kind rewrites every row with the new party and sign, not only
    // the rows the user touched.
    void changeOfKindRewritesEveryRow()
    {
        const QDateTime d(QDate(2025, 4, 2), QTime(0, 0));
        // Both stored rows already match the shown cells under kind 1: company 5, no task,
        // positive quantities, user 1.
        Recordset stored = materialRows({{1, 30, 0, 5, 77, d, 5.0, 2.0, 4.0, 2.0, 1, d},
                                         {2, 31, 0, 5, 77, d, 3.0, 2.0, 3.0, 2.0, 1, d}});
        const QVector<QStringList> shown = {materialCells(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("5")),
                                            materialCells(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("3"), 31)};
        // The same kind again: nothing to write.
        auto r = DocumentRows::applyMaterial(shown, 77, OrderKinds::materialParty(1, allParties()), kStamp, stored);
        QVERIFY(r.status.ok);
        QVERIFY(!r.changed());
        QVERIFY(!stored.hasPendingChanges());

        // Under kind 2 both rows are updated, though their cells did not change: company 6,
        // quantity 5 becomes -5, and planned 3 becomes -3.
        r = DocumentRows::applyMaterial(shown, 77, OrderKinds::materialParty(2, allParties()), kStamp, stored);
        QVERIFY(r.status.ok);
        QCOMPARE(r.updated, 2);
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(at(stored, row, "Company").toInt(), 6);
            QCOMPARE(at(stored, row, "TaskKey").toInt(), 0);
            QVERIFY(at(stored, row, "Quantity").toDouble() < 0);
            QCOMPARE(at(stored, row, "UserRecord").toInt(), 3);
        }
        QCOMPARE(at(stored, 0, "Quantity").toDouble(), -5.0);
        QCOMPARE(at(stored, 1, "EstQuantity").toDouble(), -3.0);
    }

    // Editing one row leaves its sibling alone, and the edited row keeps
    // the fields the grid does not show.
    void siblingRowsKeepTheirKeys()
    {
        const QDateTime d(QDate(2025, 4, 3), QTime(0, 0));
        const QDateTime old(QDate(2025, 1, 1), QTime(8, 0));
        // The first stored row matches its cells exactly (actual 90, planned 100, account 40). The
        // second differs only in its actual amount, 10 against 12.
        Recordset stored = moneyRows({{1, 40, 9, 77, 0, 5, d, 90.0, 100.0, 1.0, 1.0, 2, old},
                                      {2, 41, 9, 77, 0, 5, d, 10.0, 10.0, 1.0, 1.0, 2, old}});
        const OrderParty party = OrderKinds::moneyParty(1, allParties());
        const auto r = DocumentRows::applyMoney({moneyCells(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("90")),
                                                 moneyCells(QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("12"), 41)},
                                                77, party, kStamp, stored);
        QVERIFY2(r.status.ok, qPrintable(r.status.description));
        QCOMPARE(r.updated, 1);
        // An unchanged row is not rewritten, so it keeps user 2 and the old time.
        QCOMPARE(stored.rows()[0].state, RowState::Unchanged);
        QCOMPARE(at(stored, 0, "UserRecord").toInt(), 2);
        QCOMPARE(at(stored, 0, "TimeRecord").toDateTime(), old);
        QCOMPARE(at(stored, 1, "Amount").toDouble(), 12.0);
        // The updated row keeps document 77 and task 9, fields the money grid does not show, and
        // takes user 3 from kStamp.
        QCOMPARE(at(stored, 1, "DocumentKey").toInt(), 77);
        QCOMPARE(at(stored, 1, "TaskKey").toInt(), 9);
        QCOMPARE(at(stored, 1, "UserRecord").toInt(), 3);
    }

    // A row whose planned and actual values are both 0 is not part of the
    // order: a stored one is removed, a new one not written.
    void rowsWithoutQuantityAreNotWritten()
    {
        const QDateTime d(QDate(2025, 4, 2), QTime(0, 0));
        // The stored row matches the first grid row by its key, 1.
        Recordset stored = materialRows({{1, 30, 0, 5, 77, d, 5.0, 2.0, 4.0, 2.0, 1, d}});
        // The shown row 1 has 0 and 0, so the stored row is deleted. The new row has planned 0 and
        // actual empty, so it is not inserted.
        const auto r = DocumentRows::applyMaterial({materialCells(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")),
                                                    materialCells(QString(), QStringLiteral("0"), QString())},
                                                   77, OrderKinds::materialParty(1, allParties()), kStamp, stored);
        QVERIFY(r.status.ok);
        QCOMPARE(r.deleted, 1);
        QCOMPARE(r.inserted, 0);
    }

    void dateThatIsNoDateBecomesToday()
    {
        Recordset stored = materialRows({});
        QStringList cells = materialCells(QString(), QStringLiteral("1"), QStringLiteral("1"));
        // An empty date cell is stored as midnight on kStamp's day.
        cells[MaterialColumn::Date] = QString();
        QVERIFY(DocumentRows::applyMaterial({cells}, 77, OrderKinds::materialParty(1, allParties()), kStamp, stored)
                    .status.ok);
        QCOMPARE(at(stored, 0, "DateAct").toDateTime(), QDateTime(kStamp.now.date(), QTime(0, 0)));
    }

    void nonNumberCellNamed()
    {
        const QStringList captions = {QString(), QStringLiteral("Date"), QStringLiteral("Material"), QStringLiteral("unit"),
                                      QStringLiteral("Estimate"), QStringLiteral("Actual"), QStringLiteral("Est.Price")};
        QVector<QStringList> rows = {materialCells(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("5")),
                                     materialCells(QString(), QStringLiteral(" "), QStringLiteral("five"))};
        // Only columns 4 to 7 are checked. A blank cell, like the planned ' ', is not reported,
        // but 'five' is.
        const auto bad = DocumentRows::firstNonNumber(rows, {4, 5, 6, 7}, captions, QStringLiteral("Material order"));
        QVERIFY(bad);
        // The row is counted from 1, so the second grid row is 2. The message names the grid title
        // and the column's caption from the list.
        QCOMPARE(bad->gridRow, 2);
        QCOMPARE(bad->column, 5);
        QCOMPARE(bad->message, QStringLiteral("Material order, row 2: \"five\" in Actual is not a number."));
        // A negative decimal passes, so no cell is reported any more.
        rows[1][5] = QStringLiteral("-1.5");
        QVERIFY(!DocumentRows::firstNonNumber(rows, {4, 5, 6, 7}, captions, QStringLiteral("Material order")));
    }

    void filesAndAssignedRowsNeedTheirMainCell()
    {
        const char *t = "DocumentFiles";
        Recordset files;
        // FileLocation is the cell each files row needs; a row without it is not kept.
        files.load({field(t, "PKey", FieldType::Integer, true), field(t, "DocumentKey", FieldType::Integer),
                    field(t, "FileLocation", FieldType::Text), field(t, "Notes", FieldType::Memo)},
                   {Recordset::Row{{1, 77, QStringLiteral("/tmp/a.txt"), QStringLiteral("a")}, {}, RowState::Unchanged}});
        // The stored row was emptied (its cells cleared): it goes; a typed
        // location is added.
        const auto r = DocumentRows::applyFiles({{QStringLiteral("1"), QString(), QString()},
                                                 {QString(), QStringLiteral(" /tmp/b.txt"), QStringLiteral("b")}},
                                                77, files);
        QVERIFY(r.status.ok);
        QCOMPARE(r.deleted, 1);
        QCOMPARE(r.inserted, 1);
    }

    void sameNameQueryDoublesQuotes()
    {
        // The name is trimmed and its single quote doubled for the SQL literal. Key 0 leaves out
        // the PKey filter, while a stored key 12 excludes the document's own row.
        QCOMPARE(DocumentChecks::sameNameQuery(QStringLiteral(" O'Brien letter "), 0),
                 QStringLiteral("select PKey from Document where DocumentName='O''Brien letter'"));
        QCOMPARE(DocumentChecks::sameNameQuery(QStringLiteral("x"), 12),
                 QStringLiteral("select PKey from Document where DocumentName='x' and PKey<>12"));
    }

    void parentMayNotCloseACircle_data()
    {
        QTest::addColumn<qint64>("document");
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<bool>("circle");
        // Stored: 2 under 1, 3 under 2, 5 and 6 point at each other.
        QTest::newRow("itself") << qint64(1) << qint64(1) << true;
        QTest::newRow("its child") << qint64(1) << qint64(2) << true;
        QTest::newRow("its grandchild") << qint64(1) << qint64(3) << true;
        // From 2 the walk goes to 1 and then to 0, never meeting 3.
        QTest::newRow("its own parent again") << qint64(3) << qint64(2) << false;
        QTest::newRow("an unrelated one") << qint64(4) << qint64(3) << false;
        QTest::newRow("a new document") << qint64(0) << qint64(3) << false;
        // Walking up from 5 cycles 5, 6, 5 without meeting 4. The check must stop on that loop and
        // answer false.
        QTest::newRow("a stored circle ends") << qint64(4) << qint64(5) << false;
    }
    void parentMayNotCloseACircle()
    {
        QFETCH(qint64, document);
        QFETCH(qint64, parent);
        QFETCH(bool, circle);
        const QHash<qint64, qint64> parents = {{2, 1}, {3, 2}, {5, 6}, {6, 5}};
        // QHash::value gives 0 for a key with no entry, and that 0 ends the walk at the top.
        QCOMPARE(DocumentChecks::closesCircle(document, parent, [&](qint64 k) { return parents.value(k); }), circle);
    }

    void onlyExistingAttachmentsAreSent()
    {
        QTemporaryDir dir;
        const QString there = dir.filePath(QStringLiteral("there.pdf"));
        QFile f(there);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The spaces around the existing path are trimmed. The missing file, the empty string and
        // the directory are all dropped.
        QCOMPARE(DocumentMail::existingAttachments({QStringLiteral(" ") + there + QStringLiteral(" "),
                                                    dir.filePath(QStringLiteral("gone.pdf")), QString(), dir.path()}),
                 QStringList{there});
    }

    void historyLineAppended()
    {
        // A newline goes between the old history and the new line only when both are non-empty.
        QCOMPARE(DocumentMail::appendHistory(QString(), QStringLiteral("sent")), QStringLiteral("sent"));
        QCOMPARE(DocumentMail::appendHistory(QStringLiteral("old"), QStringLiteral("sent")), QStringLiteral("old\nsent"));
        QCOMPARE(DocumentMail::appendHistory(QStringLiteral("old"), QString()), QStringLiteral("old"));
    }

    void subtitleListsPartiesThatAreSet()
    {
        DocumentParties p;
        p.companyFromName = QStringLiteral("Acme");
        p.personToName = QStringLiteral("Bob Dee");
        // Only the parties with a name set get a line, each with its own label. The date line
        // keeps its leading spaces.
        QCOMPARE(orderSubtitle(QStringLiteral("02/04/2025"), p),
                 QStringLiteral("                             Date     02/04/2025\n From - Acme\n To person - Bob Dee"));
    }
};

QTEST_GUILESS_MAIN(tst_DocumentRows)
#include "tst_DocumentRows.moc"
