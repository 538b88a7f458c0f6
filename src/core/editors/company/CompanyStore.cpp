/*
 * Reads, checks and writes one row of table Company together with the company editor's money and
 * materials pages. A shared column list maps the record's text fields to their columns, and the
 * PartyRow member holds the row between load and save. save() runs refusal() inside a transaction,
 * then writes the row, renames the companies below it from the new Fullname, and saves the pages
 * given. It commits only when every step succeeded.
 */
#include "CompanyStore.h"

#include "CompanyFamily.h"
#include "CompanyName.h"
#include "CompanyPageStores.h"

#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "core/editors/money/RecordNames.h"
#include "core/lists/commands/DeleteRules.h"

namespace tess {

namespace {

// Built once on first use and shared by load() and save(), so every column listed here is read and
// written alike. Fullname, Parent, the contact keys, InActive, CreditLimit, Categories and cType
// are handled separately in each.
const PartyRow::TextColumns<CompanyRecord> &textColumns()
{
    using R = CompanyRecord;
    static const PartyRow::TextColumns<R> columns = {
        {QStringLiteral("CompanyName"), &R::name},
        {QStringLiteral("Contact"), &R::contact},
        {QStringLiteral("AltContact"), &R::altContact},
        {QStringLiteral("BillingAddress1"), &R::billingAddress1},
        {QStringLiteral("BillingAddress2"), &R::billingAddress2},
        {QStringLiteral("BillingAddress3"), &R::billingAddress3},
        {QStringLiteral("BillingAddress4"), &R::billingAddress4},
        {QStringLiteral("BillingCity"), &R::billingCity},
        {QStringLiteral("BillingState"), &R::billingState},
        {QStringLiteral("BillingCountry"), &R::billingCountry},
        {QStringLiteral("BillingPostalCode"), &R::billingPostalCode},
        {QStringLiteral("ShippAddress1"), &R::shippAddress1},
        {QStringLiteral("ShippAddress2"), &R::shippAddress2},
        {QStringLiteral("ShippAddress3"), &R::shippAddress3},
        {QStringLiteral("ShippAddress4"), &R::shippAddress4},
        {QStringLiteral("ShippCity"), &R::shippCity},
        {QStringLiteral("ShippState"), &R::shippState},
        {QStringLiteral("ShippCountry"), &R::shippCountry},
        {QStringLiteral("ShippPostalCode"), &R::shippPostalCode},
        {QStringLiteral("Phone1"), &R::phone1},
        {QStringLiteral("Phone2"), &R::phone2},
        {QStringLiteral("Fax"), &R::fax},
        {QStringLiteral("Email"), &R::email},
        {QStringLiteral("Webpage"), &R::webPage},
        {QStringLiteral("AccountNumber"), &R::accountNumber},
        {QStringLiteral("Bank"), &R::bank},
        {QStringLiteral("ResaleNumber"), &R::resaleNumber},
        {QStringLiteral("PaymentTerm"), &R::paymentTerm},
        {QStringLiteral("Comments"), &R::comments},
    };
    return columns;
}

} // namespace

CompanyRecord CompanyStore::newCompany(const Presets &presets)
{
    // Only category and type come from the presets; every other field keeps its default of 0 or
    // empty.
    CompanyRecord r;
    r.category = presets.category;
    r.type = presets.type;
    return r;
}

DataStatus CompanyStore::load(DataGateway &gateway, qint64 key, const Presets &presets, CompanyRecord *out)
{
    bool found = false;
    // newCompany(presets) is what the row read starts from. When the read fails or no row is
    // found, the status is returned before any non-text column is read.
    DataStatus st = m_row.load(gateway, key, textColumns(), newCompany(presets), out, &found);
    if (!st || !found)
        return st;
    CompanyRecord &r = *out;
    r.fullName = m_row.text(QStringLiteral("Fullname"));
    r.parent = m_row.whole(QStringLiteral("Parent"));
    r.contactKey = m_row.whole(QStringLiteral("ContactKey"));
    r.altContactKey = m_row.whole(QStringLiteral("AltContactKey"));
    r.inactive = m_row.whole(QStringLiteral("InActive")) != 0;
    // A null CreditLimit is kept apart from 0 so the editor can show an empty box; creditLimit
    // itself is read either way.
    r.hasCreditLimit = !m_row.value(QStringLiteral("CreditLimit")).isNull();
    r.creditLimit = m_row.number(QStringLiteral("CreditLimit"));
    r.category = int(m_row.whole(QStringLiteral("Categories")));
    r.type = int(m_row.whole(QStringLiteral("cType")));
    // The lookup of the parent's name writes into st, so a failed read of that name is returned
    // even though the row itself loaded.
    if (r.parent > 0)
        r.parentName = RecordNames::company(gateway, r.parent, &st);
    return st;
}

QString CompanyStore::ancestorRefusal(DataGateway &gateway, qint64 company, qint64 candidateParent,
                                      DataStatus *status)
{
    return CompanyFamily::parentRefusal(gateway, int(company), int(candidateParent), status);
}

QString CompanyStore::blankNameMessage() { return QStringLiteral("Company Name is empty!"); }

QString CompanyStore::refusal(DataGateway &gateway, const CompanyRecord &record, const Pages &pages,
                              DataStatus *status) const
{
    *status = DataStatus::success();
    // Checks run in this order and the first refusal wins: blank name, then parent, then the money
    // page, then the materials page.
    if (record.name.trimmed().isEmpty())
        return blankNameMessage();
    if (record.parent > 0) {
        // A failed family read returns with whatever text was produced, so the caller must look at
        // status before the text.
        const QString why = ancestorRefusal(gateway, key(), record.parent, status);
        if (!*status || !why.isEmpty())
            return why;
    }
    if (pages.money)
        if (const QString why = CompanyPageStores::money(0, 0).check(*pages.money); !why.isEmpty())
            return why;
    if (pages.materials)
        return CompanyPageStores::materials(0, 0).check(*pages.materials);
    return {};
}

DataStatus CompanyStore::save(DataGateway &gateway, CompanyRecord *record, int userKey, const Pages &pages)
{
    // A parent counts only when it has both a key and a display name. For example, parent 12 with
    // an empty parentName is saved as Parent 0, and Fullname is built from the name alone.
    const bool parent = record->parent > 0 && !record->parentName.isEmpty();
    const QString full = CompanyName::fullname(parent ? record->parentName : QString(), record->name);
    QVector<QPair<QString, QVariant>> values = PartyRow::texts(textColumns(), *record);
    values.append({QStringLiteral("Fullname"), full});
    values.append({QStringLiteral("Parent"), parent ? int(record->parent) : 0});
    values.append({QStringLiteral("ContactKey"), int(record->contactKey)});
    values.append({QStringLiteral("AltContactKey"), int(record->altContactKey)});
    values.append({QStringLiteral("CreditLimit"), record->creditLimit});
    values.append({QStringLiteral("Categories"), record->category});
    values.append({QStringLiteral("cType"), record->type});
    values.append({QStringLiteral("InActive"), record->inactive ? 1 : 0});
    int key = 0;
    DataStatus st;
    {
        // The company and its changed pages are kept together or not at all.
        DataGateway::Transaction unit(gateway);
        // If the transaction fails to start, st is false, so every following step is skipped and
        // nothing is written.
        st = unit.status();
        // Checked inside the unit: the family read still holds when the row is written.
        QString refused;
        if (st)
            refused = refusal(gateway, *record, pages, &st);
        if (st && !refused.isEmpty())
            st = DataStatus::failure(0, refused);
        if (st)
            st = m_row.assign(values);
        if (st)
            st = m_row.save(gateway, userKey, &key);
        // The companies below this one are renamed from `full` inside the same unit, so their new
        // names commit only together with this row.
        if (st)
            st = CompanyFamily::renameDescendants(gateway, key, full);
        // A page that is absent is skipped. This is how the early save of a new company writes
        // only the row.
        Recordset money, materials;
        if (st && pages.money)
            st = CompanyPageStores::money(key, userKey).save(gateway, *pages.money, money);
        if (st && pages.materials)
            st = CompanyPageStores::materials(key, userKey).save(gateway, *pages.materials, materials);
        if (st)
            st = unit.commit();
    }
    // On any failure the record is left as it was, so the editor keeps the user's values for
    // another try.
    if (!st)
        return st;
    record->key = key;
    record->fullName = full;
    // Parent is cleared in the record only after a successful save, matching the 0 written when
    // the parent had no display name.
    if (!parent)
        record->parent = 0;
    return st;
}

DataStatus CompanyStore::deleteBlock(DataGateway &gateway, qint64 key, QString *message)
{
    // Asks the shared delete rules for the first reason company `key` cannot be deleted; that text
    // is written to `message`.
    return DeleteRules::firstBlock(gateway, RecordKind::Company, key, message);
}

} // namespace tess
