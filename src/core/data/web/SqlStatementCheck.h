#pragma once

#include <QString>

namespace tess {

// A friendly early refusal of texts getdata will not answer: the first
// word (after comments) is SELECT or WITH and no statement separator
// follows outside string literals, quoted names and comments (one trailing
// ";" is allowed). It knows nothing of dollar quotes or E'' strings and is
// no barrier: the database is (the server's GetDataReader), this only
// answers the obvious cases with a clear error first.
class SqlStatementCheck
{
public:
    static bool isSingleSelect(const QString &sql, QString *why = nullptr);
};

} // namespace tess
