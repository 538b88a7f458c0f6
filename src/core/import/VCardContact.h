#pragma once

#include <QDate>
#include <QString>

namespace tess {

// A postal address of a contact.
struct ContactAddress {
    QString street, city, state, postalCode, country;
    bool isEmpty() const
    {
        return street.isEmpty() && city.isEmpty() && state.isEmpty() && postalCode.isEmpty() && country.isEmpty();
    }
    bool operator==(const ContactAddress &) const = default;
};

// One contact of an address book, with what the import and export use.
struct VCardContact {
    QString title; // honorific prefix ("Dr.")
    QString firstName, middleName, lastName;
    QString suffix; // honorific suffix ("Jr.")
    QString fullName;
    QString companyName, department, jobTitle;
    // A street of several lines holds them joined by newlines.
    ContactAddress home, business;
    QString businessPhone, business2Phone, homePhone, mobilePhone, businessFax;
    QString email;
    QString webPage, businessWebPage;
    QDate birthday; // invalid when the card has none

    bool operator==(const VCardContact &) const = default;
};

} // namespace tess
