/*
 * Loads and saves one MonAccount row for an account editor through a PartyRow. The text columns go
 * through one shared list; the owner keys and number columns are handled by hand. save() checks
 * the name, assigns every field and hands the row and the caller's page rows to one unit of work.
 * The store also reads the money on hand and the first rule that blocks a deletion.
 */
#include "AccountStore.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/money/PickedRecords.h"
#include "core/lists/commands/DeleteRules.h"

namespace tess {

namespace {

const PartyRow::TextColumns<AccountRecord> &textColumns()
{
    using R = AccountRecord;
    // load() reads and save() writes through this same list, so a text column added here is
    // covered by both.
    static const PartyRow::TextColumns<R> columns = {
        {QStringLiteral("AccountName"), &R::name},
        {QStringLiteral("CurrencyName"), &R::currency},
        {QStringLiteral("AccountNumber"), &R::accountNumber},
        {QStringLiteral("Swift"), &R::swift},
        {QStringLiteral("BankName"), &R::bankName},
        {QStringLiteral("BankAddress"), &R::bankAddress},
        {QStringLiteral("BankAddress2"), &R::bankAddress2},
        {QStringLiteral("BankAddress3"), &R::bankAddress3},
        {QStringLiteral("BankAddress4"), &R::bankAddress4},
        {QStringLiteral("BankCity"), &R::bankCity},
        {QStringLiteral("BankState"), &R::bankState},
        {QStringLiteral("BankPostalCode"), &R::bankPostalCode},
        {QStringLiteral("BankCountry"), &R::bankCountry},
        {QStringLiteral("BankPhone"), &R::bankPhone},
        {QStringLiteral("BankEmail"), &R::bankEmail},
        {QStringLiteral("BankWeb"), &R::bankWeb},
        {QStringLiteral("Notes"), &R::notes},
    };
    return columns;
}

} // namespace

AccountRecord AccountStore::newAccount(const Presets &presets)
{
    AccountRecord r;
    // A new account carries only the preset category and type; every other field keeps its
    // default.
    r.category = presets.category;
    r.type = presets.type;
    return r;
}

DataStatus AccountStore::load(DataGateway &gateway, qint64 key, const Presets &presets, AccountRecord *out)
{
    bool found = false;
    const DataStatus st = m_row.load(gateway, key, textColumns(), newAccount(presets), out, &found);
    // On failure out is left as given; for a new account it already holds newAccount(presets).
    if (!st || !found)
        return st;
    AccountRecord &r = *out;
    r.company = m_row.whole(QStringLiteral("CompanyKey"));
    r.person = m_row.whole(QStringLiteral("PersonKey"));
    // Categories and cType are read as 64-bit wholes and narrowed to int.
    r.category = int(m_row.whole(QStringLiteral("Categories")));
    r.type = int(m_row.whole(QStringLiteral("cType")));
    return st;
}

DataStatus AccountStore::onHand(DataGateway &gateway, qint64 key, double *out)
{
    *out = 0;
    const PickedRow row = PickedRecords::accountOnHand(gateway, key);
    // Without an on-hand row the amount stays 0, and the status reports only whether the read
    // worked.
    if (row.found)
        *out = numberOrZero(row.at(0));
    return row.status;
}

QString AccountStore::blankNameMessage() { return QStringLiteral("You should enter Account name"); }

QString AccountStore::refusal(const AccountRecord &record)
{
    // A name of spaces alone counts as blank.
    return record.name.trimmed().isEmpty() ? blankNameMessage() : QString();
}

DataStatus AccountStore::save(DataGateway &gateway, AccountRecord *record, int userKey, bool recordEdited,
                              const RowWriter &rows)
{
    // A refusal fails with code 0 and its message before anything is assigned or written.
    if (const QString refused = refusal(*record); !refused.isEmpty())
        return DataStatus::failure(0, refused);
    QVector<QPair<QString, QVariant>> values = PartyRow::texts(textColumns(), *record);
    values.append({QStringLiteral("CompanyKey"), record->company});
    values.append({QStringLiteral("PersonKey"), record->person});
    values.append({QStringLiteral("cType"), record->type});
    values.append({QStringLiteral("Categories"), record->category});
    // Every field is assigned even when recordEdited is false; an existing row then stays
    // unwritten but holds those values.
    DataStatus st = m_row.assign(values);
    int key = 0;
    // The account and the rows of its pages are kept together or not at all.
    if (st)
        st = m_row.saveInUnit(gateway, userKey, recordEdited, rows, &key);
    // The record's key changes only on success; a failure keeps the key it had.
    if (st)
        record->key = key;
    return st;
}

DataStatus AccountStore::deleteBlock(DataGateway &gateway, qint64 key, QString *message)
{
    return DeleteRules::firstBlock(gateway, RecordKind::Account, key, message);
}

} // namespace tess
