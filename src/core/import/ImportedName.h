#pragma once

#include <QString>

namespace tess {

// The names a sender or addressee text gives, and its address.
struct ImportedPersonName {
    QString first;
    QString middle;
    QString last;
    QString address;
};

struct ImportedCompanyName {
    QString name;
    QString address;
};

namespace ImportedNameParser {

// The name part of the text: between the first two double quotes when
// both are there; the address alone when there is only one; otherwise the
// text without its address (an address in angle brackets is never a name).
// The part is split at blanks, else at "_", else at ","; one piece is the
// last name, two are first and last, more are first, middle and the rest
// as last name; first and last get an upper-case first letter.
ImportedPersonName parsePersonName(const QString &text);
// The same name part, whole, as a company name.
ImportedCompanyName parseCompanyName(const QString &text);
// "Limited" or "Inc." (as written) names a company.
bool namesCompany(const QString &text);

} // namespace ImportedNameParser

} // namespace tess
