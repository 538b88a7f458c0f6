#pragma once

#include "core/editors/person/ChildPageStore.h"

namespace tess {

// The company editor's pages that are written back, each for one company.
namespace CompanyPageStores {

// The grid query of the money page: 0 key, 1 date, 2 account, 3 currency,
// 4 to 7 amounts and rates, 8 task, 9 document, 10 account key, 11 task
// key, 12 document key.
QString moneyQuery(int companyKey);
// The company's own movements (not those of its persons).
ChildPageStore money(int companyKey, int userKey);

// Material operations outside tasks: 0 key, 1 date, 2 material, 3 unit,
// 4 to 7 quantities and prices, 8 document, 9 material key.
QString materialsQuery(int companyKey);
ChildPageStore materials(int companyKey, int userKey);
constexpr int materialKeyColumn = 9;
constexpr int materialDocumentColumn = 8;

// The read-only pages: the company's persons (view PersonCompanyList), the
// projects it is client of, the documents it sent or received.
QString personsQuery(int companyKey);
QString projectsQuery(int companyKey);
QString documentsQuery(int companyKey);

} // namespace CompanyPageStores

} // namespace tess
