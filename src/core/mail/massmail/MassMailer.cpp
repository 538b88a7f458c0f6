/*
 * Sends one mailing through a shared SmtpClient, either to one person (sendOne) or to a list of
 * group members (sendGroup), building a personalised body from MailContent and a PersonName for
 * each message. A Run object marks the mailer as busy and times the whole send. Failures reach the
 * mailer through the client's SendFailed signal, and each one is collected as text in an Outcome.
 * For a group, an optional MailingJournal skips members already sent and notes each result, and
 * every accepted message adds a Marketing row. requestStop and a per-minute rate limit work
 * through a flag and a nested QEventLoop that is checked between messages.
 */
#include "MassMailer.h"

#include "core/data/DataGateway.h"
#include "core/mail/SmtpClient.h"

#include <QDateTime>
#include <QEventLoop>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>

namespace tess {

namespace {

// Greets the person in the chosen salutation mode, then joins that line to the message and
// signature that every recipient shares.
QString bodyFor(const MailContent &content, const PersonName &name, Salutation::Addressee addressee)
{
    const QString line = Salutation::line(content.salut1, content.salutMode,
                                          Salutation::name(content.salutMode, name, addressee), content.salut2);
    return Salutation::body(line, content.message, content.signature);
}

} // namespace

// One send: running (and not stopped) for its lifetime, and timed.
struct MassMailer::Run {
    // Clearing m_stop here means a stop request left over from an earlier send, or made before
    // this one began, never ends this send.
    explicit Run(MassMailer &mailer) : m_mailer(mailer)
    {
        clock.start();
        m_mailer.m_sending = true;
        m_mailer.m_stop = false;
    }
    // The destructor runs on every return path, so isSending() turns false even after an early
    // return.
    ~Run() { m_mailer.m_sending = false; }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;
    double seconds() const { return clock.elapsed() / 1000.0; }

    QElapsedTimer clock;

private:
    MassMailer &m_mailer;
};

MassMailer::MassMailer(SmtpClient &client, QObject *parent) : QObject(parent), m_client(client)
{
    // Turns a multi-line server answer into one line so it fits one line of the failure report,
    // e.g. "550 a\r\n551 b" becomes "550 a; 551 b".
    connect(&m_client, &SmtpClient::SendFailed, this, [this](const QString &explanation) {
        m_lastFailure = explanation.trimmed();
        m_lastFailure.replace(QStringLiteral("\r\n"), QStringLiteral("; "));
    });
}

void MassMailer::setRecordKeeping(DataGateway *gateway, int documentKey, int userKey)
{
    m_gateway = gateway;
    m_documentKey = documentKey;
    m_userKey = userKey;
}

void MassMailer::requestStop()
{
    m_stop = true;
    // Ends a rate-limit wait at once, so the stop does not have to wait out the pause.
    if (m_pause)
        m_pause->quit();
}

QString MassMailer::sendMessage(const QString &address, const QString &displayName, const QString &body,
                                const MailContent &content, Outcome &outcome)
{
    // Cleared so that a reason left over from the previous message is not blamed on this one; the
    // SendFailed handler fills it if the client reports a reason.
    m_lastFailure.clear();
    m_client.setRecipient(address);
    m_client.setRecipientDisplayName(displayName);
    m_client.setSubject(content.subject);
    m_client.setMessage(body);
    if (m_client.Send())
        return {};
    const QString reason = m_lastFailure.isEmpty() ? QStringLiteral("not sent") : m_lastFailure;
    outcome.failures.append(address + QStringLiteral(": ") + reason);
    return reason;
}

MassMailer::Outcome MassMailer::sendOne(const QString &address, const QString &displayName, const PersonName &name,
                                        const MailContent &content)
{
    Outcome outcome;
    // sendOne does not call Connect, consult the journal or write a Marketing row; it only sends
    // and counts.
    const Run run(*this);
    emit messageStarting(1);
    if (sendMessage(address, displayName, bodyFor(content, name, Salutation::Addressee::Single), content, outcome).isEmpty())
        ++outcome.sent;
    outcome.seconds = run.seconds();
    return outcome;
}

MassMailer::Outcome MassMailer::sendGroup(const QVector<MailRecipients::Member> &members, const MailContent &content)
{
    Outcome outcome;
    const Run run(*this);
    QVector<MailRecipients::Member> todo;
    for (const MailRecipients::Member &m : members) {
        // Without a journal every member is sent to; with one, members it reports as sent are left
        // out, so a resumed mailing continues where it stopped.
        if (!m_journal || !m_journal->alreadySent(m))
            todo.append(m);
    }
    // Nothing to do: return without opening a connection.
    if (todo.isEmpty()) {
        outcome.seconds = run.seconds();
        return outcome;
    }
    m_lastFailure.clear();
    if (!m_client.Connect()) {
        const QString reason = m_lastFailure.isEmpty() ? QStringLiteral("The connection failed") : m_lastFailure;
        outcome.failures.append(reason);
        // Nobody got the message: the outbox says so, as the report did.
        if (m_journal)
            for (const MailRecipients::Member &m : std::as_const(todo))
                m_journal->failed(m, reason);
        outcome.seconds = run.seconds();
        return outcome;
    }
    int number = 0;
    for (const MailRecipients::Member &m : std::as_const(todo)) {
        // The stop flag is checked both before and after the rate wait, because a stop can arrive
        // while waitForRate runs the event loop.
        if (m_stop) {
            outcome.stopped = true;
            break;
        }
        // number counts every message started so far, including refused ones, so the pace is set
        // by attempts and not by successes.
        if (number > 0)
            waitForRate(number, run.clock);
        if (m_stop) {
            outcome.stopped = true;
            break;
        }
        emit messageStarting(++number);
        const QString failure =
            sendMessage(m.address, m.name.full(), bodyFor(content, m.name, Salutation::Addressee::Member), content, outcome);
        if (failure.isEmpty()) {
            ++outcome.sent;
            if (m_journal)
                m_journal->sent(m);
            // Only accepted messages get a Marketing row; a save error there does not undo the
            // count of sent messages.
            record(m.personKey, outcome);
        } else if (m_journal) {
            m_journal->failed(m, failure);
        }
    }
    // Reached after a stop as well, so the connection is closed whichever way the loop ends.
    m_client.Disconnect();
    outcome.seconds = run.seconds();
    return outcome;
}

void MassMailer::record(int personKey, Outcome &outcome)
{
    // A row without its document would show the person an empty sending.
    if (!m_gateway || m_documentKey <= 0)
        return;
    Recordset rs;
    // The select opens the Marketing table so that addNew can append a row; if the open fails, its
    // status becomes the record error.
    DataStatus st = m_gateway->openRecordset(rs, QStringLiteral("select * from Marketing where PKey=0"));
    if (st) {
        const QDateTime now = QDateTime::currentDateTime();
        rs.addNew();
        rs.setValue(QStringLiteral("DateSent"), now);
        rs.setValue(QStringLiteral("DocumentKey"), m_documentKey);
        rs.setValue(QStringLiteral("PersonKey"), personKey);
        rs.setValue(QStringLiteral("SendType"), QStringLiteral("Email"));
        rs.setValue(QStringLiteral("TimeRecord"), now);
        rs.setValue(QStringLiteral("UserRecord"), m_userKey);
        st = m_gateway->saveRecordset(rs);
    }
    // st holds either the open's error or the save's error, and the error is added to
    // recordErrors.
    if (!st)
        outcome.recordErrors.append(st.text());
}

void MassMailer::waitForRate(int messagesSent, const QElapsedTimer &clock)
{
    if (m_perMinute <= 0)
        return;
    // The time by which messagesSent messages may have gone out, measured from the start of the
    // run, which includes connecting. Example: 30 per minute and 3 sent gives 3*60000/30 = 6000
    // ms; with 4200 ms elapsed, the wait is 1800 ms.
    const qint64 due = qint64(messagesSent) * 60000 / m_perMinute;
    const qint64 wait = due - clock.elapsed();
    if (wait <= 0)
        return;
    // The local event loop keeps the window responsive during the pause, and m_pause lets
    // requestStop end it early.
    QEventLoop pause;
    m_pause = &pause;
    // The guard clears m_pause when the function returns, so requestStop never calls quit on a
    // loop that no longer exists.
    auto clear = qScopeGuard([this] { m_pause = nullptr; });
    QTimer::singleShot(wait, &pause, &QEventLoop::quit);
    pause.exec();
}

QString MassMailer::summary(int count, double seconds)
{
    // Uses the default locale for the decimal separator, so 2.5 seconds shows as "2,5" in a German
    // locale.
    return QString::number(count) + QStringLiteral(" messages are sent in ") + QLocale().toString(seconds, 'f', 1)
           + QStringLiteral(" seconds.");
}

QString MassMailer::historyLine(const QDateTime &when, int count, const QString &target)
{
    // Uses the C locale so the month abbreviation stays English whatever the user's locale is.
    return QLocale::c().toString(when, QStringLiteral("dd-MMM-yyyy hh:mm")) + u' ' + QString::number(count)
           + QStringLiteral(" messages are sent ") + target;
}

QString MassMailer::failureReport(const QStringList &failures)
{
    if (failures.isEmpty())
        return {};
    return QStringLiteral("You have not sent the mail for the following reasons: \r\n") + failures.join(QStringLiteral("\r\n"));
}

} // namespace tess
