/*
 * Reads and writes the mass-mail sender and server options in one section of an INI file, by
 * default the program's settings file. Values are stored as text: flags as 1 or 0, numbers in
 * decimal, the signature with line breaks turned into a marker so it fits on one INI line. The
 * SMTP password lives in a keyring under an account built from the INI file's absolute path; an
 * older scrambled value in the file is read once, moved to the keyring when possible and removed
 * from the file.
 */
#include "MassMailSettings.h"

#include "core/app/passwords/Encryption.h"
#include "core/app/passwords/Keyring.h"
#include "core/app/settings/Settings.h"

#include <QFileInfo>

namespace tess {

namespace {

const QString kLegacyPassword = QStringLiteral("Pw");
const QString kLineBreak = QStringLiteral("\r\n");
const QString kStoredLineBreak = QStringLiteral("|~");

// Any number other than zero is on: "1", "-1" and "2.5" are on; "0", "" and "yes" are off.
bool flagOf(const QString &text)
{
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    return ok && n != 0;
}

QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Text that is not a whole number gives 0.
int wholeOf(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

std::optional<int> ServerSettings::parsePort(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // For example "0" and "65536" give nullopt, and " 587 " gives 587.
    if (!ok || n < 1 || n > 65535)
        return std::nullopt;
    return n;
}

MassMailSettings::MassMailSettings() : MassMailSettings(programSettings()) {}

MassMailSettings::MassMailSettings(IniFile file) : m_file(std::move(file)) {}

SenderSettings MassMailSettings::sender() const
{
    SenderSettings s;
    s.fromName = m_file.read(Section, QStringLiteral("FromName"));
    s.fromEmail = m_file.read(Section, QStringLiteral("FromEmail"));
    s.salut1 = m_file.read(Section, QStringLiteral("Salut1"));
    s.salut2 = m_file.read(Section, QStringLiteral("Salut2"));
    s.salutName = wholeOf(m_file.read(Section, QStringLiteral("SalutName"), QStringLiteral("0")));
    s.signature = decodeSignature(m_file.read(Section, QStringLiteral("Signature")));
    return s;
}

bool MassMailSettings::writeSender(const SenderSettings &s)
{
    bool ok = true;
    ok &= m_file.write(Section, QStringLiteral("FromName"), s.fromName);
    ok &= m_file.write(Section, QStringLiteral("FromEmail"), s.fromEmail);
    ok &= m_file.write(Section, QStringLiteral("Salut1"), s.salut1);
    ok &= m_file.write(Section, QStringLiteral("Salut2"), s.salut2);
    ok &= m_file.write(Section, QStringLiteral("SalutName"), QString::number(s.salutName));
    ok &= m_file.write(Section, QStringLiteral("Signature"), encodeSignature(s.signature));
    return ok;
}

ServerSettings MassMailSettings::server() const
{
    ServerSettings s;
    s.smtpHost = m_file.read(Section, QStringLiteral("SMTP"));
    s.port = m_file.read(Section, QStringLiteral("Port"), QStringLiteral("25"));
    s.authentication = flagOf(m_file.read(Section, QStringLiteral("Authentication"), QStringLiteral("0")));
    s.userName = m_file.read(Section, QStringLiteral("UserName"));
    s.popAuthentication = flagOf(m_file.read(Section, QStringLiteral("POPAuthentication"), QStringLiteral("0")));
    s.pop3Host = m_file.read(Section, QStringLiteral("POP3"));
    // Case and surrounding spaces are ignored; anything else, such as "ssl", becomes starttls.
    const QString tls = m_file.read(Section, QStringLiteral("TlsMode"), QStringLiteral("starttls")).trimmed().toLower();
    s.tlsMode = tls == u"none" || tls == u"implicit" ? tls : QStringLiteral("starttls");
    s.caFile = m_file.read(Section, QStringLiteral("CAFile"));
    // A negative rate is clamped to 0.
    s.messagesPerMinute = std::max(0, wholeOf(m_file.read(Section, QStringLiteral("MessagesPerMinute"), QStringLiteral("0"))));
    return s;
}

bool MassMailSettings::writeServer(const ServerSettings &s)
{
    bool ok = true;
    ok &= m_file.write(Section, QStringLiteral("SMTP"), s.smtpHost);
    ok &= m_file.write(Section, QStringLiteral("Port"), s.port);
    ok &= m_file.write(Section, QStringLiteral("Authentication"), flagText(s.authentication));
    ok &= m_file.write(Section, QStringLiteral("POPAuthentication"), flagText(s.popAuthentication));
    ok &= m_file.write(Section, QStringLiteral("UserName"), s.userName);
    ok &= m_file.write(Section, QStringLiteral("POP3"), s.pop3Host);
    ok &= m_file.write(Section, QStringLiteral("TlsMode"), s.tlsMode);
    ok &= m_file.write(Section, QStringLiteral("CAFile"), s.caFile);
    ok &= m_file.write(Section, QStringLiteral("MessagesPerMinute"), QString::number(s.messagesPerMinute));
    return ok;
}

QString MassMailSettings::account() const
{
    // Each settings file gets its own keyring entry, because the account is "mail:" followed by
    // the file's absolute path.
    return QStringLiteral("mail:") + QFileInfo(m_file.path()).absoluteFilePath();
}

std::optional<QString> MassMailSettings::password(Keyring *keyring)
{
    const bool available = keyring && keyring->isAvailable();
    // The legacy entry is removed from the file whether or not it can be moved to the keyring.
    if (m_file.contains(Section, kLegacyPassword)) {
        const QString legacy = Encryption::unscramble(m_file.read(Section, kLegacyPassword), Encryption::fixedKey());
        m_file.remove(Section, kLegacyPassword);
        if (!legacy.isEmpty() && available && keyring->writePassword(account(), legacy))
            return legacy;
        if (!legacy.isEmpty())
            return legacy; // this once; afterwards it is asked for
    }
    // With no usable keyring and no legacy value there is no password to return.
    if (!available)
        return std::nullopt;
    return keyring->readPassword(account());
}

// Every call drops the legacy value. An empty password deletes the keyring entry and counts as
// success even without a keyring; a non-empty one succeeds only if an available keyring stores it.
bool MassMailSettings::setPassword(Keyring *keyring, const QString &password)
{
    m_file.remove(Section, kLegacyPassword);
    if (password.isEmpty()) {
        if (keyring)
            keyring->removePassword(account());
        return true;
    }
    return keyring && keyring->isAvailable() && keyring->writePassword(account(), password);
}

QString MassMailSettings::encodeSignature(const QString &signature)
{
    QString s = signature;
    // CRLF is replaced first so it becomes one marker rather than two: "a\r\nb" gives "a|~b".
    s.replace(kLineBreak, kStoredLineBreak);
    // A lone LF (typed in a text box) or CR would end the INI line.
    s.replace(u'\n', kStoredLineBreak);
    s.replace(u'\r', kStoredLineBreak);
    return s;
}

QString MassMailSettings::decodeSignature(const QString &stored)
{
    QString s = stored;
    // Every marker comes back as CRLF, so a signature saved with lone LF or CR is read back with
    // CRLF line breaks.
    return s.replace(kStoredLineBreak, kLineBreak);
}

} // namespace tess
