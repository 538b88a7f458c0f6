#pragma once

#include <QDate>
#include <QString>

namespace tess {

// The fields of one row of table person as the editor shows and stores
// them (nulls read as 0 or empty; no birthday is a null date).
struct PersonRecord {
    qint64 key = 0; // 0: not saved yet
    QString title;
    QString firstName;
    QString middleName;
    QString lastName;
    QString suffix;
    QDate birthday;
    qint64 company = 0;   // CompanyKey
    QString companyName;  // Company: the company as the editor showed it
    QString department;
    QString jobTitle;
    QString fax;
    int category = 0; // Categories
    int type = 0;     // cType
    double hourlyRate = 0;
    QString mobilePhone;
    QString webPage;
    QString street;
    QString street2;
    QString street3;
    QString phone2;
    QString city;
    QString state;
    QString postalCode;
    QString country;
    QString phone;
    QString email;
};

} // namespace tess
