#pragma once

#include "MailMessage.h"
#include "MxLookup.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace tess {

class MailConnection;
class SendMailSettings;

// The program's SMTP client: holds one message and its options, validates
// addresses and host names as they are set, and sends the message over one
// connection (optionally after a POP3 login, with AUTH LOGIN, with STARTTLS
// or implicit TLS). Progress is told through the signals Status, Progress,
// SendSuccesful and SendFailed. Send() and Connect() return when done;
// while they wait for the server the event loop keeps running.
class SmtpClient : public QObject
{
    Q_OBJECT
public:
    enum class TlsMode {
        None,     // never encrypt
        StartTls, // STARTTLS whenever the server offers it; a login needs it
                  // (the password never goes out unencrypted in this mode)
        Implicit, // TLS from the first byte (port 465)
    };

    explicit SmtpClient(QObject *parent = nullptr);
    // Settings from the given file instead of the program's Tessarine.ini.
    explicit SmtpClient(SendMailSettings settings, QObject *parent = nullptr);
    ~SmtpClient() override;

    QString SMTPHost() const { return m_smtpHost; }
    void setSMTPHost(const QString &host);
    int SMTPPort() const { return m_smtpPort; }
    void setSMTPPort(int port);
    QString POP3Host() const { return m_pop3Host; }
    void setPOP3Host(const QString &host);
    int POP3Port() const { return m_pop3Port; }
    void setPOP3Port(int port);
    QString from() const { return m_from; }
    void setFrom(const QString &address);
    QString FromDisplayName() const { return m_fromDisplayName; }
    void setFromDisplayName(const QString &name);
    QString Recipient() const { return m_to.join(m_delimiter); }
    void setRecipient(const QString &list);
    QString RecipientDisplayName() const { return m_toNames.join(m_delimiter); }
    void setRecipientDisplayName(const QString &list);
    QString CcRecipient() const { return m_cc.join(m_delimiter); }
    void setCcRecipient(const QString &list);
    QString CcDisplayName() const { return m_ccNames.join(m_delimiter); }
    void setCcDisplayName(const QString &list);
    QString BccRecipient() const { return m_bcc.join(m_delimiter); }
    void setBccRecipient(const QString &list);
    QString ReplyToAddress() const { return m_replyTo; }
    void setReplyToAddress(const QString &address);
    QString Subject() const { return m_subject; }
    void setSubject(const QString &subject) { m_subject = subject; }
    QString message() const { return m_body; }
    void setMessage(const QString &text);
    QString Attachment() const;
    void setAttachment(const QString &list);
    bool AsHTML() const { return m_asHtml; }
    void setAsHTML(bool on) { m_asHtml = on; }
    QString ContentBase() const { return m_contentBase; }
    void setContentBase(const QString &base);
    int EncodeType() const { return m_encodeType; }
    void setEncodeType(int type);
    int Priority() const { return m_priority; }
    void setPriority(int priority);
    bool Receipt() const { return m_receipt; }
    void setReceipt(bool on) { m_receipt = on; }
    bool UseAuthentication() const { return m_useAuthentication; }
    void setUseAuthentication(bool on);
    bool UsePopAuthentication() const { return m_usePopAuthentication; }
    void setUsePopAuthentication(bool on);
    QString UserName() const { return m_userName; }
    void setUserName(const QString &name);
    void setPassword(const QString &password) { m_password = password; } // never stored
    int ConnectTimeout() const { return m_connectTimeout; }
    void setConnectTimeout(int seconds);
    int MessageTimeout() const { return m_messageTimeout; }
    void setMessageTimeout(int seconds);
    int ConnectRetry() const { return m_connectRetry; }
    void setConnectRetry(int count);
    int MaxRecipients() const { return m_maxRecipients; }
    void setMaxRecipients(int count);
    int EmailAddressValidation() const { return m_emailValidation; }
    void setEmailAddressValidation(int mode);
    int SMTPHostValidation() const { return m_hostValidation; }
    void setSMTPHostValidation(int mode);
    bool PersistentSettings() const { return m_persistent; }
    void setPersistentSettings(bool on);
    QString Delimiter() const { return m_delimiter; }
    void setDelimiter(const QString &delimiter);
    TlsMode Tls() const { return m_tlsMode; }
    void setTls(TlsMode mode);
    // A PEM file of certificates to trust besides the system's.
    QString CAFile() const { return m_caFile; }
    void setCAFile(const QString &path);
    // Stored settings are read but changes are not written back (for
    // one-off overrides such as the command line).
    void setSettingsWritable(bool on) { m_settingsWritable = on; }

    // The errors recorded and not yet reported.
    QStringList pendingErrors() const { return m_errors; }

    bool Send();
    bool Connect();
    void Disconnect();
    QString MXQuery(const QString &domain);
    MxLookup &mxLookup() { return m_mx; }
    static QString GetIPAddress(const QString &host);
    static QString GetIPHost();
    bool IsValidEmailAddress(const QString &address) const;
    static QString GetContentType(const QString &file, const QString &defaultType = QStringLiteral("application/octet-stream"));
    static QString DecodeBase64String(const QString &text);
    void Shutdown() {}

    // The message as it would be written now (prepared body, embedded
    // files marked), for previews and tests.
    MailMessage composedMessage() const;
    // Bytes the whole exchange is expected to take, for Progress.
    qint64 sizeEstimate(const MailMessage &message) const;

signals:
    void SendSuccesful();
    void SendFailed(const QString &explanation);
    void Status(const QString &status);
    void Progress(int percent);

private:
    void loadSettings();
    void persist(const QString &key, const QString &value);
    void persistNumber(const QString &key, int value);
    void persistFlag(const QString &key, bool value);

    void addError(const QString &text);
    void removeError(const QString &text);
    bool report(); // always false, for "return report();"
    QStringList splitList(const QString &list) const;
    QStringList splitNames(const QString &list) const;
    void setAddressList(QStringList &target, const QString &list, const QString &errorText);
    bool hostAcceptable(const QString &host) const;

    bool connectSession();
    bool openWithRetry(const QString &host, quint16 port, bool implicitTls);
    bool popBeforeSmtp();
    bool greetAndLogin();
    bool expect(const QByteArray &command, int timeoutSeconds, int wantedCode = 0);
    bool sendAttachment(const class MessageWriter &writer, const MailMessage &message, int index);
    void countSent(qint64 bytes);

    SendMailSettings *m_settings;
    MailConnection *m_connection;
    MxLookup m_mx;

    QString m_smtpHost;
    int m_smtpPort = 25;
    QString m_pop3Host;
    int m_pop3Port = 110;
    QString m_from;
    QString m_fromDisplayName;
    QStringList m_to, m_toNames, m_cc, m_ccNames, m_bcc;
    QString m_replyTo;
    QString m_subject;
    QString m_body;
    QList<MailAttachment> m_attachments;
    bool m_asHtml = false;
    QString m_contentBase;
    int m_encodeType = 0;
    int m_priority = 3;
    bool m_receipt = false;
    bool m_useAuthentication = false;
    bool m_usePopAuthentication = false;
    QString m_userName;
    QString m_password;
    int m_connectTimeout = 40;
    int m_messageTimeout = 60;
    int m_connectRetry = 4;
    int m_maxRecipients = 100;
    int m_emailValidation = 1;
    int m_hostValidation = 3;
    bool m_persistent = false;
    bool m_settingsWritable = true;
    QString m_delimiter = QStringLiteral(";");
    TlsMode m_tlsMode = TlsMode::StartTls;
    QString m_caFile;

    QStringList m_errors;
    QStringList m_capabilities;
    bool m_keepOpen = false; // opened by Connect()
    bool m_sessionReady = false;
    bool m_busy = false;
    qint64 m_estimate = 1;
    qint64 m_sentTotal = 0;
    int m_lastPercent = -1;
    bool m_counting = false;
};

} // namespace tess
