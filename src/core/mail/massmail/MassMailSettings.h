#pragma once

#include "core/app/settings/IniFile.h"

#include <QString>

#include <optional>

namespace tess {

class Keyring;

// What the mailing window remembers between showings.
struct SenderSettings {
    QString fromName;
    QString fromEmail;
    QString salut1;
    QString salut2;
    int salutName = 0; // salutation mode, 0 = none
    QString signature; // with real line breaks
};

// The server options ("SMTP options").
struct ServerSettings {
    QString smtpHost;          // empty: found by MX lookup
    QString port = QStringLiteral("25"); // as stored; see portNumber()
    bool authentication = false;
    QString userName;
    bool popAuthentication = false;
    QString pop3Host;
    QString tlsMode = QStringLiteral("starttls"); // starttls, implicit, none
    QString caFile;            // PEM file of a private CA to trust
    int messagesPerMinute = 0; // 0: no limit

    // The port as a whole number 1..65535; nullopt for anything else.
    std::optional<int> portNumber() const { return parsePort(port); }
    static std::optional<int> parsePort(const QString &text);
    bool needsPassword() const { return authentication || popAuthentication; }
};

// Section "SendEmail" of the settings file. The mail password is kept in
// the keyring, never in the file; a password an older version stored
// scrambled under "Pw" is moved to the keyring (or dropped when there is
// none) the first time it is read.
class MassMailSettings
{
public:
    static inline const QString Section = QStringLiteral("SendEmail");

    MassMailSettings(); // the program's Tessarine.ini
    explicit MassMailSettings(IniFile file);

    SenderSettings sender() const;
    // Every key is tried even when one cannot be written; false if any failed.
    bool writeSender(const SenderSettings &sender);

    ServerSettings server() const;
    bool writeServer(const ServerSettings &server);

    // The stored password; nullopt when none is kept (no keyring, or
    // nothing stored).
    std::optional<QString> password(Keyring *keyring);
    // False when it could not be kept (no keyring): the caller tells the
    // user it will be asked for at each send. An empty password removes
    // the stored one.
    bool setPassword(Keyring *keyring, const QString &password);

    // A signature's line breaks as the settings file holds them ("|~").
    static QString encodeSignature(const QString &signature);
    static QString decodeSignature(const QString &stored);

private:
    QString account() const;

    IniFile m_file;
};

} // namespace tess
