#pragma once

#include "MassMailer.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

namespace tess {

// A document's group mailing as a file, written before the first message
// and after each one: what the messages say and, per addressee, whether
// the message went out, failed (with the reason) or still waits. A mailing
// that was stopped, lost its connection or ended with the program can be
// finished later without anyone getting it twice; a finished one is
// removed.
class MailOutbox : public MailingJournal
{
public:
    enum class State { Waiting, Sent, Failed };
    struct Entry {
        MailRecipients::Member member;
        State state = State::Waiting;
        QString reason;
    };
    struct Mailing {
        int documentKey = 0;
        QString target; // as in the history line
        MailContent content;
        QString fromEmail;
        QString fromName;
        QString attachments;
        QDateTime started;
    };

    // Where the outbox of a document lives inside a folder.
    static QString pathFor(const QString &folder, int documentKey);
    // A new outbox with every member waiting, written at once; nullopt when
    // it cannot be written (`error` says why).
    static std::optional<MailOutbox> create(const QString &path, const Mailing &mailing,
                                            const QVector<MailRecipients::Member> &members, QString *error = nullptr);
    // The outbox kept in `path`; nullopt when there is none or it cannot be read.
    static std::optional<MailOutbox> open(const QString &path);

    const Mailing &mailing() const { return m_mailing; }
    const QVector<Entry> &entries() const { return m_entries; }
    int count(State state) const;
    // Who has not got the message yet (waiting or failed), in order.
    QVector<MailRecipients::Member> unsent() const;
    bool finished() const { return count(State::Sent) == m_entries.size(); }
    // Removes the file.
    bool discard();

    // MailingJournal
    bool alreadySent(const MailRecipients::Member &member) const override;
    void sent(const MailRecipients::Member &member) override;
    void failed(const MailRecipients::Member &member, const QString &reason) override;

private:
    explicit MailOutbox(QString path) : m_path(std::move(path)) {}
    int indexOf(const MailRecipients::Member &member) const;
    void mark(const MailRecipients::Member &member, State state, const QString &reason);
    bool save(QString *error = nullptr) const;

    QString m_path;
    Mailing m_mailing;
    QVector<Entry> m_entries;
};

} // namespace tess
