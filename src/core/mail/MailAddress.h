#pragma once

#include <QString>

namespace tess {

// Checks of e-mail addresses and host names as they are typed.
namespace MailAddress {

// A dotted IPv4 address, or a name with at least one dot whose last label
// is a top-level domain (letters only, two or more, or an IDN "XN--" label).
bool isValidDomain(const QString &domain);
// local@domain with a non-empty local part and a valid domain.
bool isValidEmailAddress(const QString &address);
// NUL, CR, LF and TAB removed, blanks trimmed: what a protocol line may carry.
QString cleaned(const QString &text);

} // namespace MailAddress

} // namespace tess
