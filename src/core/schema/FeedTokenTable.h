#pragma once

#include "Schema.h"

#include <QSqlDatabase>
#include <QString>

namespace tess {

// The table behind the calendar feeds: one row per user with a feed, the
// SHA-256 of the user's feed token (never the token), when it was made and
// whether the feed carries the birthdays of the user's persons.
//
// It is the server's own table, not one of the program's record tables:
// Schema's description (and so every catalog the clients see, getdata's
// and putdata's) leaves it out, the read connection of the web database may
// not read it, and its key is the user's key, not a counter.
//
// Added in schema version 2. A database made before it gets the table when
// a writer that needs it opens the database (the web database server at
// start, `tessarine-admin feed-url`): ensure() makes it when missing and
// marks a SQLite file as version 2.
namespace FeedTokenTable {

inline constexpr int SinceVersion = 2;

QString name(); // "FeedToken"
QString createSql(Schema::Engine engine);
DataStatus ensure(QSqlDatabase &db);

} // namespace FeedTokenTable

} // namespace tess
