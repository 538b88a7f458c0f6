#pragma once

#include "ImportedName.h"
#include "NewRows.h"

#include "core/data/DataError.h"

#include <QString>

#include <functional>

namespace tess {

class DataGateway;
class Recordset;

// What a new company or person is given besides its name.
struct ContactFacts {
    QString email;
    int group = 0;
    QString street1, street2, street3, city, state, country, zip, phone1, phone2;
    QString contact;    // companies: the contact person's name
    int companyKey = 0; // persons: their company
};

// Finds the companies and persons an imported message or order names, and
// adds the missing ones on request. Addresses are compared whole, without
// regard to case (never as substrings), names exactly; imported values only
// enter SQL as bound values.
class ContactMatcher
{
public:
    // `userKey`: who the persons added are entered by.
    explicit ContactMatcher(DataGateway &gateway, int userKey = 0);

    // The first company and the first person with this address (0 where
    // none), asked together.
    struct EmailKeys {
        int company = 0;
        int person = 0;
    };
    EmailKeys keysByEmail(const QString &address);
    // The first person with this address, else 0.
    int personByEmail(const QString &address);
    // The company of this name; when missing and `add` is set, a new one.
    // 0 for an empty name, a missing company not added, or a failure.
    int findOrAddCompany(const QString &name, bool add, const ContactFacts &facts);
    // The person with these three names (and this address, when given);
    // when missing and `add` is set, a new one. 0 when first and last name
    // are both empty, a missing person not added, or a failure. A person's
    // phone is phone1, else phone2 (a person's Phone2 is an address line).
    int findOrAddPerson(const ImportedPersonName &names, bool add, const ContactFacts &facts);

    // The first failure since the last clearStatus() (ok when none).
    const DataStatus &status() const { return m_status; }
    void clearStatus() { m_status = {}; }

    static QString fullName(const QString &first, const QString &middle, const QString &last);

private:
    int firstKey(const QString &sql, const QVector<QVariant> &binds);
    int addRow(const QString &table, const std::function<void(Recordset &)> &fill);

    DataGateway &m_gateway;
    int m_userKey = 0;
    DataStatus m_status;
    NewRows m_newRows;
};

} // namespace tess
