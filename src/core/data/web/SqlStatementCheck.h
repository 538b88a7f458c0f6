#pragma once

#include <QString>

namespace tess {

// Decides whether a text sent to getdata is exactly one SELECT statement:
// the first word (after comments) is SELECT and no statement separator
// follows outside string literals, quoted names and comments (one trailing
// ";" is allowed). The read-only connection stays the real barrier; this
// check turns everything else away with a clear error first.
class SqlStatementCheck
{
public:
    static bool isSingleSelect(const QString &sql, QString *why = nullptr);
};

} // namespace tess
