#pragma once

#include <QByteArray>
#include <QString>

namespace tess {

// The text encodings of outgoing messages.
namespace MailEncoding {

// Every CR LF, lone CR and lone LF becomes CR LF.
QString normalizeLineBreaks(const QString &text);
// CR, LF and TAB become blanks, other control characters vanish: a value
// placed in a header can never start a header line of its own.
QString headerSafe(const QString &text);
// True when every character is printable ASCII (32 to 126).
bool isPlainAscii(const QString &text);
bool fitsLatin1(const QString &text);
// "iso-8859-1" when the text fits, else "utf-8"; bytes to match.
QString charsetFor(const QString &text);
QByteArray encodeIn(const QString &text, const QString &charset);

// A subject or display name for a header: as is when plain ASCII (display
// names in double quotes), else encoded words of at most 42 characters
// (ISO-8859-1 when the text fits it, else UTF-8), separated by CR LF TAB.
QString headerWord(const QString &text, bool quoteWhenPlain);
// A file name for name="..." parameters.
QString quotedParameter(const QString &name);
// RFC 2231 form (UTF-8''...) for filename*= when the name is not plain ASCII.
QString extendedParameter(const QString &name);

// Base64 in lines of 76 characters, each ending in CR LF. Blocks fed one
// after another join seamlessly when all but the last are multiples of 57.
QByteArray base64Lines(const QByteArray &data);
// uuencoded lines of 45 bytes each, each ending in CR LF; blocks join
// seamlessly when all but the last are multiples of 45.
QByteArray uuencodeLines(const QByteArray &data);
// The line that ends uuencoded data before "end".
inline QByteArray uuencodeTerminator() { return QByteArrayLiteral("`\r\n"); }

} // namespace MailEncoding

} // namespace tess
