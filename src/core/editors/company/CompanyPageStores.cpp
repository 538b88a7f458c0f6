/*
 * Builds the queries and child page stores for a company editor's pages. Money, materials,
 * persons, projects and documents are each read by the company's key. Money and materials are also
 * ChildPageStores, whose rows are written back.
 */
#include "CompanyPageStores.h"

#include "core/editors/person/MoneyRowsStore.h"

namespace tess::CompanyPageStores {

QString moneyQuery(int companyKey)
{
    // Rows come oldest first by DateAct.
    return QStringLiteral("select PKey,DateAct,AccountName,CurrencyName,EstAmount,Amount,EstCurrRate,CurrRate,TaskName,"
                          "DocumentName,AccountKey,TaskKey,DocumentKey from MoneyTaskCompany where  Company=%1 "
                          "order by DateAct asc")
        .arg(companyKey);
}

// New rows get this company and Person 0, so they match the store's own filter and are read back
// on the page.
ChildPageStore money(int companyKey, int userKey)
{
    // The page shows the company's own movements only; a person's payment
    // booked with this company stays out of reach (and is never deleted).
    return moneyRowsStore(
        QStringLiteral("select * from monaccountaction where Company=%1 and (Person = 0 or Person is null)")
            .arg(companyKey),
        MoneyColumns::company(), {{QStringLiteral("Company"), companyKey}, {QStringLiteral("Person"), 0}}, userKey);
}

QString materialsQuery(int companyKey)
{
    return QStringLiteral("select PKey,DateAct,MaterialName,MUnit,EstQuantity,Quantity,EstPrice,Price,DocumentName,"
                          "MaterialKey from MaterialActionCompany where Company=%1 order by DateAct")
        .arg(companyKey);
}

ChildPageStore materials(int companyKey, int userKey)
{
    // Maps page cell columns to materialaction fields, each with a PageCells converter; cells 4 to
    // 7 are the ones the refusal below checks as Estimate, Actual, Est.Price and Act.Price.
    ChildRowSync sync({{1, QStringLiteral("DateAct"), PageCells::dateOrToday},
                       {materialKeyColumn, QStringLiteral("MaterialKey"), PageCells::key},
                       {4, QStringLiteral("EstQuantity"), PageCells::number},
                       {5, QStringLiteral("Quantity"), PageCells::number},
                       {6, QStringLiteral("EstPrice"), PageCells::number},
                       {7, QStringLiteral("Price"), PageCells::number}});
    // New rows get this company and TaskKey 0, which the store's query selects again.
    sync.setNewRowValues({{QStringLiteral("Company"), companyKey}, {QStringLiteral("TaskKey"), 0}});
    // The read-only rule is keyed on DocumentKey against 0; a change to such a row is refused with
    // documentRowMessage().
    sync.setReadOnlyRule(ChildRowSync::readOnlyUnless(QStringLiteral("DocumentKey"), 0));
    ChildPageStore::Rules rules;
    // A document's row always counts, so that a change to it is seen (and refused).
    rules.counts = [](const QStringList &cells) {
        // A row counts when either quantity is non-zero or it names a document; a row with prices
        // but both quantities 0 does not count.
        return PageCells::nonZero(cells.value(4)) || PageCells::nonZero(cells.value(5))
            || !cells.value(materialDocumentColumn).trimmed().isEmpty();
    };
    rules.refusal = [](const QStringList &cells, int row) {
        if (!cells.value(materialDocumentColumn).trimmed().isEmpty())
            return QString(); // a document's row, left as it is
        const QString numbers = PageCells::numbersRefusal(cells, row,
                                                          {{4, QStringLiteral("Estimate")},
                                                           {5, QStringLiteral("Actual")},
                                                           {6, QStringLiteral("Est.Price")},
                                                           {7, QStringLiteral("Act.Price")}});
        if (!numbers.isEmpty())
            return numbers;
        // A row that passes the number checks still needs a material key.
        if (!PageCells::hasKey(cells.value(materialKeyColumn)))
            return QStringLiteral("Row %1 has a quantity but no material. Choose its material or set both quantities "
                                  "to 0.")
                .arg(row);
        return QString();
    };
    rules.readOnlyRefusal = documentRowMessage();
    // Rows with a null TaskKey are outside tasks as well (the page shows them).
    return ChildPageStore(
        QStringLiteral("select * from materialaction where (TaskKey = 0 or TaskKey is null) and Company=%1")
            .arg(companyKey),
        std::move(sync), std::move(rules), rowStamps(userKey));
}

QString personsQuery(int companyKey)
{
    return QStringLiteral("select * from PersonCompanyList where CompanyKey=%1").arg(companyKey);
}

QString projectsQuery(int companyKey)
{
    // Projects in which the company is the client, ordered by start date.
    return QStringLiteral("select PKey,PrFullName,StartDate,DeliveryDate,EstimateCost,StatusDesc from ProjectList "
                          "where Client=%1 order by StartDate")
        .arg(companyKey);
}

QString documentsQuery(int companyKey)
{
    // %1 appears twice and arg fills both, so documents sent to or from the company are both
    // listed.
    return QStringLiteral("select PKey,DocumentName,Subject,DateCreate,DateRepl,ProjectName,StatusDesc from "
                          "DocumentList where CompanyTo=%1 or CompanyFrom=%1 order by DateCreate")
        .arg(companyKey);
}

} // namespace tess::CompanyPageStores
