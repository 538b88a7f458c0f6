#pragma once

struct sqlite3;

namespace tess {

// What a getdata client may do on a SQLite connection, enforced by SQLite
// itself: an authorizer that allows reading and the functions the program's
// statements and views use, reads users.UPassword as NULL, and denies
// everything else (writes, ATTACH, PRAGMAs that change something, and
// functions such as fts3_tokenizer or load_extension); value length and
// LIKE pattern length are bounded, so a single function call cannot build
// an answer of hundreds of megabytes or run for minutes.
namespace SqliteReadGuard {

void install(sqlite3 *db, int maxValueBytes);

// The authorizer's verdict (SQLITE_OK, SQLITE_IGNORE or SQLITE_DENY) for an
// action, as sqlite3_set_authorizer passes it.
int decide(int action, const char *arg1, const char *arg2);

} // namespace SqliteReadGuard

} // namespace tess
