/*
 * Loads, checks and saves one person row together with the editor's changed pages. Text columns
 * move between record and row through a single member-pointer table; the date, keys, numbers and
 * the derived Fullname are handled by hand. save() refuses first, assigns every value to the row,
 * then has the row run one unit of work. In it the person is written and savePages() writes the
 * work rows and the grids under the saved key, so a failure anywhere stores nothing.
 */
#include "PersonStore.h"

#include "PersonName.h"
#include "PersonPageStores.h"

#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "core/editors/work/PendingWorkRows.h"
#include "core/lists/commands/DeleteRules.h"

namespace tess {

namespace {

// The text columns and where the record keeps them.
const PartyRow::TextColumns<PersonRecord> &textColumns()
{
    // Built once on first use and shared by load() and save(), so a column added here is both read
    // and written.
    static const PartyRow::TextColumns<PersonRecord> columns = {
        {QStringLiteral("Title"), &PersonRecord::title},
        {QStringLiteral("FirstName"), &PersonRecord::firstName},
        {QStringLiteral("MiddleName"), &PersonRecord::middleName},
        {QStringLiteral("LastName"), &PersonRecord::lastName},
        {QStringLiteral("Suffix"), &PersonRecord::suffix},
        {QStringLiteral("Company"), &PersonRecord::companyName},
        {QStringLiteral("Department"), &PersonRecord::department},
        {QStringLiteral("JobTitle"), &PersonRecord::jobTitle},
        {QStringLiteral("Fax"), &PersonRecord::fax},
        {QStringLiteral("MobilePhone"), &PersonRecord::mobilePhone},
        {QStringLiteral("Webpage"), &PersonRecord::webPage},
        {QStringLiteral("Street"), &PersonRecord::street},
        {QStringLiteral("Street2"), &PersonRecord::street2},
        {QStringLiteral("Street3"), &PersonRecord::street3},
        {QStringLiteral("Phone2"), &PersonRecord::phone2},
        {QStringLiteral("City"), &PersonRecord::city},
        {QStringLiteral("State"), &PersonRecord::state},
        {QStringLiteral("PostalCode"), &PersonRecord::postalCode},
        {QStringLiteral("Country"), &PersonRecord::country},
        {QStringLiteral("Phone"), &PersonRecord::phone},
        {QStringLiteral("EmailAddress"), &PersonRecord::email},
    };
    return columns;
}

} // namespace

PersonRecord PersonStore::newPerson(const Presets &presets)
{
    PersonRecord r;
    r.category = presets.category;
    r.type = presets.type;
    // A negative preset company becomes 0.
    r.company = qMax<qint64>(0, presets.company);
    return r;
}

DataStatus PersonStore::load(DataGateway &gateway, qint64 key, const Presets &presets, PersonRecord *out)
{
    bool found = false;
    const DataStatus st = m_row.load(gateway, key, textColumns(), newPerson(presets), out, &found);
    // On failure or when no row exists, out stays as m_row.load set it; only a found row gets the
    // non-text columns below.
    if (!st || !found)
        return st;
    PersonRecord &r = *out;
    const QVariant birthday = m_row.value(QStringLiteral("Birthday"));
    const QDateTime date = birthday.toDateTime();
    // A null or unreadable Birthday leaves the record's birthday as it was.
    if (!birthday.isNull() && date.isValid())
        r.birthday = date.date();
    r.company = m_row.whole(QStringLiteral("CompanyKey"));
    r.category = int(m_row.whole(QStringLiteral("Categories")));
    r.type = int(m_row.whole(QStringLiteral("cType")));
    r.hourlyRate = m_row.number(QStringLiteral("HourlyRate"));
    return st;
}

QString PersonStore::blankNameMessage() { return QStringLiteral("You should enter Person Name"); }

QString PersonStore::refusal(const PersonRecord &record, const Pages &pages)
{
    if (record.firstName.trimmed().isEmpty() && record.lastName.trimmed().isEmpty())
        return blankNameMessage();
    // The payments store is built with keys 0 only to reach its row check for the grid.
    if (pages.payments)
        return PersonPageStores::payments(0, 0).check(*pages.payments);
    return {};
}

DataStatus PersonStore::savePages(DataGateway &gateway, int key, int userKey, const Pages &pages)
{
    DataStatus st;
    Recordset payments, assignments, marketing;
    // Pages are written in the order work, payments, assignments, marketing; the first failure
    // skips the rest, and its status goes back to the unit.
    if (pages.work)
        st = pages.work->store(gateway, userKey);
    if (st && pages.payments)
        st = PersonPageStores::payments(key, userKey).save(gateway, *pages.payments, payments);
    if (st && pages.assignments)
        st = PersonPageStores::assignments(key).save(gateway, *pages.assignments, assignments);
    if (st && pages.marketing)
        st = PersonPageStores::marketing(key, userKey).save(gateway, *pages.marketing, marketing);
    return st;
}

DataStatus PersonStore::save(DataGateway &gateway, PersonRecord *record, int userKey, const Pages &pages)
{
    // Checked before anything is assigned, so a refused record leaves the row untouched.
    if (const QString refused = refusal(*record, pages); !refused.isEmpty())
        return DataStatus::failure(0, refused);
    QVector<QPair<QString, QVariant>> values = PartyRow::texts(textColumns(), *record);
    // A birthday is stored as midnight of that day; no birthday is stored as null.
    values.append({QStringLiteral("Birthday"),
                   record->birthday.isValid() ? QVariant(QDateTime(record->birthday, QTime(0, 0))) : QVariant()});
    values.append({QStringLiteral("CompanyKey"), int(record->company)});
    values.append({QStringLiteral("Categories"), record->category});
    values.append({QStringLiteral("cType"), record->type});
    values.append({QStringLiteral("HourlyRate"), record->hourlyRate});
    // Fullname is derived: " Ann ", "", "Lee" gives "Ann Lee".
    values.append({QStringLiteral("Fullname"),
                   PersonName::fullname(record->firstName, record->middleName, record->lastName)});
    DataStatus st = m_row.assign(values);
    int key = 0;
    // The person and every changed page are kept together or not at all.
    if (st)
        st = m_row.saveInUnit(gateway, userKey, true,
                              [&](DataGateway &gw, qint64 saved) { return savePages(gw, int(saved), userKey, pages); },
                              &key);
    // On failure record->key keeps its old value.
    if (!st)
        return st;
    record->key = key;
    return st;
}

DataStatus PersonStore::deleteBlock(DataGateway &gateway, qint64 key, QString *message)
{
    return DeleteRules::firstBlock(gateway, RecordKind::Person, key, message);
}

} // namespace tess
