#pragma once

#include "MailMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tess {

// Writes the text of one message, in pieces, so that the client can stream
// attachments block by block: header(), body(), then for each attachment
// attachmentStart(i), encodeBlock() of each block of its file,
// attachmentEnd(i), and finally closing(). Every line ends in CR LF; dots
// at line starts are the connection's business.
class MessageWriter
{
public:
    static constexpr int Base64Block = 11400; // 200 lines of 76 characters
    static constexpr int UuencodeBlock = 45 * 250;

    MessageWriter(const MailMessage &message, const QString &messageIdHost,
                  const QDateTime &localNow = QDateTime::currentDateTime());

    QByteArray header() const;
    QByteArray body() const;
    QByteArray attachmentStart(int index) const;
    QByteArray encodeBlock(const QByteArray &block) const;
    QByteArray attachmentEnd(int index) const;
    QByteArray closing() const;
    int blockSize() const { return m_message.isMime() ? Base64Block : UuencodeBlock; }

    QString boundary() const { return m_boundary; }
    QString bodyCharset() const { return m_bodyCharset; }
    // The sender as the From line names it, without the address.
    QString senderEntry() const;

    // Whole message with the attachments read from disk; false when a file
    // cannot be read.
    bool compose(QByteArray &out, QString *error = nullptr) const;

    static QString messageId(const QDateTime &utc, const QString &host);
    static QString dateValue(const QDateTime &local);
    static QString boundaryFor(const QDateTime &local);
    static QString addressList(const QStringList &addresses, const QStringList &names);
    static QString timeZoneOffset(const QDateTime &local);

private:
    MailMessage m_message;
    QString m_messageIdHost;
    QDateTime m_now;
    QString m_boundary;
    QString m_bodyCharset;
};

} // namespace tess
