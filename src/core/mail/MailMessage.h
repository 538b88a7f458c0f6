#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tess {

struct MailAttachment {
    QString path;
    QString name; // the file name without its folders
    bool embedded = false;
};

// One message as the SMTP client composes it. Addresses and names are kept
// as given; the writer makes them safe for headers.
struct MailMessage {
    QString from;
    QString fromDisplayName;
    QStringList to;
    QStringList toNames;
    QStringList cc;
    QStringList ccNames;
    QStringList bcc;
    QString replyTo;
    QString subject;
    QString body; // prepared
    bool asHtml = false;
    QString contentBase; // normalised
    int encodeType = 0;  // 0 MIME, 1 plain text with uuencoded attachments
    int priority = 3;
    bool receipt = false;
    QList<MailAttachment> attachments;

    bool isMime() const { return encodeType == 0; }
    bool hasEmbeddedFiles() const
    {
        for (const MailAttachment &a : attachments) {
            if (a.embedded)
                return true;
        }
        return false;
    }
};

} // namespace tess
