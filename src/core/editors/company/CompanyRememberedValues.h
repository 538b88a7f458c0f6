#pragma once

#include <QPair>
#include <QString>
#include <QVector>

namespace tess {

// One address block of the company editor.
struct CompanyAddress {
    QString city;
    QString country;
    QString postalCode;
    QString state;
};

// What the company editor remembers when it closes, as (file, text) pairs:
// the billing city, country, postal code and state, the bank and the
// payment term always; a shipping value only when it differs (trimmed)
// from its billing counterpart, and a shipping city only when not empty.
QVector<QPair<QString, QString>> companyRememberedValues(const CompanyAddress &billing, const CompanyAddress &shipping,
                                                         const QString &bank, const QString &paymentTerm);

} // namespace tess
