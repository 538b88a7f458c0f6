#pragma once

#include <QHash>
#include <QString>

namespace tess {

// What a user of the web database may change, table by table: a kind's New
// right to insert, its Edit right to change or delete, administrators
// everything, and the users table (and lookup tables) administrators only.
class TableRights
{
public:
    enum class Change { Insert, Update, Delete };

    // status 0 is an administrator; rights holds the users row's flags by
    // field name ("TaskNew" -> 1...), names without regard to case.
    TableRights(int status, const QHash<QString, int> &rights);

    // Empty when allowed, else the reason.
    QString check(const QString &table, Change change) const;

    // The kinds whose rights govern a table, space-separated ("Task" for
    // Predecessor, "Task Person Material" for work rows: any of them will do),
    // empty for tables only administrators change, "*" for tables every
    // logged-in user may change (calendar events: the web server keeps
    // another user's event and its participants read-only).
    static QString kindOfTable(const QString &table);

private:
    bool has(const QString &right) const;

    int m_status;
    QHash<QString, int> m_rights;
};

} // namespace tess
