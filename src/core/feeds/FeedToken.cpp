/*
 * Makes, hashes, shape-checks and addresses feed tokens; none of this touches a database.
 */
#include "FeedToken.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace tess::FeedToken {

QString make()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // The system generator reads the kernel's random source.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString hashOf(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool isWellFormed(const QString &token)
{
    if (token.size() != 43)
        return false;
    for (QChar c : token) {
        // Only ASCII letters and digits, '-' and '_' pass; a non-ASCII letter fails.
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_')
            return false;
    }
    return true;
}

QString url(const QString &base, const QString &token)
{
    QString out = base;
    if (!out.endsWith(u'/'))
        out += u'/';
    return out + QLatin1String(kPathHead) + token + QLatin1String(kPathTail);
}

} // namespace tess::FeedToken
