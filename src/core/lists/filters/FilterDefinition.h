#pragma once

#include "core/records/RecordKind.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tess {

// How one row of a filter dialog turns into SQL.
enum class FilterRowKind {
    Text,         // operator ("Like", "=", "<>") and text
    NameRange,    // "from" and "to" texts
    Numeric,      // operator (">", "=", "<>", "<") and number
    DateRange,    // two dates
    PickedRecord, // a record chosen in the picker
    PickedPair,   // a record matched against two columns ("(A =k OR B =k)")
    ListEntry,    // an entry of the status or priority list
};

// One row of a filter dialog. `name` forms the settings keys: "chk" +
// name for the check box, "cmb" + name for an operator or list box, "txt"
// + name for a text box or a picked record; name ranges use "txt" + name +
// "1" / "2", date rows the two keys of `dateKeys`.
struct FilterRow {
    FilterRowKind kind = FilterRowKind::Text;
    QString name;
    QString caption;
    // Text: the "=" and "<>" strings around the column (the Like entry is
    // the column alone). NameRange, Numeric, PickedRecord, ListEntry: one
    // string. DateRange: the "from" (>=) and "to" (<, taking the day after
    // the "to" date) strings. PickedPair: the two column names.
    QStringList sql;
    QStringList dateKeys;  // DateRange: the settings keys of the two dates
    RecordKind pickKind = RecordKind::Person; // PickedRecord, PickedPair: the kind to pick from
    QString listQuery;     // ListEntry: the query that fills the list
    QString listText;      // ListEntry: the field shown
};

// One filter dialog: its window name (also its settings section), caption
// and rows in the order their conditions are appended.
struct FilterDefinition {
    QString kind;    // ListKind
    QString section; // "FilterPerson", ...
    QString caption;
    QVector<FilterRow> rows;

    const FilterRow *row(const QString &name) const;
};

// The definition of a ListKind's filter; nullptr for kinds without one.
const FilterDefinition *filterDefinition(const QString &kind);

// The operators a row offers.
const QStringList &textOperators();    // "Like", "=", "<>"
const QStringList &numericOperators(); // ">", "=", "<>", "<"

// The "to" text used when a name range has none.
QString openRangeEnd();

} // namespace tess
