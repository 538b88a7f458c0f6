// The document row and its pages as the editor reads, checks and saves
// them, on both engines.

#include "core/editors/document/DocumentRows.h"
#include "core/editors/document/DocumentStore.h"

#include "core/data/FieldHelpers.h"

#include "../../../support/EngineTestCase.h"

#include <QTest>

using namespace tess;

// The same tests run once per engine through runOnEveryEngine. The base class supplies m_gateway
// and the exec, count and scalar helpers.
class TestDocumentStore : public EngineTestCase
{
    Q_OBJECT

public:
    explicit TestDocumentStore(QString engine) : EngineTestCase(std::move(engine)) {}

private:
    static QStringList row(int columns, const QHash<int, QString> &cells)
    {
        // Starts with the given number of empty cells and fills only the listed columns, as a grid
        // row with the rest left blank.
        QStringList r(columns);
        for (auto it = cells.constBegin(); it != cells.constEnd(); ++it)
            r[it.key()] = it.value();
        return r;
    }
    static QStringList materialRow(const QString &estimate, const QString &price)
    {
        // Twelve cells, with the actual quantity 0 and material key 4, the Nails row that init
        // inserts. The estimate and planned price are the parameters, so a test can pass a cell
        // that is not a number.
        return row(12, {{MaterialColumn::Name, "Nails"}, {MaterialColumn::Estimate, estimate},
                        {MaterialColumn::Actual, "0"}, {MaterialColumn::EstPrice, price},
                        {MaterialColumn::ActPrice, "2"}, {MaterialColumn::MaterialKey, "4"}});
    }

private slots:
    void initTestCase() { ENGINE_TEST_OPEN("documentstore"); }
    void cleanupTestCase() { closeDatabase(); }
    void init()
    {
        // Rows are cleared before each test, so counts start from the seeded rows only.
        for (const char *t : {"MaterialAction", "DocumentFiles", "Document", "Material"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec("insert into Material (PKey, MaterialName, MUnit, Cost) values (4, 'Nails', 'kg', 2)");
        // 101 <- 102 <- 103: a chain of parents (keys above the ones new rows get).
        exec("insert into Document (PKey, DocumentName, Subject, CompanyFrom, PersonTo, ProjectKey, ParentD, DateCreate, "
             "DateRec, Status, Priority, TypeMatOp) values (101, 'Order 1', 'Nails', 5, 6, 7, 0, '2026-03-02', null, 2, 3, 1)");
        exec("insert into Document (PKey, DocumentName, ParentD) values (102, 'Reply', 101)");
        exec("insert into Document (PKey, DocumentName, ParentD) values (103, 'Reply', 102)");
        // Row 20 belongs to document 101 under company 5 with positive quantities, the form kind 1
        // stores, matching TypeMatOp 1.
        exec("insert into MaterialAction (PKey, MaterialKey, DocumentKey, Company, Quantity, EstQuantity, Price, EstPrice) "
             "values (20, 4, 101, 5, 3, 4, 2, 2)");
    }

    void loadReadsTheRowOrStartsWithThePresets_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("project");
        QTest::addColumn<qint64>("companyFrom");
        QTest::addColumn<int>("status");
        QTest::addColumn<QDate>("created");
        QTest::newRow("stored") << qint64(101) << "Order 1" << qint64(7) << qint64(5) << 2 << QDate(2026, 3, 2);
        QTest::newRow("new") << qint64(0) << "" << qint64(8) << qint64(9) << 1 << QDate(2026, 5, 1);
        // A key with no row (99) loads like a new document: the presets, status 1, and the date
        // passed to load as the creation date.
        QTest::newRow("missing key") << qint64(99) << "" << qint64(8) << qint64(9) << 1 << QDate(2026, 5, 1);
    }
    void loadReadsTheRowOrStartsWithThePresets()
    {
        QFETCH(qint64, key);
        QFETCH(QString, name);
        QFETCH(qint64, project);
        QFETCH(qint64, companyFrom);
        QFETCH(int, status);
        QFETCH(QDate, created);
        DocumentStore store;
        DocumentStore::Presets presets;
        presets.project = 8;
        presets.companyFrom = 9;
        presets.category = 4;
        DocumentRecord r;
        QVERIFY(store.load(*m_gateway, key, presets, QDate(2026, 5, 1), &r).ok);
        QCOMPARE(r.name, name);
        QCOMPARE(r.project, project);
        QCOMPARE(r.companyFrom, companyFrom);
        QCOMPARE(r.status, status);
        QCOMPARE(r.created, created);
        QVERIFY(!r.received.isValid()); // null stays no date
        // Only the stored key 101 is not new. 0 and the absent 99 both count as new.
        QCOMPARE(store.isNew(), key != 101);
        // The category preset applies only to a new document; the stored row keeps its own 0.
        QCOMPARE(r.category, key == 101 ? 0 : 4);
        QCOMPARE(r.caption(), name + " - Document");
    }

    void refusals_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << qint64(0) << "  " << qint64(0) << DocumentStore::blankNameMessage();
        // The name is compared after trimming, so ' Order 1 ' conflicts with document 101.
        QTest::newRow("new with a name in use") << qint64(0) << " Order 1 " << qint64(0) << DocumentStore::sameNameMessage();
        // 102 and 103 are both named 'Reply', so renaming 101 to it is refused.
        QTest::newRow("renamed to a name in use") << qint64(101) << "Reply" << qint64(0) << DocumentStore::sameNameMessage();
        // Imported e-mails often share a subject: a shared name is kept.
        QTest::newRow("keeps a shared name") << qint64(102) << "Reply" << qint64(101) << QString();
        QTest::newRow("own parent") << qint64(101) << "Order 1" << qint64(101) << "A document cannot be its own parent.";
        QTest::newRow("child as parent")
            << qint64(101) << "Order 1" << qint64(103)
            << "This document is a parent of the chosen one: it cannot also be its child.";
        // 101 is above 103, not below it, so 103 may move under 101.
        QTest::newRow("allowed parent") << qint64(103) << "Reply" << qint64(101) << QString();
    }
    void refusals()
    {
        QFETCH(qint64, key);
        QFETCH(QString, name);
        QFETCH(qint64, parent);
        QFETCH(QString, message);
        DocumentStore store;
        DocumentRecord r;
        QVERIFY(store.load(*m_gateway, key, {}, QDate(2026, 5, 1), &r).ok);
        r.name = name;
        r.parent = parent;
        DataStatus st;
        // refusal returns the message and leaves the status ok. The status reports only whether
        // the queries ran.
        QCOMPARE(store.refusal(*m_gateway, r, &st), message);
        QVERIFY(st.ok);
        if (message.isEmpty())
            return;
        const int before = count("Document");
        // A refused save must fail with the same text and add no Document row.
        const DataStatus saved = store.save(*m_gateway, &r, {}, 3, QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
        QVERIFY(!saved.ok);
        QCOMPARE(saved.text(), message);
        QCOMPARE(count("Document"), before);
    }

    void newDocumentIsSavedWithItsPages()
    {
        DocumentStore store;
        DocumentRecord r;
        QVERIFY(store.load(*m_gateway, 0, {}, QDate(2026, 5, 1), &r).ok);
        r.name = "Delivery";
        r.companyFrom = 5;
        r.received = QDate(2026, 5, 2);
        r.materialKind = 2; // to the recipient company: stored negative
        r.companyTo = 6;
        DocumentPages pages;
        // The second files row and the second material row are left entirely empty.
        pages.files = {row(4, {{FileColumn::Location, "/tmp/a.pdf"}}), QStringList(4)};
        pages.filesChanged = true;
        pages.material = {materialRow("5", "2"), QStringList(12)};
        pages.materialChanged = true;
        const DataStatus st = store.save(*m_gateway, &r, pages, 3, QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
        QVERIFY2(st.ok, qPrintable(st.text()));
        QVERIFY(r.key > 0);
        QCOMPARE(store.key(), r.key);
        const QString key = QString::number(r.key);
        QCOMPARE(scalar("select UserRecord from Document where PKey=" + key).toInt(), 3);
        QCOMPARE(dateOrToday(scalar("select DateRec from Document where PKey=" + key)).date(), QDate(2026, 5, 2));
        QCOMPARE(scalar("select FileLocation from DocumentFiles where DocumentKey=" + key).toString(), "/tmp/a.pdf");
        // Kind 2 stores the planned 5 as -5 and writes the record's companyTo, 6, as the material
        // row's company.
        QCOMPARE(scalar("select EstQuantity from MaterialAction where DocumentKey=" + key).toDouble(), -5.0);
        QCOMPARE(scalar("select Company from MaterialAction where DocumentKey=" + key).toInt(), 6);
        // The page reads the outgoing quantity back as entered.
        Recordset shown;
        QVERIFY(store.readPage(*m_gateway, DocumentStore::Page::Material, &shown).ok);
        QCOMPARE(shown.recordCount(), 1);
        shown.moveFirst();
        // Read back through the store, the negative stored quantity shows as 5 again.
        QCOMPARE(shown.value("EstQuantity").toDouble(), 5.0);
        // A second save updates the same row.
        r.subject = "again";
        // The store keeps the key from the first save, so this save updates that row and the name
        // stays single.
        QVERIFY(store.save(*m_gateway, &r, {}, 3, QDateTime::currentDateTime()).ok);
        QCOMPARE(count("Document where DocumentName='Delivery'"), 1);
    }

    void aNewKindRewritesTheStoredRows()
    {
        DocumentStore store;
        DocumentRecord r;
        QVERIFY(store.load(*m_gateway, 101, {}, QDate(2026, 5, 1), &r).ok);
        // The kind the stored material rows had when loaded, 1 for document 101.
        QCOMPARE(store.materialKindAtLoad(), 1);
        r.materialKind = 2; // to the recipient company now
        r.companyTo = 8;
        // Nothing on the page was touched: the kind alone rewrites the row.
        DocumentPages pages;
        pages.material = {materialRow("4", "2")};
        // Key 20 ties the shown row to the stored MaterialAction row. materialChanged stays false,
        // so only the change of kind leads to the write.
        pages.material[0][0] = "20";
        QVERIFY(store.save(*m_gateway, &r, pages, 3, QDateTime::currentDateTime()).ok);
        QCOMPARE(scalar("select Company from MaterialAction where PKey=20").toInt(), 8);
        // The planned 4 stored for row 20 is now -4, under company 8.
        QCOMPARE(scalar("select EstQuantity from MaterialAction where PKey=20").toDouble(), -4.0);
    }

    void aRefusedRowStoresNothing()
    {
        DocumentStore store;
        DocumentRecord r;
        QVERIFY(store.load(*m_gateway, 0, {}, QDate(2026, 5, 1), &r).ok);
        r.name = "Broken";
        r.companyFrom = 5;
        r.materialKind = 1;
        DocumentPages pages;
        pages.files = {row(4, {{FileColumn::Location, "/tmp/b.pdf"}})};
        pages.filesChanged = true;
        // 'two' in the planned price column makes the save fail before anything is stored.
        pages.material = {materialRow("5", "two")};
        pages.materialChanged = true;
        QVERIFY(!store.save(*m_gateway, &r, pages, 3, QDateTime::currentDateTime()).ok);
        // Neither the document, nor its file, nor a material row was kept. MaterialAction still
        // holds only the seeded row 20.
        QCOMPARE(count("Document where DocumentName='Broken'"), 0);
        QCOMPARE(count("DocumentFiles"), 0);
        QCOMPARE(count("MaterialAction"), 1);
        // Corrected, the same store saves once.
        pages.material = {materialRow("5", "2")};
        // The retry through the same store adds one document and one material row.
        const DataStatus st = store.save(*m_gateway, &r, pages, 3, QDateTime::currentDateTime());
        QVERIFY2(st.ok, qPrintable(st.text()));
        QCOMPARE(count("Document where DocumentName='Broken'"), 1);
        QCOMPARE(count("MaterialAction"), 2);
    }

    void removeFollowsTheListsRules_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<int>("result");
        // 102 is blocked because 103 names it as parent. 103 has nothing referring to it, and 99
        // does not exist.
        QTest::newRow("has a child document") << qint64(102) << int(RecordDeleter::Result::Blocked);
        QTest::newRow("no rows refer to it") << qint64(103) << int(RecordDeleter::Result::Deleted);
        QTest::newRow("gone") << qint64(99) << int(RecordDeleter::Result::Gone);
    }
    void removeFollowsTheListsRules()
    {
        QFETCH(qint64, key);
        QFETCH(int, result);
        const RecordDeleter::Outcome out = DocumentStore::remove(*m_gateway, key);
        QCOMPARE(int(out.result), result);
        if (out.result == RecordDeleter::Result::Blocked)
            QCOMPARE(out.message, "You can't delete. Document in use");
        // Only the blocked 102 remains stored.
        QCOMPARE(count("Document where PKey=" + QString::number(key)), key == 102 ? 1 : 0);
    }

    void orderChoiceGivesNameUnitAndPrice()
    {
        QStringList nameAndUnit;
        QVariant price;
        bool found = false;
        // For material 4 it gives its name and unit, and its Cost as the price.
        QVERIFY(DocumentStore::orderChoice(*m_gateway, DocumentStore::Page::Material, 4, &nameAndUnit, &price, &found).ok);
        QVERIFY(found);
        QCOMPARE(nameAndUnit, QStringList({"Nails", "kg"}));
        QCOMPARE(price.toDouble(), 2.0);
        // An unknown key is not an error: the status stays ok and found is false.
        QVERIFY(DocumentStore::orderChoice(*m_gateway, DocumentStore::Page::Material, 40, &nameAndUnit, &price, &found).ok);
        QVERIFY(!found);
    }
};

int main(int argc, char **argv) { return runOnEveryEngine<TestDocumentStore>(argc, argv); }
#include "tst_DocumentStore.moc"
