/*
 * Builds the lists of material and money operation kinds a document may choose, based on which of
 * its parties are set, and maps a chosen kind to the party keys and sign that its order rows
 * carry. Both party functions first check that the kind is in the current list, so a kind whose
 * party has been cleared maps to an all-zero party with sign 1.
 */
#include "OrderKinds.h"

#include <algorithm>

namespace tess {

namespace OrderKinds {

namespace {

bool offers(const QVector<OrderKind> &kinds, int kind)
{
    return std::any_of(kinds.begin(), kinds.end(), [kind](const OrderKind &k) { return k.kind == kind; });
}

} // namespace

QVector<OrderKind> materialKinds(const DocumentParties &p)
{
    QVector<OrderKind> kinds;
    // The material kinds come in the order 1, 2, 3, and each needs only one of its keys; the text
    // joins company and person names with a blank even when one of them is empty.
    if (p.companyFrom > 0 || p.personFrom > 0)
        kinds.append({1, QStringLiteral("From ") + p.companyFromName + QLatin1Char(' ') + p.personFromName});
    if (p.companyTo > 0 || p.personTo > 0)
        kinds.append({2, QStringLiteral("To ") + p.companyToName + QLatin1Char(' ') + p.personToName});
    if (p.task > 0)
        kinds.append({3, QStringLiteral("Use in ") + p.taskName});
    return kinds;
}

QVector<OrderKind> moneyKinds(const DocumentParties &p)
{
    QVector<OrderKind> kinds;
    if (p.companyFrom > 0)
        kinds.append({1, QStringLiteral("From ") + p.companyFromName});
    if (p.companyTo > 0)
        kinds.append({2, QStringLiteral("To ") + p.companyToName});
    if (p.personFrom > 0)
        kinds.append({3, QStringLiteral("From ") + p.personFromName});
    if (p.personTo > 0)
        kinds.append({4, QStringLiteral("To ") + p.personToName});
    return kinds;
}

// Example: a list offering 2 and 3 gives 2 for a stored 1, and 3 for a stored 3.
int chooseKind(const QVector<OrderKind> &kinds, int stored)
{
    if (kinds.isEmpty())
        return 0;
    return offers(kinds, stored) ? stored : kinds.first().kind;
}

OrderParty materialParty(int kind, const DocumentParties &p)
{
    if (!offers(materialKinds(p), kind))
        return {};
    switch (kind) {
    case 1:
        return {p.companyFrom, 0, 0, 1};
    case 2:
        return {p.companyTo, 0, 0, -1};
    // Only kind 3 reaches here, since the offers check admits nothing but 1, 2 and 3.
    default:
        return {0, p.task, 0, -1};
    }
}

OrderParty moneyParty(int kind, const DocumentParties &p)
{
    if (!offers(moneyKinds(p), kind))
        return {};
    switch (kind) {
    case 1:
        return {p.companyFrom, p.task, 0, 1};
    case 2:
        return {p.companyTo, p.task, 0, 1};
    case 3:
        return {0, p.task, p.personFrom, 1};
    // Only kind 4 reaches here; every money kind carries the document's task and sign 1.
    default:
        return {0, p.task, p.personTo, 1};
    }
}

} // namespace OrderKinds

} // namespace tess
