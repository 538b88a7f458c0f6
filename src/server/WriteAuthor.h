#pragma once

#include <QString>

#include <string>

namespace tess {

// Who the change log names for a putdata: the session's user and the mark
// the writing program sent with its request.
namespace WriteAuthor {

// The program's mark as sent (at most 32 of 0-9, a-f); empty for anything
// else, so a client cannot write what it likes into the log.
QString checkedOrigin(const std::string &sent);

} // namespace WriteAuthor

} // namespace tess
