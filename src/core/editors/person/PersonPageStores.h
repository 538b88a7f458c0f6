#pragma once

#include "ChildPageStore.h"

namespace tess {

// The person editor's pages that are written back, each for one person.
namespace PersonPageStores {

// Payments: "select * from monaccountaction where Person=<key>".
ChildPageStore payments(int personKey, int userKey);
// The payments page's rows (view MoneyPerson, by date).
QString paymentsQuery(int personKey);

// Work on tasks: 0 task key, 1 task, 2 estimate, 3 actual, 4 and 5 the
// average rates, 6 person key (view JobSumTask).
QString jobsQuery(int personKey);
// Documents the person sent or received (read only): 0 key, 1 document,
// 2 created, 3 replied, 4 from, 5 to, 6 status.
QString documentsQuery(int personKey);

// Assignments. The grid reads its rows with assignmentsQuery(): 0 the
// document key, 1 document, 2 date assigned, 3 date due, 4 resolution,
// 5 notes, 6 status text, 7 status key, 8 (hidden) the assignment's own key.
QString assignmentsQuery(int personKey);
ChildPageStore assignments(int personKey);
constexpr int assignmentKeyColumn = 8;

// Marketing contacts, read with marketingQuery(): 0 document key,
// 1 document, 2 date of sending, 3 type of message, 4 notes, 5 (hidden) the
// contact's own key.
QString marketingQuery(int personKey);
ChildPageStore marketing(int personKey, int userKey);
constexpr int marketingKeyColumn = 5;

} // namespace PersonPageStores

} // namespace tess
