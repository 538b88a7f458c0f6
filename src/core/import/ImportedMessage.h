#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace tess {

struct MessageAttachment {
    QString fileName; // as the message names it: not yet safe as a path
    QByteArray data;  // decoded
};

// What the reading of one e-mail message yields for the import.
struct ImportedMessage {
    QString subject;      // trimmed
    QString fromText;     // display form: "\"Name\" <address>" or the address
    QString dateText;     // the Date header as written
    QDateTime date;       // its wall-clock time as the sender wrote it; invalid when unreadable
    QString body;         // the plain text (from the HTML part when there is no plain one)
    QString toText;       // display form of every addressee, joined by ", "
    QString messageId;    // without the angle brackets
    QString fromAddress;  // the sender's address
    QString toAddress;    // the first addressee's address
    QString replyTo;      // the first Reply-To address
    QString organization; // the Organization header
    QString htmlBody;
    QVector<MessageAttachment> attachments;
};

} // namespace tess
