#pragma once

#include <QString>

namespace tess {

// How a person's name is put together from its parts.
namespace PersonName {

// "First Middle Last": each part trimmed, an empty part left out, single
// blanks between (a last name alone has no blank before it).
QString fullname(const QString &first, const QString &middle, const QString &last);
// The editor's caption: "First Last - Person", or "New - Person" when both
// are empty.
QString caption(const QString &first, const QString &last);

} // namespace PersonName

} // namespace tess
