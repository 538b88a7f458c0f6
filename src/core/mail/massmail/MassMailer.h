#pragma once

#include "MailRecipients.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

class QEventLoop;

namespace tess {

class DataGateway;
class SmtpClient;

// What every message of a mailing says; the salutation is made per person.
struct MailContent {
    QString subject;
    QString salut1;
    int salutMode = 0;
    QString salut2;
    QString message;
    QString signature;
};

// Where a mailing notes, per addressee, what became of the message, so
// that an interrupted mailing can be finished later.
class MailingJournal
{
public:
    virtual ~MailingJournal() = default;
    virtual bool alreadySent(const MailRecipients::Member &member) const = 0;
    virtual void sent(const MailRecipients::Member &member) = 0;
    virtual void failed(const MailRecipients::Member &member, const QString &reason) = 0;
};

// Hands the messages of one mailing to a configured SMTP client, one per
// addressee, and keeps count: a message the client refused is neither
// counted nor recorded, its reason is collected for one report at the end.
// Each group member who got a message is recorded in Marketing (the
// document, the person, "Email", when, by whom). A stop request ends the
// walk after the message being sent. The client's waits run the event
// loop, so a window stays responsive meanwhile.
class MassMailer : public QObject
{
    Q_OBJECT
public:
    struct Outcome {
        int sent = 0;
        QStringList failures;     // "address: reason", or the reason alone
        QStringList recordErrors; // Marketing rows that could not be saved
        bool stopped = false;
        double seconds = 0;
    };

    explicit MassMailer(SmtpClient &client, QObject *parent = nullptr);

    // Marketing rows go through this gateway (none without one, nor
    // without a stored document).
    void setRecordKeeping(DataGateway *gateway, int documentKey, int userKey);
    // Servers cap the messages per minute; 0 sends without pause.
    void setMessagesPerMinute(int count) { m_perMinute = std::max(0, count); }
    // Notes each member's outcome; members it knows as sent are passed
    // over (a resumed mailing). Not owned; none by default.
    void setJournal(MailingJournal *journal) { m_journal = journal; }

    Outcome sendOne(const QString &address, const QString &displayName, const PersonName &name, const MailContent &content);
    Outcome sendGroup(const QVector<MailRecipients::Member> &members, const MailContent &content);

    bool isSending() const { return m_sending; }
    void requestStop();

    // "N messages are sent in S seconds."
    static QString summary(int count, double seconds);
    // "dd-MMM-yyyy hh:mm N messages are sent <target>"
    static QString historyLine(const QDateTime &when, int count, const QString &target);
    // The failures in one text, or "" when there were none.
    static QString failureReport(const QStringList &failures);

signals:
    // Before each message; the first is 1.
    void messageStarting(int number);

private:
    struct Run;

    // The reason of a failure, or "" when the message was accepted.
    QString sendMessage(const QString &address, const QString &displayName, const QString &body,
                        const MailContent &content, Outcome &outcome);
    void record(int personKey, Outcome &outcome);
    void waitForRate(int messagesSent, const QElapsedTimer &clock);

    SmtpClient &m_client;
    DataGateway *m_gateway = nullptr;
    int m_documentKey = 0;
    int m_userKey = 0;
    int m_perMinute = 0;
    MailingJournal *m_journal = nullptr;
    bool m_sending = false;
    bool m_stop = false;
    QEventLoop *m_pause = nullptr;
    QString m_lastFailure;
};

} // namespace tess
