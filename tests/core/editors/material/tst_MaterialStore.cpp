// The material's store: read and started new with the vendor preset, the
// blank name refused, the material and its pages' rows kept together or
// not at all, the stock on hand written from the movements as stored.

#include "core/editors/material/MaterialStore.h"

#include "../StoreTestDatabase.h"

using namespace tess;

// Each engine gets its own instance; the engine name given here is the one initTestCase opens.
class TestMaterialStore : public QObject
{
    Q_OBJECT

public:
    explicit TestMaterialStore(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;
    StoreTestDatabase m_db;

    // Loads through the database helper. presets only matter when key 0 starts a new material.
    MaterialRecord load(MaterialStore &store, qint64 key, const MaterialStore::Presets &presets = {})
    {
        return m_db.load<MaterialRecord>(store, key, presets);
    }
    // The pages' rows: `quantity` received outside tasks.
    MaterialStore::RowWriter received(int quantity)
    {
        // The returned writer is what save calls with the material's key. It adds one movement
        // outside tasks (TaskKey 0) of the given quantity, and it fails when the insert fails.
        return [this, quantity](DataGateway &, qint64 key) {
            return m_db.exec(QStringLiteral("insert into MaterialAction (MaterialKey, TaskKey, Quantity, Price) "
                                            "values (%1, 0, %2, 1)")
                                 .arg(key)
                                 .arg(quantity))
                       ? DataStatus::success()
                       : DataStatus::failure(0, QStringLiteral("movement not written"));
        };
    }
    double onHand(qint64 key)
    {
        return m_db.scalar(QStringLiteral("select OnHand from Material where PKey=%1").arg(key)).toDouble();
    }

private slots:
    void initTestCase()
    {
        // When the engine cannot be opened, the whole class is skipped rather than failed.
        if (!m_db.open(m_engine, QStringLiteral("materialstore")))
            QSKIP("no test PostgreSQL server");
    }
    void cleanupTestCase() { m_db.close(); }
    void init()
    {
        // The movements are cleared before the materials, then Bricks is inserted again as 1001.
        m_db.clear({"MaterialAction", "Material"});
        m_db.exec("insert into Material (PKey, MaterialName, MUnit, Cost, SalesPrice, Vendor, BarCode, Categories) "
                  "values (1001, 'Bricks', 'pcs', 2.5, 4, 7, '123', 3)");
    }

    void loadsTheStoredMaterial()
    {
        MaterialStore store;
        const MaterialRecord r = load(store, 1001);
        QCOMPARE(r.name, QStringLiteral("Bricks"));
        QCOMPARE(r.unit, QStringLiteral("pcs"));
        QCOMPARE(r.cost, 2.5);
        QCOMPARE(r.salesPrice, 4.0);
        QCOMPARE(r.vendor, 7);
        QCOMPARE(r.barCode, QStringLiteral("123"));
        QCOMPARE(r.category, 3);

        // With key 0 the presets {4, 6, 9} land in the record as category 4, type 6 and vendor 9.
        const MaterialRecord fresh = load(store, 0, {4, 6, 9});
        QVERIFY(store.isNew());
        QCOMPARE(fresh.vendor, 9);
        QCOMPARE(fresh.category, 4);
        QCOMPARE(fresh.type, 6);
    }

    void blankNameIsRefused()
    {
        MaterialStore store;
        MaterialRecord r = load(store, 1001);
        r.name.clear();
        // The blank name is refused before the row writer runs: no movement is written, and the
        // stored name stays "Bricks".
        const DataStatus st = store.save(m_db.gateway(), &r, 1, true, received(5));
        QCOMPARE(st.description, QStringLiteral("You should enter Material Name"));
        QCOMPARE(m_db.count(QStringLiteral("MaterialAction")), 0);
        QCOMPARE(m_db.scalar("select MaterialName from Material where PKey=1001").toString(), QStringLiteral("Bricks"));
    }

    void savesTheMaterialItsRowsAndStock()
    {
        MaterialStore store;
        MaterialRecord r = load(store, 0);
        r.name = QStringLiteral("Sand");
        const MaterialStore::RowWriter failing = [](DataGateway &, qint64) {
            return DataStatus::failure(0, QStringLiteral("row refused"));
        };
        // When the row writer fails, the new material is not kept either, so Material still holds
        // only Bricks.
        QVERIFY(!store.save(m_db.gateway(), &r, 1, true, failing).ok);
        QCOMPARE(m_db.count(QStringLiteral("Material")), 1);

        QVERIFY(store.save(m_db.gateway(), &r, 1, true, received(5)).ok);
        QCOMPARE(m_db.count(QStringLiteral("Material")), 2);
        // On hand is written from the movements as stored: 5 after the first save, then 5 + 3 = 8
        // after the second.
        QCOMPARE(onHand(r.key), 5.0);
        QVERIFY(store.save(m_db.gateway(), &r, 1, false, received(3)).ok);
        QCOMPARE(onHand(r.key), 8.0);
        QString why;
        // The status is ok even though deletion is blocked; the block comes back through why.
        QVERIFY(MaterialStore::deleteBlock(m_db.gateway(), r.key, &why).ok);
        QCOMPARE(why, QStringLiteral("You can't delete. You have actions for this Material"));
    }
};

STORE_TEST_MAIN(TestMaterialStore)
#include "tst_MaterialStore.moc"
