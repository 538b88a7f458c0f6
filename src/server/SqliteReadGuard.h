#pragma once

#include <QSet>
#include <QString>

struct sqlite3;

namespace tess {

class ReadRights;

// What a getdata client may do on a SQLite connection, enforced by SQLite
// itself: an authorizer that allows reading and the functions the program's
// statements and views use, reads users.UPassword as NULL, and denies
// everything else (writes, ATTACH, PRAGMAs that change something, and
// functions such as fts3_tokenizer or load_extension); value length and
// LIKE pattern length are bounded, so a single function call cannot build
// an answer of hundreds of megabytes or run for minutes.
namespace SqliteReadGuard {

// Whose read runs now, for the authorizer and the calendar's filter: a read
// reaches only the tables ReadRights allows, and the calendar tables (and
// the views over them) only through views of the same names in the
// connection's temp schema that let the user's own events through.
struct Gate {
    const ReadRights *rights = nullptr; // none: every table is refused
    QSet<QString> eventRelations;       // lower case: main's relations whose rows are events
    QString refusedTable;               // the first table the running read was refused
};

// Before install(): the calendar's filtering views over main's event
// relations, found by what SQLite itself reports each view reads; returns
// an error text, empty on success.
QString wrapEventRelations(sqlite3 *db, Gate *gate);

void install(sqlite3 *db, int maxValueBytes, Gate *gate = nullptr);

// The authorizer's verdict (SQLITE_OK, SQLITE_IGNORE or SQLITE_DENY) for an
// action, as sqlite3_set_authorizer passes it.
int decide(int action, const char *arg1, const char *arg2);
// The same, then the user's reach: `database` and `view` as the authorizer
// passes them (the inner-most view, none for the statement's own text).
int decideFor(Gate &gate, int action, const char *arg1, const char *arg2, const char *database, const char *view);

} // namespace SqliteReadGuard

} // namespace tess
