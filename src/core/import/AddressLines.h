#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// A record keeps an address in a fixed number of line columns (a person's
// Street, Street2, Street3 and Phone2; a company's four billing lines); a
// contact keeps it as one street of lines joined by newlines.
namespace AddressLines {
// The lines joined by newlines; empty lines at the end are left out, those
// between kept (each line stays in its place).
QString join(const QStringList &lines);
// Exactly `count` lines, trimmed; lines past the last column join it with
// ", " rather than being lost.
QStringList split(const QString &street, int count);
} // namespace AddressLines

} // namespace tess
