#pragma once

#include "ChildPageStore.h"

namespace tess {

// The person editor's pages that are written back, each for one person.
namespace PersonPageStores {

// Payments: "select * from monaccountaction where Person=<key>".
ChildPageStore payments(int personKey, int userKey);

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
