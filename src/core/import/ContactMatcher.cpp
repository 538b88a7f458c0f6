/*
 * Looks up companies and persons by address or by name, with imported values passed as bound
 * parameters, and on request adds the ones that are missing. Each failed lookup or insert returns
 * 0 and records the failure in m_status, which keeps the first failure until clearStatus. New rows
 * are opened through m_newRows and saved with InsertProtocol::saveWithKeys, so the key of the
 * saved row can be returned. The findOrAdd methods insert nothing once a failure has been
 * recorded.
 */
#include "ContactMatcher.h"

#include "ImportSql.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"
#include "core/data/Recordset.h"

#include <QStringList>

namespace tess {

ContactMatcher::ContactMatcher(DataGateway &gateway, int userKey) : m_gateway(gateway), m_userKey(userKey) {}

// Each part is trimmed and empty parts are dropped. Example: ("Ann", " ", "Lee ") gives "Ann Lee".
QString ContactMatcher::fullName(const QString &first, const QString &middle, const QString &last)
{
    QStringList parts;
    for (const QString &p : {first, middle, last}) {
        if (!p.trimmed().isEmpty())
            parts << p.trimmed();
    }
    return parts.join(QLatin1Char(' '));
}

// Returns the first value of the statement, 0 when there is none, or 0 on failure.
int ContactMatcher::firstKey(const QString &sql, const QVector<QVariant> &binds)
{
    QVariant key;
    const DataStatus st = m_gateway.singleValue(sql, binds, &key);
    // m_status converts to true while it is ok, so only the first failure is kept; later failures
    // do not overwrite it.
    if (!st) {
        if (m_status)
            m_status = st;
        return 0;
    }
    return wholeOrZero(key);
}

// fill sets the columns of the new row; after saveWithKeys the row's PKey is read back. A failure
// to open or to save gives 0.
int ContactMatcher::addRow(const QString &table, const std::function<void(Recordset &)> &fill)
{
    Recordset rs;
    DataStatus st = m_newRows.open(m_gateway, table, &rs);
    if (st) {
        rs.addNew();
        fill(rs);
        st = InsertProtocol::saveWithKeys(m_gateway, rs);
    }
    if (!st) {
        if (m_status)
            m_status = st;
        return 0;
    }
    return wholeOrZero(rs.value(QStringLiteral("PKey")));
}

ContactMatcher::EmailKeys ContactMatcher::keysByEmail(const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return {};
    // One statement for both: every message asks it for its sender and its
    // addressee.
    QVector<QVariant> keys;
    // Two scalar subqueries give one row. min(PKey) picks the lowest matching key, and no match
    // gives null, which wholeOrZero turns into 0.
    const DataStatus st = m_gateway.firstRow(QStringLiteral("select (select min(PKey) from Company where Email=?), "
                                                            "(select min(PKey) from Person where EmailAddress=?)"),
                                             {a, a}, &keys);
    if (!st) {
        if (m_status)
            m_status = st;
        return {};
    }
    // A row shorter than expected reads as 0 for each missing column.
    return {keys.size() > 0 ? wholeOrZero(keys[0]) : 0, keys.size() > 1 ? wholeOrZero(keys[1]) : 0};
}

int ContactMatcher::personByEmail(const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return 0;
    // order by PKey together with firstKey means the lowest key wins.
    return firstKey(QStringLiteral("select PKey from Person where EmailAddress=? order by PKey"), {a});
}

int ContactMatcher::findOrAddCompany(const QString &name, bool add, const ContactFacts &f)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return 0;
    // A company found by its exact trimmed name is returned unchanged, and the facts are ignored.
    if (const int key = firstKey(QStringLiteral("select PKey from Company where CompanyName=? order by PKey"), {n}))
        return key;
    // An earlier recorded failure stops any insert; the caller sees 0, and status() still holds
    // that failure.
    if (!add || !m_status)
        return 0;
    return addRow(QStringLiteral("Company"), [&](Recordset &rs) {
        rs.setValue(QStringLiteral("CompanyName"), n);
        rs.setValue(QStringLiteral("Fullname"), n);
        rs.setValue(QStringLiteral("Email"), f.email);
        rs.setValue(QStringLiteral("Categories"), f.group);
        rs.setValue(QStringLiteral("BillingAddress1"), f.street1);
        rs.setValue(QStringLiteral("BillingAddress2"), f.street2);
        rs.setValue(QStringLiteral("BillingAddress3"), f.street3);
        rs.setValue(QStringLiteral("BillingCity"), f.city);
        rs.setValue(QStringLiteral("BillingState"), f.state);
        rs.setValue(QStringLiteral("BillingCountry"), f.country);
        rs.setValue(QStringLiteral("BillingPostalCode"), f.zip);
        rs.setValue(QStringLiteral("Phone1"), f.phone1);
        rs.setValue(QStringLiteral("Phone2"), f.phone2);
        rs.setValue(QStringLiteral("Contact"), f.contact);
        rs.setValue(QStringLiteral("UserRecord"), 0);
    });
}

int ContactMatcher::findOrAddPerson(const ImportedPersonName &names, bool add, const ContactFacts &f)
{
    const QString first = names.first.trimmed();
    const QString middle = names.middle.trimmed();
    const QString last = names.last.trimmed();
    // A middle name alone is not enough: at least a first or last name is needed.
    if (first.isEmpty() && last.isEmpty())
        return 0;
    QVector<QVariant> binds;
    QString where = ImportSql::personNamesWhere(first, middle, last, &binds);
    // When an address is given it must match too, so the same names with another address count as
    // a different person and may be added.
    if (!f.email.trimmed().isEmpty()) {
        where += QStringLiteral(" and EmailAddress=?");
        binds.append(f.email.trimmed());
    }
    if (const int key = firstKey(QStringLiteral("select PKey from Person where ") + where + QStringLiteral(" order by PKey"),
                                 binds))
        return key;
    if (!add || !m_status)
        return 0;
    return addRow(QStringLiteral("Person"), [&](Recordset &rs) {
        rs.setValue(QStringLiteral("FirstName"), first);
        rs.setValue(QStringLiteral("MiddleName"), middle);
        rs.setValue(QStringLiteral("LastName"), last);
        rs.setValue(QStringLiteral("Fullname"), fullName(first, middle, last));
        rs.setValue(QStringLiteral("EmailAddress"), f.email.trimmed());
        rs.setValue(QStringLiteral("Categories"), f.group);
        rs.setValue(QStringLiteral("Street"), f.street1);
        rs.setValue(QStringLiteral("Street2"), f.street2);
        rs.setValue(QStringLiteral("Street3"), f.street3);
        rs.setValue(QStringLiteral("City"), f.city);
        rs.setValue(QStringLiteral("State"), f.state);
        rs.setValue(QStringLiteral("Country"), f.country);
        rs.setValue(QStringLiteral("PostalCode"), f.zip);
        // A person's Phone2 is the fourth address line, not a phone: the
        // second number serves only when there is no first.
        rs.setValue(QStringLiteral("Phone"), f.phone1.trimmed().isEmpty() ? f.phone2 : f.phone1);
        rs.setValue(QStringLiteral("CompanyKey"), f.companyKey);
        // Persons get the constructor's user key, while companies get 0.
        rs.setValue(QStringLiteral("UserRecord"), m_userKey);
    });
}

} // namespace tess
