#pragma once

#include "CurrentUserRow.h"

#include <QString>

namespace tess {

// What a getdata statement may reach for one user, table by table: the
// tables of the kinds the user may show (main, group, type and row tables,
// as the kind table has them; any one of a shared row table's kinds will do),
// the tables that belong to no kind, the users table (the program reads its
// own row; the password never leaves), and of the calendar only the events the
// program would show the user: those they wrote and those their person takes
// part in. The change log and the server's own tables are nobody's.
// Administrators reach every table but the server's.
class ReadRights
{
public:
    enum class Reach { Nobody, Administrators, Everyone, OwnEvents, ShownKinds };

    static ReadRights of(const CurrentUserRow &row);
    static ReadRights administrator();

    bool isAdministrator() const { return m_all; }
    int userKey() const { return m_userKey; }
    int personKey() const { return m_personKey; }
    // One bit (1 << RecordKind) for each kind whose Show right the user has.
    int shownKinds() const { return m_shown; }

    // Whether rows of the base table `table` may be read at all (the calendar
    // tables' rows are filtered on top of that).
    bool mayRead(const QString &table) const;
    // The refusal of a read that reaches `table`.
    static QString refusal(const QString &table);

    // Who may read a base table, and for ShownKinds the kinds' bits (any one
    // opens it).
    static Reach reachOf(const QString &table, int *kindBits = nullptr);
    static bool isEventTable(const QString &table);

    bool operator==(const ReadRights &other) const = default;

private:
    bool m_all = false;
    int m_userKey = 0;
    int m_personKey = 0;
    int m_shown = 0;
};

} // namespace tess
