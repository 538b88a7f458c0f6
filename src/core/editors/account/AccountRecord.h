#pragma once

#include <QString>

namespace tess {

// The fields of one row of table MonAccount as the editor shows and stores
// them (nulls read as 0 or empty).
struct AccountRecord {
    qint64 key = 0; // 0: not saved yet
    QString name;   // AccountName
    QString currency; // CurrencyName
    qint64 company = 0; // CompanyKey: the owner company
    qint64 person = 0;  // PersonKey: the owner person
    int category = 0;   // Categories
    int type = 0;       // cType
    QString accountNumber;
    QString swift;
    QString bankName;
    QString bankAddress, bankAddress2, bankAddress3, bankAddress4;
    QString bankCity, bankState, bankPostalCode, bankCountry;
    QString bankPhone;
    QString bankEmail;
    QString bankWeb;
    QString notes;
};

} // namespace tess
