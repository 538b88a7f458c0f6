/*
 * Applies the mailing's server options, password, sender and attachment list to an SmtpClient
 * before it sends.
 */
#include "ClientSetup.h"

#include "core/mail/SmtpClient.h"

namespace tess {

void configureClient(SmtpClient &client, const ServerSettings &server, const QString &password,
                     const QString &fromEmail, const QString &fromName, const QString &attachments)
{
    client.setSettingsWritable(false);
    client.setPersistentSettings(false);
    client.setSMTPHostValidation(3);
    client.setEmailAddressValidation(1);
    client.setDelimiter(QStringLiteral(";"));
    client.setSMTPHost(server.smtpHost);
    // When portNumber yields no value, port 25 is used.
    client.setSMTPPort(server.portNumber().value_or(25));
    client.setUseAuthentication(server.authentication);
    client.setUserName(server.userName);
    client.setPassword(password);
    client.setUsePopAuthentication(server.popAuthentication);
    client.setPOP3Host(server.pop3Host);
    // Any tlsMode other than "none" or "implicit" selects STARTTLS.
    client.setTls(server.tlsMode == u"none"       ? SmtpClient::TlsMode::None
                  : server.tlsMode == u"implicit" ? SmtpClient::TlsMode::Implicit
                                                  : SmtpClient::TlsMode::StartTls);
    client.setCAFile(server.caFile);
    client.setFrom(fromEmail);
    client.setFromDisplayName(fromName);
    // Whitespace around the attachment list is dropped before it is handed over.
    client.setAttachment(attachments.trimmed());
}

} // namespace tess
