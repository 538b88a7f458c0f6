#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace tess {

// One message of a mail store: a file of its own, or a stretch of an mbox.
struct MailItem {
    QString name;       // shown in the progress line and used as "file name"
    QString path;
    qint64 offset = -1; // mbox: where the message starts (after its "From " line)
    qint64 length = 0;
};

// The messages of what a Linux user keeps mail in: a Maildir (its cur and
// new folders), a folder of .eml and .msg files, an mbox file or a single
// message file. File names are kept as they are.
class MailSource
{
public:
    // False with `error` when the path is none of these.
    static bool list(const QString &path, QVector<MailItem> *items, QString *error);
    // The message's bytes (an mbox message without its "From " line and with
    // ">From " lines unquoted). False with `error` when it cannot be read.
    static bool read(const MailItem &item, QByteArray *raw, QString *error);
    // Compound .msg files are not RFC 822 text; the import skips them with
    // this reason.
    static bool isCompoundMsg(const MailItem &item);
    static QString compoundMsgReason();
    // Splits an mbox's bytes into message stretches (offsets into `data`).
    static QVector<MailItem> splitMbox(const QByteArray &data, const QString &path);
};

} // namespace tess
