/*
 * Builds a mailto: URL from an address, subject and body, and reads the support address from the
 * settings.
 */
#include "MailLink.h"

#include "core/app/settings/Settings.h"

#include <QRegularExpression>

namespace tess {

QUrl MailLink::compose(const QString &address, const QString &subject, const QString &body)
{
    QString to = address.trimmed();
    // A leading mailto:, in any case, is dropped so that it is not encoded into the address.
    if (to.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        to = to.mid(7);
    // Only @ is left as it is in the address.
    QString text = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(to, "@"));
    QStringList query;
    if (!subject.isEmpty())
        query << QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
    if (!body.isEmpty()) {
        QString normalised = body;
        // Lone CR, lone LF and CRLF all become CRLF before encoding, so "a\nb" travels as
        // a%0D%0Ab.
        normalised.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral("\r\n"));
        query << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(normalised));
    }
    if (!query.isEmpty())
        text += u'?' + query.join(u'&');
    return QUrl(text, QUrl::StrictMode);
}

QString MailLink::supportAddress()
{
    // Empty unless an office sets up an address that can receive mail.
    return readSetting(QStringLiteral("VavezavEain"), QStringLiteral("SupportEmail")).trimmed();
}

} // namespace tess
