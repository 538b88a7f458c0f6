#pragma once

#include "Recordset.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace tess {

// A filter or find criteria text of the recordset, parsed once and matched
// against rows:
//
//   criteria   := and-part { OR and-part }
//   and-part   := item { AND item }
//   item       := NOT item | "(" criteria ")" | comparison
//   comparison := field op value | field IS [NOT] NULL | field [NOT] LIKE value
//   op         := = <> != < > <= >=
//   field      := name | [name with blanks]
//   value      := 'text' ('' for a quote) | "text" | #date# | number | NULL | bare-word
//
// Keywords ignore letter case. Values are read by the field's type:
// numbers for numeric fields, dates (#mm/dd/yyyy[ hh:nn:ss]#, ISO or the
// system's format) for date fields, true/false/-1/0 for booleans. Text
// compares without regard to case. LIKE patterns use * or % for any run of
// characters (other characters match themselves, without regard to case).
// A null field value matches only "= NULL" / "IS NULL".
class Criteria
{
public:
    using FieldLookup = std::function<int(const QString &)>;

    Criteria();
    ~Criteria();
    Criteria(const Criteria &);
    Criteria &operator=(const Criteria &);

    // Throws DataError: BadCriteria for malformed text or a value that does
    // not fit its field, NoSuchField for an unknown field.
    static Criteria parse(const QString &text, const QVector<FieldInfo> &fields, const FieldLookup &lookup);

    bool isEmpty() const;
    bool matches(const QVector<QVariant> &values) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};

} // namespace tess
