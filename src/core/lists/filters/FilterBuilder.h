#pragma once

#include "FilterDefinition.h"
#include "FilterState.h"

#include <QString>

namespace tess {

class IniFile;

// Turns a filter's remembered state into the WHERE fragment (without the
// word "where") that the list query joins with " AND ". No widgets: a
// filter that is on is rebuilt from the settings on every re-query.
//
// Typed text is quoted through SqlText everywhere (name ranges too);
// numbers are read as the user typed them (the locale's decimal
// separator) and written in SQL form; only the offered operators are
// taken from the settings; dates become date literals the gateway
// translates for its engine.
class FilterBuilder
{
public:
    static QString fragment(const FilterDefinition &def, const FilterState &state);
    // The condition of one row, "" when the row does not apply.
    static QString condition(const FilterRow &row, const FilterState &state);

    // The fragment of a kind's remembered filter when its "FilterStatus" is
    // "On"; "" otherwise (also for kinds without a filter).
    static QString activeFragment(const QString &kind, const IniFile &ini);
    static QString activeFragment(const QString &kind); // the program's settings

    // The number typed in a numeric row, in SQL form; empty when the text
    // is not a number.
    static QString sqlNumber(const QString &typed);
};

} // namespace tess
