/*
 * Imports vCard contacts one at a time, each in its own transaction unit. A contact with a first
 * or last name becomes a Person row unless one with the same names exists. A company name becomes
 * a Company row unless one with that exact name exists. A new company is saved first so that its
 * key can go into the person's CompanyKey. Progress is shown before each contact, and a stop
 * request ends the loop; failures go to the summary, whose fail decides whether to continue.
 */
#include "AddressLines.h"
#include "ContactMatcher.h"
#include "ImportSql.h"
#include "RecordImporters.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"
#include "core/data/Recordset.h"

namespace tess {

namespace {

QString label(const VCardContact &c)
{
    // This name is shown in progress and failure messages: the person's full name, else the
    // company name.
    const QString name = ContactMatcher::fullName(c.firstName, c.middleName, c.lastName);
    return name.isEmpty() ? c.companyName : name;
}

void fillCompany(Recordset &rs, const VCardContact &c, const ContactImporter::Choice &choice)
{
    rs.setValue(QStringLiteral("CompanyName"), c.companyName);
    rs.setValue(QStringLiteral("Fullname"), c.companyName);
    // The street is spread over four billing lines; lines[0..3] are read, so split must return at
    // least four entries.
    const QStringList lines = AddressLines::split(c.business.street, 4);
    for (int i = 0; i < 4; ++i)
        rs.setValue(QStringLiteral("BillingAddress%1").arg(i + 1), lines[i]);
    rs.setValue(QStringLiteral("BillingCity"), c.business.city);
    rs.setValue(QStringLiteral("BillingState"), c.business.state);
    rs.setValue(QStringLiteral("BillingPostalCode"), c.business.postalCode);
    rs.setValue(QStringLiteral("BillingCountry"), c.business.country);
    rs.setValue(QStringLiteral("Webpage"), c.businessWebPage);
    rs.setValue(QStringLiteral("Phone1"), c.businessPhone);
    rs.setValue(QStringLiteral("Phone2"), c.business2Phone);
    rs.setValue(QStringLiteral("Categories"), choice.companyGroup);
    rs.setValue(QStringLiteral("cType"), choice.companyType);
    // A company gets UserRecord 0, while a person gets the chosen user key.
    rs.setValue(QStringLiteral("UserRecord"), 0);
}

void fillPerson(Recordset &rs, const VCardContact &c, const ContactImporter::Choice &choice)
{
    rs.setValue(QStringLiteral("Title"), c.title);
    rs.setValue(QStringLiteral("FirstName"), c.firstName);
    rs.setValue(QStringLiteral("MiddleName"), c.middleName);
    rs.setValue(QStringLiteral("LastName"), c.lastName);
    rs.setValue(QStringLiteral("Suffix"), c.suffix);
    rs.setValue(QStringLiteral("Fullname"), ContactMatcher::fullName(c.firstName, c.middleName, c.lastName));
    rs.setValue(QStringLiteral("Department"), c.department);
    rs.setValue(QStringLiteral("JobTitle"), c.jobTitle);
    // Phone2 is the address block's fourth line, as the editor and the
    // printed card show it, not a phone.
    const QStringList columns{QStringLiteral("Street"), QStringLiteral("Street2"), QStringLiteral("Street3"),
                              QStringLiteral("Phone2")};
    const QStringList lines = AddressLines::split(c.home.street, int(columns.size()));
    for (int i = 0; i < columns.size(); ++i)
        rs.setValue(columns[i], lines[i]);
    rs.setValue(QStringLiteral("City"), c.home.city);
    rs.setValue(QStringLiteral("State"), c.home.state);
    rs.setValue(QStringLiteral("PostalCode"), c.home.postalCode);
    rs.setValue(QStringLiteral("Country"), c.home.country);
    // The business phone is preferred; the home phone fills in only when it is empty.
    rs.setValue(QStringLiteral("Phone"), c.businessPhone.isEmpty() ? c.homePhone : c.businessPhone);
    rs.setValue(QStringLiteral("MobilePhone"), c.mobilePhone);
    rs.setValue(QStringLiteral("Fax"), c.businessFax);
    // An invalid birthday leaves the column unset instead of writing a value.
    if (c.birthday.isValid())
        rs.setValue(QStringLiteral("Birthday"), QDateTime(c.birthday, QTime(0, 0)));
    rs.setValue(QStringLiteral("EmailAddress"), c.email);
    rs.setValue(QStringLiteral("Webpage"), c.webPage);
    rs.setValue(QStringLiteral("Categories"), choice.personGroup);
    rs.setValue(QStringLiteral("cType"), choice.personType);
    rs.setValue(QStringLiteral("UserRecord"), choice.userKey);
}

} // namespace

ImportSummary ContactImporter::run(const QVector<VCardContact> &contacts, const ImportProgress &progress)
{
    ImportSummary summary;
    for (int i = 0; i < contacts.size(); ++i) {
        const VCardContact &c = contacts[i];
        const QString name = label(c);
        progress.show(i + 1, int(contacts.size()), name);
        if (progress.stop()) {
            summary.stopped = true;
            break;
        }
        // A middle name alone does not make a person; only a first or last name does.
        const bool hasPerson = !c.firstName.isEmpty() || !c.lastName.isEmpty();
        // The unit is committed further down only when every step before it succeeded.
        DataGateway::Transaction unit(m_gateway);
        Recordset person;
        DataStatus st = unit.status();
        if (st && hasPerson) {
            // Persons are matched by their names only; when several match, the first by PKey is
            // used.
            st = m_gateway.openRecordset(person, QStringLiteral("select * from Person where ")
                                                     + ImportSql::personNamesWhere(c.firstName, c.middleName, c.lastName)
                                                     + QStringLiteral(" order by PKey"));
        }
        const bool exists = st && person.isOpen() && person.recordCount() > 0;
        if (st && hasPerson) {
            // An existing person keeps its columns; only CompanyKey may change below before it is
            // saved again.
            if (exists) {
                person.moveFirst();
            } else {
                person.addNew();
                fillPerson(person, c, m_choice);
            }
        }
        bool newCompany = false;
        if (st && !c.companyName.trimmed().isEmpty()) {
            Recordset company;
            // The company is matched by its exact trimmed name. A company that is found is never
            // changed.
            st = m_gateway.openRecordset(company, QStringLiteral("select * from Company where CompanyName=")
                                                      + ImportSql::quoted(c.companyName.trimmed()) + QStringLiteral(" order by PKey"));
            if (st && company.recordCount() == 0) {
                company.addNew();
                fillCompany(company, c, m_choice);
                st = InsertProtocol::saveWithKeys(m_gateway, company); // the person refers to it
                newCompany = true;
            }
            // The PKey of the company, whether found or just saved, becomes the person's
            // CompanyKey.
            if (st && hasPerson)
                person.setValue(QStringLiteral("CompanyKey"), wholeOrZero(company.value(QStringLiteral("PKey"))));
        }
        // An existing person is saved as well, so that a new CompanyKey is kept.
        if (st && hasPerson)
            st = m_gateway.saveRecordset(person);
        if (st)
            st = unit.commit();
        if (!st) {
            // fail receives the number of contacts not yet done, this one included. Example: a
            // failure at i = 2 of 10 passes 8. A true return ends the import.
            if (summary.fail(name, st, int(contacts.size()) - i))
                break;
            continue;
        }
        // A new person counts as imported, and so does a new company for a contact without a
        // person. Everything else counts as already there, including a new company attached to an
        // existing person.
        if (hasPerson && !exists)
            ++summary.imported;
        else if (!hasPerson && newCompany)
            ++summary.imported;
        else
            ++summary.alreadyThere;
    }
    return summary;
}

} // namespace tess
