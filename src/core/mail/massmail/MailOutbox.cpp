/*
 * Keeps a group mailing as a JSON file: the Mailing fields and content at the top level and one
 * entries element per recipient with its name parts, state and reason. create builds all entries
 * as Waiting and saves at once; open rebuilds the same structure from the file; sent and failed go
 * through mark, which updates one entry and rewrites the whole file. Entries are matched by person
 * key together with address.
 */
#include "MailOutbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tess {

namespace {

// Waiting, and any value not listed, is written as "waiting".
QString stateName(MailOutbox::State state)
{
    switch (state) {
    case MailOutbox::State::Sent:
        return QStringLiteral("sent");
    case MailOutbox::State::Failed:
        return QStringLiteral("failed");
    default:
        return QStringLiteral("waiting");
    }
}

// A missing or unknown state name reads back as Waiting, so unsent() offers that entry again.
MailOutbox::State stateOf(const QString &name)
{
    if (name == u"sent")
        return MailOutbox::State::Sent;
    if (name == u"failed")
        return MailOutbox::State::Failed;
    return MailOutbox::State::Waiting;
}

} // namespace

QString MailOutbox::pathFor(const QString &folder, int documentKey)
{
    // For example folder "/data" and key 12 give "/data/MailOutbox/document-12.json".
    return QDir(folder).filePath(QStringLiteral("MailOutbox/document-%1.json").arg(documentKey));
}

std::optional<MailOutbox> MailOutbox::create(const QString &path, const Mailing &mailing,
                                             const QVector<MailRecipients::Member> &members, QString *error)
{
    MailOutbox box(path);
    box.m_mailing = mailing;
    for (const MailRecipients::Member &m : members)
        box.m_entries.append({m, State::Waiting, QString()});
    // Nothing is returned unless the first file was written; error then holds the reason.
    if (!box.save(error))
        return std::nullopt;
    return box;
}

std::optional<MailOutbox> MailOutbox::open(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError parsed;
    const QJsonObject root = QJsonDocument::fromJson(f.readAll(), &parsed).object();
    // A file that is not valid JSON, or whose object has no entries key, counts as no outbox; any
    // other missing key reads as 0 or an empty string.
    if (parsed.error != QJsonParseError::NoError || !root.contains(QStringLiteral("entries")))
        return std::nullopt;
    MailOutbox box(path);
    Mailing &m = box.m_mailing;
    m.documentKey = root.value(QStringLiteral("documentKey")).toInt();
    m.target = root.value(QStringLiteral("target")).toString();
    m.fromEmail = root.value(QStringLiteral("fromEmail")).toString();
    m.fromName = root.value(QStringLiteral("fromName")).toString();
    m.attachments = root.value(QStringLiteral("attachments")).toString();
    // A missing or unreadable started value gives an invalid QDateTime.
    m.started = QDateTime::fromString(root.value(QStringLiteral("started")).toString(), Qt::ISODate);
    const QJsonObject c = root.value(QStringLiteral("content")).toObject();
    // The values are positional and follow the same order save writes them in: subject, salut1,
    // salutMode, salut2, message, signature.
    m.content = {c.value(QStringLiteral("subject")).toString(), c.value(QStringLiteral("salut1")).toString(),
                 c.value(QStringLiteral("salutMode")).toInt(),   c.value(QStringLiteral("salut2")).toString(),
                 c.value(QStringLiteral("message")).toString(),  c.value(QStringLiteral("signature")).toString()};
    for (const QJsonValue &v : root.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject e = v.toObject();
        Entry entry;
        entry.member.personKey = e.value(QStringLiteral("personKey")).toInt();
        entry.member.address = e.value(QStringLiteral("address")).toString();
        entry.member.name = {e.value(QStringLiteral("title")).toString(), e.value(QStringLiteral("first")).toString(),
                             e.value(QStringLiteral("middle")).toString(), e.value(QStringLiteral("last")).toString()};
        entry.state = stateOf(e.value(QStringLiteral("state")).toString());
        entry.reason = e.value(QStringLiteral("reason")).toString();
        box.m_entries.append(entry);
    }
    return box;
}

bool MailOutbox::save(QString *error) const
{
    QJsonArray entries;
    for (const Entry &e : m_entries) {
        entries.append(QJsonObject{
            {QStringLiteral("personKey"), e.member.personKey},
            {QStringLiteral("address"), e.member.address},
            {QStringLiteral("title"), e.member.name.title},
            {QStringLiteral("first"), e.member.name.first},
            {QStringLiteral("middle"), e.member.name.middle},
            {QStringLiteral("last"), e.member.name.last},
            {QStringLiteral("state"), stateName(e.state)},
            {QStringLiteral("reason"), e.reason},
        });
    }
    const MailContent &c = m_mailing.content;
    const QJsonObject root{
        {QStringLiteral("documentKey"), m_mailing.documentKey},
        {QStringLiteral("target"), m_mailing.target},
        {QStringLiteral("fromEmail"), m_mailing.fromEmail},
        {QStringLiteral("fromName"), m_mailing.fromName},
        {QStringLiteral("attachments"), m_mailing.attachments},
        {QStringLiteral("started"), m_mailing.started.toString(Qt::ISODate)},
        {QStringLiteral("content"),
         QJsonObject{{QStringLiteral("subject"), c.subject},
                     {QStringLiteral("salut1"), c.salut1},
                     {QStringLiteral("salutMode"), c.salutMode},
                     {QStringLiteral("salut2"), c.salut2},
                     {QStringLiteral("message"), c.message},
                     {QStringLiteral("signature"), c.signature}}},
        {QStringLiteral("entries"), entries},
    };
    // The MailOutbox folder is created on the first save; if that fails, the open below fails and
    // reports it.
    QDir().mkpath(QFileInfo(m_path).path());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an
    // interrupted write leaves the previous outbox in place.
    QSaveFile f(m_path);
    // Addresses and messages are nobody else's business.
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(root).toJson());
    // A failed commit leaves the previous file unchanged and reports why through error.
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

int MailOutbox::count(State state) const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [state](const Entry &e) { return e.state == state; }));
}

QVector<MailRecipients::Member> MailOutbox::unsent() const
{
    QVector<MailRecipients::Member> out;
    for (const Entry &e : m_entries) {
        if (e.state != State::Sent)
            out.append(e.member);
    }
    return out;
}

// True when the file was removed or was already absent; false only when it still exists.
bool MailOutbox::discard() { return QFile::remove(m_path) || !QFile::exists(m_path); }

// Linear search; the first entry with the same person key and address wins, so members with key 0
// but different addresses stay distinct.
int MailOutbox::indexOf(const MailRecipients::Member &member) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const MailRecipients::Member &m = m_entries.at(i).member;
        if (m.personKey == member.personKey && m.address == member.address)
            return i;
    }
    return -1;
}

bool MailOutbox::alreadySent(const MailRecipients::Member &member) const
{
    const int i = indexOf(member);
    return i >= 0 && m_entries.at(i).state == State::Sent;
}

// A member not in the outbox is ignored and nothing is saved.
void MailOutbox::mark(const MailRecipients::Member &member, State state, const QString &reason)
{
    const int i = indexOf(member);
    if (i < 0)
        return;
    m_entries[i].state = state;
    m_entries[i].reason = reason;
    save();
}

// Marking as sent clears any reason left from an earlier failure.
void MailOutbox::sent(const MailRecipients::Member &member) { mark(member, State::Sent, QString()); }

void MailOutbox::failed(const MailRecipients::Member &member, const QString &reason)
{
    mark(member, State::Failed, reason);
}

} // namespace tess
