#pragma once

#include <QString>
#include <QUrl>

namespace tess {

// The mailto: link that hands a message to the user's mail program. Every
// value is percent-encoded, so an address or subject cannot add headers of
// its own; line breaks in the body travel as %0D%0A.
class MailLink
{
public:
    static QUrl compose(const QString &address, const QString &subject, const QString &body);
    // The address the "Send Email" command writes to (setting "SupportEmail");
    // empty by default, and the command is hidden while it is.
    static QString supportAddress();
};

} // namespace tess
