#pragma once

#include <QString>

namespace tess {

// The fields of one row of table Company as the editor shows and stores
// them (nulls read as 0 or empty).
struct CompanyRecord {
    qint64 key = 0; // 0: not saved yet
    QString name;   // CompanyName
    QString fullName; // Fullname as stored; written by the save
    qint64 parent = 0;
    QString parentName; // how the parent is shown; its part of Fullname
    QString contact;
    qint64 contactKey = 0;
    QString altContact;
    qint64 altContactKey = 0;
    bool inactive = false;
    bool hasCreditLimit = false; // a null CreditLimit shows an empty box
    double creditLimit = 0;
    QString comments;
    int category = 0; // Categories
    int type = 0;     // cType
    QString billingAddress1, billingAddress2, billingAddress3, billingAddress4;
    QString billingCity, billingState, billingCountry, billingPostalCode;
    QString shippAddress1, shippAddress2, shippAddress3, shippAddress4;
    QString shippCity, shippState, shippCountry, shippPostalCode;
    QString phone1;
    QString phone2;
    QString fax;
    QString email;
    QString webPage;
    QString accountNumber;
    QString bank;
    QString resaleNumber;
    QString paymentTerm;
};

} // namespace tess
