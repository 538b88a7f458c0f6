#pragma once

#include "MassMailSettings.h"

namespace tess {

class SmtpClient;

// The client as the mailing window sends with it: the server options, the
// sender and the attachments; its own settings file is left alone.
void configureClient(SmtpClient &client, const ServerSettings &server, const QString &password,
                     const QString &fromEmail, const QString &fromName, const QString &attachments);

} // namespace tess
