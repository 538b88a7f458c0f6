#pragma once

#include "Rights.h"

#include <QHash>
#include <QString>

namespace tess {

// What a user of the web database may change, table by table: a kind's New
// right to insert, its Edit right to change or delete, administrators
// everything, and the users tables (and lookup tables) administrators only.
// The tables of a kind come from the kind table (recordKindsOfTable).
class TableRights
{
public:
    enum class Change { Insert, Update, Delete };

    // status 0 is an administrator; rights holds the users row's flags by
    // field name ("TaskNew" -> 1...), names without regard to case.
    TableRights(int status, const QHash<QString, int> &rights);

    // Empty when allowed, else the reason.
    QString check(const QString &table, Change change) const;

private:
    int m_status;
    Rights m_rights;
};

} // namespace tess
