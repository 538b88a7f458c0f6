#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <string>

namespace tess::RowsetValueText {

// A field value as the rowset XML carries it in an attribute, and back, by
// the field's type code. Dates are "yyyy-MM-ddTHH:mm:ss", doubles have 17
// significant digits, booleans are "True"/"False"; text has the control
// characters XML cannot carry replaced.
QString format(const QVariant &value, int type);
QVariant parse(const QString &text, int type, bool *ok);

// The same, straight into and out of UTF-8 bytes for the rows, where the
// speed of the answer is decided: `appendAttribute` writes the value
// escaped for a double-quoted attribute (as the XML writer escapes it);
// `parseBytes` reads an unescaped value and gives the same result as
// parse() on its text.
void appendAttribute(std::string &out, const QVariant &value, int type);
// A date as SQLite stores it ("yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd"),
// written as appendAttribute writes the date it stands for; false (nothing
// written) for any other text, which takes the general way.
bool appendStoredDate(std::string &out, const QString &text);
QVariant parseBytes(const char *text, qsizetype size, int type, bool *ok);

} // namespace tess::RowsetValueText
