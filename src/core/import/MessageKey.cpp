/*
 * Builds the fallback key from sender and date text: characters above code 45 only, at most 50.
 */
#include "MessageKey.h"

namespace tess::MessageKey {

QString fromSenderAndDate(const QString &senderText, const QString &dateText)
{
    QString key;
    for (const QChar c : senderText + dateText) {
        if (c.unicode() > 45)
            key.append(c);
    }
    if (key == QLatin1String("=20"))
        return {};
    return key.left(50);
}

} // namespace tess::MessageKey
