/*
 * Builds the (file, text) pairs the company editor remembers when it closes. The billing city,
 * country, postal code and state, the bank and the payment term come first; shipping values that
 * differ from their billing counterparts follow.
 */
#include "CompanyRememberedValues.h"

namespace tess {

QVector<QPair<QString, QString>> companyRememberedValues(const CompanyAddress &billing, const CompanyAddress &shipping,
                                                         const QString &bank, const QString &paymentTerm)
{
    // The six billing, bank and term pairs are always added in this order, even when a value is
    // empty. Shipping pairs reuse the same file names, so one file can get two entries.
    QVector<QPair<QString, QString>> out{{QStringLiteral("afcity.dat"), billing.city},
                                         {QStringLiteral("afcountry.dat"), billing.country},
                                         {QStringLiteral("afzip.dat"), billing.postalCode},
                                         {QStringLiteral("afstate.dat"), billing.state},
                                         {QStringLiteral("afbank.dat"), bank},
                                         {QStringLiteral("afterm.dat"), paymentTerm}};
    // Comparison ignores surrounding spaces, so a shipping city " Leeds" against a billing "Leeds"
    // adds nothing. Only the city also skips an empty shipping value: an empty shipping state that
    // differs from a filled billing one is still appended, untrimmed.
    const auto differs = [](const QString &ship, const QString &bill) { return ship.trimmed() != bill.trimmed(); };
    if (differs(shipping.city, billing.city) && !shipping.city.trimmed().isEmpty())
        out.append({QStringLiteral("afcity.dat"), shipping.city});
    if (differs(shipping.country, billing.country))
        out.append({QStringLiteral("afcountry.dat"), shipping.country});
    if (differs(shipping.postalCode, billing.postalCode))
        out.append({QStringLiteral("afzip.dat"), shipping.postalCode});
    if (differs(shipping.state, billing.state))
        out.append({QStringLiteral("afstate.dat"), shipping.state});
    return out;
}

} // namespace tess
