/*
 * Loads, defaults, checks and saves one material row through PartyRow. One column table serves the
 * text fields of both load and save. save hands PartyRow a callback that writes the pages' rows
 * and then rewrites OnHand from the stored movements, all inside the unit run by saveInUnit. load
 * must come before save, since save assigns into the row load read.
 */
#include "MaterialStore.h"

#include "MaterialMovements.h"

#include "core/data/DataGateway.h"
#include "core/lists/commands/DeleteRules.h"

namespace tess {

namespace {

const PartyRow::TextColumns<MaterialRecord> &textColumns()
{
    using R = MaterialRecord;
    // One static table maps each text field to its column, so load and save cannot disagree on
    // them.
    static const PartyRow::TextColumns<R> columns = {
        {QStringLiteral("MaterialName"), &R::name},     {QStringLiteral("MUnit"), &R::unit},
        {QStringLiteral("MaterialLabel"), &R::label},   {QStringLiteral("BarCode"), &R::barCode},
        {QStringLiteral("MaterialID"), &R::materialId}, {QStringLiteral("Notes"), &R::notes},
    };
    return columns;
}

} // namespace

MaterialRecord MaterialStore::newMaterial(const Presets &presets)
{
    MaterialRecord r;
    r.category = presets.category;
    r.type = presets.type;
    // A negative vendor preset is clamped to 0.
    r.vendor = qMax<qint64>(0, presets.vendor);
    return r;
}

DataStatus MaterialStore::load(DataGateway &gateway, qint64 key, const Presets &presets, MaterialRecord *out)
{
    bool found = false;
    const DataStatus st = m_row.load(gateway, key, textColumns(), newMaterial(presets), out, &found);
    // The numeric fields are only read from a found row; otherwise `out` is left as the loader set
    // it.
    if (!st || !found)
        return st;
    MaterialRecord &r = *out;
    r.cost = m_row.number(QStringLiteral("Cost"));
    r.salesPrice = m_row.number(QStringLiteral("SalesPrice"));
    r.vendor = m_row.whole(QStringLiteral("Vendor"));
    r.category = int(m_row.whole(QStringLiteral("Categories")));
    r.type = int(m_row.whole(QStringLiteral("cType")));
    return st;
}

QString MaterialStore::blankNameMessage() { return QStringLiteral("You should enter Material Name"); }

QString MaterialStore::refusal(const MaterialRecord &record)
{
    return record.name.trimmed().isEmpty() ? blankNameMessage() : QString();
}

DataStatus MaterialStore::save(DataGateway &gateway, MaterialRecord *record, int userKey, bool recordEdited,
                               const RowWriter &rows)
{
    if (const QString refused = refusal(*record); !refused.isEmpty())
        return DataStatus::failure(0, refused);
    QVector<QPair<QString, QVariant>> values = PartyRow::texts(textColumns(), *record);
    values.append({QStringLiteral("Cost"), record->cost});
    values.append({QStringLiteral("SalesPrice"), record->salesPrice});
    values.append({QStringLiteral("Vendor"), record->vendor});
    values.append({QStringLiteral("cType"), record->type});
    values.append({QStringLiteral("Categories"), record->category});
    DataStatus st = m_row.assign(values);
    // Runs inside the unit with the row's key. The pages' rows are written first, so the stock
    // read sees them; OnHand is then assigned and the row saved a second time. A null writer
    // counts as success. Where saves are deferred the read is skipped and OnHand stays as stored.
    const auto rowsAndStock = [&](DataGateway &gw, qint64 key) {
        DataStatus written = rows ? rows(gw, key) : DataStatus::success();
        // The stock as the movements now give it, read inside the unit so it
        // is never stale.
        if (written && !gw.savesDeferred()) {
            // A failed read leaves its failing status in `written`, which stops the steps below.
            const std::optional<double> stock = materialOnHand(gw, key, &written);
            if (written)
                written = m_row.assign({{QStringLiteral("OnHand"), stock.value_or(0.0)}});
            if (written)
                written = m_row.saveAgain(gw);
        }
        return written;
    };
    int key = 0;
    // The material and the rows of its pages are kept together or not at all.
    if (st)
        st = m_row.saveInUnit(gateway, userKey, recordEdited, rowsAndStock, &key);
    // record->key is set only when the whole unit succeeded.
    if (st)
        record->key = key;
    return st;
}

DataStatus MaterialStore::deleteBlock(DataGateway &gateway, qint64 key, QString *message)
{
    // The first rule that blocks deleting this material is reported through `message`, and the
    // status of DeleteRules is passed through unchanged.
    return DeleteRules::firstBlock(gateway, RecordKind::Material, key, message);
}

} // namespace tess
