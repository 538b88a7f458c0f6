#pragma once

// What the loopback SMTP peer (tools/services/smtp_peer.py) received: for
// each message a JSON file with the envelope, the session's command log and
// the message as a standard MIME parser decoded it.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QtGlobal>

namespace tess::test {

inline QString uniqueTag()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

struct ReceivedMessage {
    QJsonObject json;
    QByteArray raw;

    bool isNull() const { return json.isEmpty(); }
    QString header(const QString &name) const
    {
        for (const QJsonValue &h : json.value("headers").toArray()) {
            if (h.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
                return h.toArray().at(1).toString();
        }
        return {};
    }
    QStringList headerNames() const
    {
        QStringList names;
        for (const QJsonValue &h : json.value("headers").toArray())
            names.append(h.toArray().at(0).toString());
        return names;
    }
    QJsonArray parts() const { return json.value("parts").toArray(); }
    static QByteArray data(const QJsonValue &part) { return QByteArray::fromBase64(part.toObject().value("data_b64").toString().toLatin1()); }
    QStringList rcptTos() const
    {
        QStringList out;
        for (const QJsonValue &v : json.value("rcpt_tos").toArray())
            out.append(v.toString());
        return out;
    }
    // The commands of the session, one per line, in the order received.
    QStringList sessionLog() const
    {
        QFile f(json.value("session_log").toString());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};

// The message whose decoded subject contains tag, or a null one.
inline ReceivedMessage findMessage(const QString &tag)
{
    const QDir spool(qEnvironmentVariable("TESSARINE_SMTP_SPOOL"));
    for (const QFileInfo &fi : spool.entryInfoList({"*.json"}, QDir::Files, QDir::Time)) {
        QFile f(fi.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        ReceivedMessage m;
        m.json = QJsonDocument::fromJson(f.readAll()).object();
        if (!m.header("Subject").contains(tag))
            continue;
        QFile raw(fi.path() + "/" + fi.completeBaseName() + ".eml");
        if (raw.open(QIODevice::ReadOnly))
            m.raw = raw.readAll();
        return m;
    }
    return {};
}

// A session log (by server name) that mentions tag; for sessions that
// ended before any message arrived.
inline QStringList sessionLogsOf(const QString &server)
{
    QStringList logs;
    const QDir dir(qEnvironmentVariable("TESSARINE_SMTP_SESSIONS"));
    for (const QFileInfo &fi : dir.entryInfoList({server + "-*.log"}, QDir::Files, QDir::Time)) {
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly))
            logs.append(QString::fromUtf8(f.readAll()));
    }
    return logs;
}

} // namespace tess::test
