#pragma once

#include <QString>

#include <vector>

namespace tess {

class Recordset;

// Sorting a list by one column, fast enough for a header click on 100,000
// rows: each row's sort key is computed once (folded text, number, or date
// as a wall-clock count) and the row positions are sorted by it. Nulls come
// first ascending; equal keys keep their order.
namespace RowOrder {

struct SortRequest {
    QString field;
    bool descending = false;
    bool isValid() const { return !field.isEmpty(); }
    QString text() const { return field + (descending ? QStringLiteral(" desc") : QStringLiteral(" asc")); }
    // "Field", "Field asc", "Field desc"; only the first of several keys.
    static SortRequest parse(const QString &sortText);
};

// Visible positions of `rs` in sorted order.
std::vector<int> sorted(const Recordset &rs, int column, bool descending);

} // namespace RowOrder

} // namespace tess
