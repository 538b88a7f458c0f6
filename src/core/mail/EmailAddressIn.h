#pragma once

#include <QString>

namespace tess {

// The first e-mail address inside a free text ("Ann Smith <ann@example.org>",
// "write to ann@example.org."): the run of address characters on both sides
// of the first "@". Letters and digits (of any script), ".", "_" and "-"
// count on both sides, "+" also before the "@": a run cut short at "ü" or
// "+" would name someone else's mailbox (jürgen@ must not become rgen@,
// ann+news@ not news@). Dots at either end of the run are dropped, since a
// sentence's full stop is no part of an address.
// Empty when the text has no "@" or no address character on either side.
QString emailAddressIn(const QString &text);

} // namespace tess
