#pragma once

#include <QSqlDatabase>
#include <QString>

#include <string>

namespace tess {

// Who the change log names for a putdata: the session's user and the mark
// the writing program sent with its request.
namespace WriteAuthor {

// The program's mark as sent (at most 32 of 0-9, a-f); empty for anything
// else, so a client cannot write what it likes into the log.
QString checkedOrigin(const std::string &sent);

// Names the author on `db` for the writes that follow (empty: nobody).
// TODO(live): stands in for core's ChangeAuthor::set; call it instead when
// it lands (it also covers SQLite, whose triggers ask the connection).
void set(QSqlDatabase db, const QString &user, const QString &origin);

} // namespace WriteAuthor

} // namespace tess
