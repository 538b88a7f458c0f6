#pragma once

#include <QList>
#include <QString>

namespace tess {

struct MailAttachment;

// Preparation of the text of a message before it is written.
namespace MessageBody {

constexpr int MaxLineOctets = 998;

// Line breaks become CR LF; a line longer than 998 octets (in the charset
// the body is sent in) is broken after the last blank within that limit,
// or at the limit when there is none. Leading dots are left alone: the
// connection doubles them for every data line.
QString prepare(const QString &text);
// True when any character is above 126 (the body needs 8 bits).
bool needs8Bit(const QString &preparedText);
// "\" becomes "/", "http://" in front unless present, "/" at the end.
QString normalizeContentBase(const QString &base);
// Rewrites references to the attachments' names inside HTML tags to
// "cid:" + name, marks those attachments embedded and returns whether any was.
bool markEmbeddedFiles(QString &html, QList<MailAttachment> &attachments);

} // namespace MessageBody

} // namespace tess
