/*
 * Implements the SMTP client declared in SmtpClient.h, turning a set of properties into one
 * delivered message. Setters clean and check each value, record a problem in m_errors instead of
 * failing, and may write the value to SendMailSettings. Send() or Connect() first reports any
 * recorded error through report(). Otherwise connectSession() opens the connection (POP3 login
 * first if asked), greetAndLogin() runs EHLO or HELO, STARTTLS and AUTH LOGIN, and Send() sends
 * the envelope, hands the composed MailMessage to MessageWriter and streams attachments. m_busy
 * blocks a second Send or Connect while one waits for the server, and bytesSent from
 * MailConnection drives Progress.
 */
#include "SmtpClient.h"

#include "ContentTypes.h"
#include "MailAddress.h"
#include "MailConnection.h"
#include "MailEncoding.h"
#include "MessageBody.h"
#include "MessageWriter.h"
#include "SendMailSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QHostInfo>
#include <QScopeGuard>
#include <QTimer>

#include <cmath>

namespace tess {

namespace {
// Each text is both the recorded error and the key removeError uses to withdraw it, so a setter
// that fixes its value clears only its own message.
const QString ErrSmtpHost = QStringLiteral("Incorrect SMTP Host Name");
const QString ErrPop3Host = QStringLiteral("Incorrect  POP3 Host Name");
const QString ErrPort = QStringLiteral("Incorrect Remote Port");
const QString ErrFrom = QStringLiteral("Incorrect Sender E-mail Address");
const QString ErrTo = QStringLiteral("Incorrect Recipient E-mail Address");
const QString ErrCc = QStringLiteral("Incorrect Cc: Recipient E-mail Address");
const QString ErrBcc = QStringLiteral("Incorrect Bcc: Recipient E-mail Address");
const QString ErrAttachment = QStringLiteral("The file you tried to attach does not exist");
const QString ErrHtmlNeedsMime = QStringLiteral("Sending HTML requires MIME encoding");
const QString ErrNoRecipient = QStringLiteral("No Recipient E-mail Address Specified");
const QString ErrTooMany = QStringLiteral("Too many recipients");
const QString ErrTimeout = QStringLiteral("Timeout occurred: The SMTP Host did not respond to the request");
const QString ErrPop3Timeout = QStringLiteral("Timeout occurred: The POP3 Host did not respond to the request");
const QString ErrSocket = QStringLiteral("Socket not Open");
const QString ErrLoginRefused = QStringLiteral("The SMTP Host refused the login");
const QString ErrTlsMissing = QStringLiteral("The SMTP Host does not offer TLS");

// Most bytes queued on the connection before sendAttachment waits, so a large file never sits
// whole in the send buffer.
constexpr qint64 SendQueueLimit = 256 * 1024;

// The inverse of tlsModeFromName; the names written here are exactly those it matches, so a stored
// mode loads back unchanged.
QString tlsModeName(SmtpClient::TlsMode mode)
{
    switch (mode) {
    case SmtpClient::TlsMode::None:
        return QStringLiteral("none");
    case SmtpClient::TlsMode::Implicit:
        return QStringLiteral("implicit");
    case SmtpClient::TlsMode::StartTls:
        break;
    }
    return QStringLiteral("starttls");
}

// Any name other than "none" or "implicit", including an empty one, gives StartTls.
SmtpClient::TlsMode tlsModeFromName(const QString &name)
{
    if (name.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return SmtpClient::TlsMode::None;
    if (name.compare(QLatin1String("implicit"), Qt::CaseInsensitive) == 0)
        return SmtpClient::TlsMode::Implicit;
    return SmtpClient::TlsMode::StartTls;
}

// An address as it goes into MAIL FROM and RCPT TO: nothing that could end
// the angle brackets or the command line.
QByteArray envelopeAddress(const QString &address)
{
    QString a = MailAddress::cleaned(address);
    a.remove(u'<').remove(u'>');
    return a.toUtf8();
}

// Takes whichever separator comes last, "/" or "\", so "C:\dir/a.txt" and "C:/dir\a.txt" both give
// "a.txt"; with no separator the index is -1 and the whole path is returned.
QString fileNameOf(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

} // namespace

// Uses the program's own settings file and delegates all setup to the other constructor.
SmtpClient::SmtpClient(QObject *parent) : SmtpClient(SendMailSettings(), parent) {}

SmtpClient::SmtpClient(SendMailSettings settings, QObject *parent)
    : QObject(parent),
      m_settings(new SendMailSettings(std::move(settings))),
      m_connection(new MailConnection(this))
{
    // Connected before any traffic; countSent ignores the counts until Send sets m_counting.
    connect(m_connection, &MailConnection::bytesSent, this, &SmtpClient::countSent);
    loadSettings();
}

SmtpClient::~SmtpClient()
{
    // Skipped while a Send or Connect is still waiting in its nested event loop, so QUIT is never
    // written into the middle of another exchange. m_connection has this object as parent and is
    // deleted by Qt; only m_settings is owned by hand.
    if (m_connection->isOpen() && !m_busy)
        Disconnect();
    delete m_settings;
}

// ---- settings ---------------------------------------------------------

void SmtpClient::loadSettings()
{
    // Nothing else is read unless this flag is set, so a fresh settings file leaves every member
    // at its default.
    m_persistent = m_settings->flag(QStringLiteral("PersistentSettings"), false);
    if (!m_persistent)
        return;
    const SendMailSettings &s = *m_settings;
    m_from = MailAddress::cleaned(s.text(QStringLiteral("From")));
    m_fromDisplayName = s.text(QStringLiteral("FromDisplayName"));
    m_pop3Host = MailAddress::cleaned(s.text(QStringLiteral("Pop3Host")));
    m_smtpHost = MailAddress::cleaned(s.text(QStringLiteral("RemoteHost")));
    // Out-of-range stored ports, time-outs and retry counts are ignored, leaving the member
    // defaults (25, 110, 40 s, 4 tries).
    const int port = s.number(QStringLiteral("RemotePort"), 25);
    if (port >= 1 && port <= 65535)
        m_smtpPort = port;
    const int pop3Port = s.number(QStringLiteral("Pop3Port"), 110);
    if (pop3Port >= 1 && pop3Port <= 65535)
        m_pop3Port = pop3Port;
    m_hostValidation = s.number(QStringLiteral("SMTPHostValidation"), 3);
    m_emailValidation = s.number(QStringLiteral("EmailValidation"), 1);
    const int connectTimeout = s.number(QStringLiteral("ConnectTimeout"), 40);
    if (connectTimeout >= 1 && connectTimeout <= 120)
        m_connectTimeout = connectTimeout;
    // Time-outs and the recipient limit are stored as absolute values, so -30 loads as 30.
    m_messageTimeout = std::abs(s.number(QStringLiteral("MessageTimeout"), 60));
    const int retry = s.number(QStringLiteral("ConnectRetry"), 4);
    if (retry >= 1 && retry <= 20)
        m_connectRetry = retry;
    // Only 1 selects the other encoding; any other stored number means 0.
    m_encodeType = s.number(QStringLiteral("EncodeType"), 0) == 1 ? 1 : 0;
    m_userName = s.text(QStringLiteral("Username"));
    m_useAuthentication = s.flag(QStringLiteral("UseAuthentication"), false);
    m_usePopAuthentication = s.flag(QStringLiteral("UsePopAuthentication"), false);
    // A stored 0 would reject every message as having too many recipients, so it falls back to
    // 100.
    m_maxRecipients = std::abs(s.number(QStringLiteral("MaxRecipients"), 100));
    if (m_maxRecipients <= 0)
        m_maxRecipients = 100;
    m_tlsMode = tlsModeFromName(s.text(QStringLiteral("TlsMode"), QStringLiteral("starttls")));
    m_caFile = s.text(QStringLiteral("CAFile"));
    if (!m_caFile.isEmpty())
        m_connection->setCaFile(m_caFile);
}

void SmtpClient::persist(const QString &key, const QString &value)
{
    // A line break in a value would start a line of its own in the file.
    if (m_persistent && m_settingsWritable)
        m_settings->setText(key, MailAddress::cleaned(value));
}

void SmtpClient::persistNumber(const QString &key, int value)
{
    persist(key, QString::number(value));
}

void SmtpClient::persistFlag(const QString &key, bool value)
{
    // "-1" and "0" are the flag spelling the settings section uses.
    persist(key, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

// ---- errors -------------------------------------------------------------

void SmtpClient::addError(const QString &text)
{
    // Empty texts are ignored and duplicates kept once, so repeated failures of one setter produce
    // one line in SendFailed.
    if (!text.isEmpty() && !m_errors.contains(text))
        m_errors.append(text);
}

void SmtpClient::removeError(const QString &text)
{
    // Removes every copy, though addError never stores more than one.
    m_errors.removeAll(text);
}

bool SmtpClient::report()
{
    // Joins all pending errors, each ending in CRLF, into the single explanation SendFailed
    // carries.
    QString explanation;
    for (const QString &e : std::as_const(m_errors))
        explanation += e + QStringLiteral("\r\n");
    m_errors.clear();
    // Clearing the errors and the session, and aborting the connection, means the next Send starts
    // a fresh connection with no stale errors; returning false lets callers write "return
    // report();".
    m_sessionReady = false;
    m_counting = false;
    m_connection->abort();
    emit SendFailed(explanation);
    return false;
}

// ---- properties -----------------------------------------------------------

QStringList SmtpClient::splitList(const QString &list) const
{
    QStringList out;
    // With an empty delimiter the whole string is one address; entries left empty by cleaning are
    // dropped, so positions here need not match splitNames.
    const QStringList parts = m_delimiter.isEmpty() ? QStringList{list} : list.split(m_delimiter);
    for (const QString &p : parts) {
        const QString c = MailAddress::cleaned(p);
        if (!c.isEmpty())
            out.append(c);
    }
    return out;
}

void SmtpClient::setAddressList(QStringList &target, const QString &list, const QString &errorText)
{
    removeError(errorText);
    target = splitList(list);
    // Addresses are checked only in validation mode 1; in every other mode the list is taken as
    // given.
    if (m_emailValidation != 1)
        return;
    for (const QString &a : std::as_const(target)) {
        // The first bad address records one error for the whole list and stops checking; the list
        // itself is still stored.
        if (!MailAddress::isValidEmailAddress(a)) {
            addError(errorText);
            return;
        }
    }
}

bool SmtpClient::hostAcceptable(const QString &host) const
{
    // An empty host is accepted; connectSession later replaces an empty SMTP host with the result
    // of an MX query.
    if (host.isEmpty())
        return true;
    // Mode 0 accepts anything, 1 checks the name's form, and every other value, including the
    // default 3, does a blocking name lookup through GetIPAddress.
    switch (m_hostValidation) {
    case 0:
        return true;
    case 1:
        return MailAddress::isValidDomain(host);
    default:
        // An echo request needs privileges a desktop program does not
        // have; that the name resolves is the check that remains.
        return !GetIPAddress(host).isEmpty();
    }
}

void SmtpClient::setSMTPHost(const QString &host)
{
    QString h = host;
    // NUL characters are removed before cleaning so they cannot slip into the name sent to the
    // resolver or the settings file.
    h.remove(QChar(0));
    h = MailAddress::cleaned(h);
    removeError(ErrSmtpHost);
    // A rejected host leaves the previous one in place and only records ErrSmtpHost.
    if (!hostAcceptable(h)) {
        addError(ErrSmtpHost);
        return;
    }
    m_smtpHost = h;
    // A new host forces connectSession to reconnect instead of reusing an open session.
    m_sessionReady = false;
    persist(QStringLiteral("RemoteHost"), h);
}

void SmtpClient::setSMTPPort(int port)
{
    removeError(ErrPort);
    // Both port setters share ErrPort, so a valid POP3 port also withdraws an error left by a bad
    // SMTP port.
    if (port < 1 || port > 65535) {
        addError(ErrPort);
        return;
    }
    m_smtpPort = port;
    persistNumber(QStringLiteral("RemotePort"), port);
}

void SmtpClient::setPOP3Host(const QString &host)
{
    QString h = host;
    h.remove(QChar(0));
    h = MailAddress::cleaned(h);
    removeError(ErrPop3Host);
    if (!hostAcceptable(h)) {
        addError(ErrPop3Host);
        return;
    }
    m_pop3Host = h;
    persist(QStringLiteral("Pop3Host"), h);
}

void SmtpClient::setPOP3Port(int port)
{
    removeError(ErrPort);
    if (port < 1 || port > 65535) {
        addError(ErrPort);
        return;
    }
    m_pop3Port = port;
    persistNumber(QStringLiteral("Pop3Port"), port);
}

void SmtpClient::setFrom(const QString &address)
{
    m_from = MailAddress::cleaned(address);
    removeError(ErrFrom);
    // An empty sender is not flagged here; Send reports ErrFrom for it.
    if (m_emailValidation == 1 && !m_from.isEmpty() && !MailAddress::isValidEmailAddress(m_from))
        addError(ErrFrom);
    persist(QStringLiteral("From"), m_from);
}

void SmtpClient::setFromDisplayName(const QString &name)
{
    m_fromDisplayName = name;
    // The display name is kept as given in memory, but its stored form first goes through
    // headerSafe.
    persist(QStringLiteral("FromDisplayName"), MailEncoding::headerSafe(name));
}

void SmtpClient::setRecipient(const QString &list) { setAddressList(m_to, list, ErrTo); }
QStringList SmtpClient::splitNames(const QString &list) const
{
    // Positions count: an empty name still stands for its recipient.
    QStringList names = m_delimiter.isEmpty() ? QStringList{list} : list.split(m_delimiter);
    for (QString &n : names)
        n = MailAddress::cleaned(n);
    return names;
}

void SmtpClient::setRecipientDisplayName(const QString &list) { m_toNames = splitNames(list); }
void SmtpClient::setCcRecipient(const QString &list) { setAddressList(m_cc, list, ErrCc); }
void SmtpClient::setCcDisplayName(const QString &list) { m_ccNames = splitNames(list); }
void SmtpClient::setBccRecipient(const QString &list) { setAddressList(m_bcc, list, ErrBcc); }

void SmtpClient::setReplyToAddress(const QString &address)
{
    m_replyTo = MailAddress::cleaned(address);
}

void SmtpClient::setMessage(const QString &text)
{
    m_body = MessageBody::prepare(text);
}

QString SmtpClient::Attachment() const
{
    QStringList paths;
    for (const MailAttachment &a : m_attachments)
        paths.append(a.path);
    // Joins the paths with the current delimiter, so the getter mirrors what setAttachment was
    // given, minus empty entries and surrounding spaces.
    return paths.join(m_delimiter);
}

void SmtpClient::setAttachment(const QString &list)
{
    removeError(ErrAttachment);
    m_attachments.clear();
    const QStringList parts = m_delimiter.isEmpty() ? QStringList{list} : list.split(m_delimiter);
    for (const QString &raw : parts) {
        const QString path = raw.trimmed();
        if (path.isEmpty())
            continue;
        // A missing file records ErrAttachment but is still listed; Send or Connect then fails on
        // the pending error before anything is sent.
        if (!QFileInfo(path).isFile())
            addError(ErrAttachment);
        // The third member starts false; composedMessage may later mark the copy it builds as
        // embedded.
        m_attachments.append({path, fileNameOf(path), false});
    }
}

void SmtpClient::setContentBase(const QString &base)
{
    m_contentBase = MessageBody::normalizeContentBase(base);
}

void SmtpClient::setEncodeType(int type)
{
    m_encodeType = type == 1 ? 1 : 0;
    persistNumber(QStringLiteral("EncodeType"), m_encodeType);
}

void SmtpClient::setPriority(int priority)
{
    // Any other value is ignored and the previous priority, 3 by default, stays.
    if (priority == 1 || priority == 3 || priority == 5)
        m_priority = priority;
}

void SmtpClient::setUseAuthentication(bool on)
{
    m_useAuthentication = on;
    persistFlag(QStringLiteral("UseAuthentication"), on);
}

void SmtpClient::setUsePopAuthentication(bool on)
{
    m_usePopAuthentication = on;
    persistFlag(QStringLiteral("UsePopAuthentication"), on);
}

void SmtpClient::setUserName(const QString &name)
{
    m_userName = MailAddress::cleaned(name);
    persist(QStringLiteral("Username"), m_userName);
}

void SmtpClient::setConnectTimeout(int seconds)
{
    // Values outside 1..120 leave the current time-out unchanged.
    if (seconds >= 1 && seconds <= 120)
        m_connectTimeout = seconds;
    persistNumber(QStringLiteral("ConnectTimeout"), seconds);
}

void SmtpClient::setMessageTimeout(int seconds)
{
    // Stored as an absolute value, as loadSettings does.
    m_messageTimeout = std::abs(seconds);
    persistNumber(QStringLiteral("MessageTimeout"), m_messageTimeout);
}

void SmtpClient::setConnectRetry(int count)
{
    // Values outside 1..20 leave the current retry count unchanged.
    if (count >= 1 && count <= 20)
        m_connectRetry = count;
    persistNumber(QStringLiteral("ConnectRetry"), count);
}

void SmtpClient::setMaxRecipients(int count)
{
    // Zero is accepted here, unlike in loadSettings; Send then counts any message with a recipient
    // as having too many.
    m_maxRecipients = std::abs(count);
    persistNumber(QStringLiteral("MaxRecipients"), m_maxRecipients);
}

void SmtpClient::setEmailAddressValidation(int mode)
{
    m_emailValidation = mode;
    persistNumber(QStringLiteral("EmailValidation"), mode);
}

void SmtpClient::setSMTPHostValidation(int mode)
{
    m_hostValidation = mode;
    persistNumber(QStringLiteral("SMTPHostValidation"), mode);
    // Re-runs the host check under the new mode; a host that now fails keeps its value but records
    // ErrSmtpHost.
    setSMTPHost(m_smtpHost);
}

void SmtpClient::setPersistentSettings(bool on)
{
    m_persistent = on;
    // Written directly instead of through persist, which skips writing while m_persistent is off,
    // so turning persistence off is recorded too.
    if (m_settingsWritable)
        m_settings->setFlag(QStringLiteral("PersistentSettings"), on);
}

void SmtpClient::setDelimiter(const QString &delimiter)
{
    m_delimiter = delimiter;
}

void SmtpClient::setTls(TlsMode mode)
{
    m_tlsMode = mode;
    // The TLS mode only takes effect at greeting time, so the next send must reconnect.
    m_sessionReady = false;
    persist(QStringLiteral("TlsMode"), tlsModeName(mode));
}

void SmtpClient::setCAFile(const QString &path)
{
    m_caFile = path;
    // The path is stored and persisted even when no certificate could be read from it, and that
    // failure is recorded as a pending error.
    if (!path.isEmpty() && !m_connection->setCaFile(path))
        addError(QStringLiteral("No certificate could be read from ") + path);
    persist(QStringLiteral("CAFile"), path);
}

// ---- helpers ----------------------------------------------------------------

QString SmtpClient::MXQuery(const QString &domain)
{
    emit Status(domain.isEmpty() ? QStringLiteral("Performing MX Query") : QStringLiteral("Performing MX Query, Domain: ") + domain);
    const QString host = m_mx.MXQuery(domain);
    // MX lookup errors only appear as a Status message; the caller sees an empty host.
    if (!m_mx.lastError().isEmpty())
        emit Status(m_mx.lastError());
    return host;
}

QString SmtpClient::GetIPAddress(const QString &host)
{
    QHostAddress direct;
    // A literal IPv4 or IPv6 address is returned in normalised form without a lookup.
    if (direct.setAddress(host))
        return direct.toString();
    // Blocking lookup; an empty name looks up this machine. An IPv4 address is preferred, then the
    // first address of any kind, else an empty string.
    const QHostInfo info = QHostInfo::fromName(host.isEmpty() ? QHostInfo::localHostName() : host);
    for (const QHostAddress &a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    }
    return info.addresses().isEmpty() ? QString() : info.addresses().first().toString();
}

QString SmtpClient::GetIPHost()
{
    return QHostInfo::localHostName();
}

bool SmtpClient::IsValidEmailAddress(const QString &address) const
{
    return MailAddress::isValidEmailAddress(address);
}

QString SmtpClient::GetContentType(const QString &file, const QString &defaultType)
{
    return ContentTypes::forFile(file, defaultType);
}

QString SmtpClient::DecodeBase64String(const QString &text)
{
    // Bytes are taken and returned as Latin-1, so UTF-8 text inside the base64 comes back as one
    // character per byte.
    return QString::fromLatin1(QByteArray::fromBase64(text.toLatin1()));
}

MailMessage SmtpClient::composedMessage() const
{
    MailMessage m;
    m.from = m_from;
    m.fromDisplayName = m_fromDisplayName;
    m.to = m_to;
    m.toNames = m_toNames;
    m.cc = m_cc;
    m.ccNames = m_ccNames;
    m.bcc = m_bcc;
    m.replyTo = m_replyTo;
    m.subject = m_subject;
    m.body = m_body;
    m.asHtml = m_asHtml;
    m.contentBase = m_contentBase;
    m.encodeType = m_encodeType;
    m.priority = m_priority;
    m.receipt = m_receipt;
    m.attachments = m_attachments;
    // Embedded files are marked only for an HTML body in MIME form with attachments; the marking
    // changes the copy, never m_body or m_attachments.
    if (m.asHtml && m.isMime() && !m.attachments.isEmpty())
        MessageBody::markEmbeddedFiles(m.body, m.attachments);
    return m;
}

qint64 SmtpClient::sizeEstimate(const MailMessage &m) const
{
    // Builds a byte estimate from string lengths and file sizes; only the ratio sent/estimate
    // matters, for Progress. The sender's length is counted twice, once for the envelope and once
    // for the header.
    double size = m.from.size();
    size += m_useAuthentication ? m.from.size() + 118 + (m_userName.size() + m_password.size()) * 4.0 / 3.0 : 93;
    auto addresses = [&](const QStringList &list, const QStringList &names, bool written) {
        for (int i = 0; i < list.size(); ++i) {
            // Written lists count each address twice, the first one 6 bytes less: two 5-character
            // addresses in To give 2*5+21-6 = 25 plus 2*5+21 = 31, so 56, and a non-empty display
            // name adds its length plus 11.
            size += (written ? 2 : 1) * list.at(i).size() + 21 - (i == 0 ? 6 : 0);
            if (written && i < names.size() && !names.at(i).isEmpty())
                size += names.at(i).size() + 11;
        }
    };
    addresses(m.to, m.toNames, true);
    addresses(m.cc, m.ccNames, true);
    addresses(m.bcc, {}, false);
    if (!m.fromDisplayName.isEmpty())
        size += m.fromDisplayName.size() + 3;
    size += m.from.size();
    if (!m.replyTo.isEmpty())
        size += m.replyTo.size() + 14;
    size += m.subject.size() + m.body.size();
    qint64 total = 0;
    qint64 names = 0;
    for (const MailAttachment &a : m.attachments) {
        total += QFileInfo(a.path).size();
        names += a.name.size();
    }
    if (m.isMime()) {
        size += m.asHtml && !m.contentBase.isEmpty() ? m.contentBase.size() + 82 : 64;
        if (m.receipt)
            size += m.fromDisplayName.size() + m.from.size() + 36;
        if (!m.attachments.isEmpty())
            size += total * 4.0 / 3.0 + 2.0 * total / 57 + 2 * names + 182 * m.attachments.size() + 332;
    } else if (!m.attachments.isEmpty()) {
        size += total * 4.0 / 3.0 + 3.0 * total / 45 + names + 20 * m.attachments.size();
    }
    // Never below 1, so countSent can divide by m_estimate.
    return std::max<qint64>(1, qint64(size));
}

void SmtpClient::countSent(qint64 bytes)
{
    if (!m_counting)
        return;
    m_sentTotal += bytes;
    // Rounded and capped at 100, since the estimate may undershoot: 500 bytes sent of an estimate
    // of 2000 gives 25.
    const int percent = int(std::min<qint64>(100, std::llround(m_sentTotal * 100.0 / m_estimate)));
    // Progress is emitted only when the percentage changes, not for every write.
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        emit Progress(percent);
    }
}

// ---- the conversation ------------------------------------------------------

bool SmtpClient::expect(const QByteArray &command, int timeoutSeconds, int wantedCode)
{
    // An empty command only reads, which is how the server greeting is awaited.
    if (!command.isEmpty())
        m_connection->sendLine(command);
    const std::optional<MailReply> reply = m_connection->readReply(timeoutSeconds * 1000);
    if (!reply) {
        // An aborted connection returns quietly: whatever aborted it has already dealt with the
        // failure.
        if (m_connection->aborted())
            return false;
        addError(m_connection->timedOut() ? ErrTimeout : m_connection->errorString());
        return report();
    }
    // wantedCode 0 accepts any positive reply; DATA and STARTTLS pass 354 and 220 because those
    // intermediate codes are what they need.
    const bool ok = wantedCode ? reply->code == wantedCode : reply->positive();
    if (!ok) {
        addError(reply->text());
        return report();
    }
    // Any 250 reply replaces the capability list, so the EHLO sent after STARTTLS refreshes what
    // the AUTH LOGIN check reads.
    if (reply->code == 250)
        m_capabilities = reply->lines;
    return true;
}

bool SmtpClient::openWithRetry(const QString &host, quint16 port, bool implicitTls)
{
    // Up to m_connectRetry tries of m_connectTimeout seconds each: with the defaults four
    // time-outs take up to 160 s.
    for (int attempt = 1; attempt <= m_connectRetry; ++attempt) {
        if (m_connection->open(host, port, implicitTls, m_connectTimeout * 1000))
            return true;
        if (m_connection->aborted())
            return false;
        // A refused connection fails at once; give the server a moment.
        if (attempt < m_connectRetry && !m_connection->timedOut()) {
            QEventLoop pause;
            QTimer::singleShot(500, &pause, &QEventLoop::quit);
            // A local event loop keeps the program responsive during the half-second pause.
            pause.exec();
        }
    }
    return false;
}

bool SmtpClient::popBeforeSmtp()
{
    emit Status(QStringLiteral("Connecting to POP3 Server (") + m_pop3Host + QStringLiteral(")..."));
    if (m_pop3Host.isEmpty()) {
        addError(ErrPop3Host);
        return report();
    }
    m_connection->setProtocol(MailConnection::Protocol::Pop3);
    // Every return below restores the SMTP protocol, so a failed POP3 login cannot leave the
    // connection in POP3 mode.
    auto restoreProtocol = qScopeGuard([this] { m_connection->setProtocol(MailConnection::Protocol::Smtp); });
    if (!openWithRetry(m_pop3Host, quint16(m_pop3Port), false)) {
        addError(ErrPop3Timeout);
        addError(m_connection->errorString());
        return report();
    }
    // The replies are read in this order; the first, empty command only waits for the greeting,
    // and any non-positive reply ends the login with its text.
    const QList<QByteArray> commands = {
        QByteArray(), // the greeting
        "USER " + m_userName.toUtf8(),
        "PASS " + m_password.toUtf8(),
        "QUIT",
    };
    for (const QByteArray &command : commands) {
        if (!command.isEmpty())
            m_connection->sendLine(command);
        const std::optional<MailReply> reply = m_connection->readReply(m_connectTimeout * 1000);
        if (!reply) {
            if (!m_connection->aborted())
                addError(m_connection->timedOut() ? ErrPop3Timeout : m_connection->errorString());
            return report();
        }
        if (!reply->positive()) {
            addError(reply->text());
            return report();
        }
    }
    // Closed before the SMTP connection is opened on the same MailConnection.
    m_connection->close();
    emit Status(QStringLiteral("POP3 Authentication Successful..."));
    return true;
}

bool SmtpClient::connectSession()
{
    // A session opened by Connect or an earlier Send is reused as long as the socket is still
    // open.
    if (m_sessionReady && m_connection->isOpen())
        return true;
    m_sessionReady = false;
    // A previous abort is forgotten and any half-open socket closed before the new attempt.
    m_connection->clearAborted();
    m_connection->close();
    if (m_smtpHost.isEmpty())
        m_smtpHost = MXQuery(QString());
    if (m_smtpHost.isEmpty()) {
        addError(ErrSmtpHost);
        return report();
    }
    // popBeforeSmtp has already reported any failure, so only false is passed on.
    if (m_usePopAuthentication && !popBeforeSmtp())
        return false;

    emit Status(QStringLiteral("Connecting to SMTP Server (") + m_smtpHost + QStringLiteral(")..."));
    if (!openWithRetry(m_smtpHost, quint16(m_smtpPort), m_tlsMode == TlsMode::Implicit)) {
        if (m_connection->aborted())
            return false;
        // A refused connection is not a time-out: say what happened.
        if (m_connection->timedOut())
            addError(ErrTimeout);
        else
            addError(QStringLiteral("The SMTP server %1:%2 does not answer: %3")
                         .arg(m_smtpHost)
                         .arg(m_smtpPort)
                         .arg(m_connection->errorString()));
        return report();
    }
    const std::optional<MailReply> greeting = m_connection->readReply(m_connectTimeout * 1000);
    // A missing greeting or any code other than 220 ends the attempt.
    if (!greeting || greeting->code != 220) {
        if (m_connection->aborted())
            return false;
        addError(!greeting && !m_connection->timedOut() ? m_connection->errorString() : ErrTimeout);
        if (greeting)
            addError(greeting->text());
        return report();
    }
    return greetAndLogin();
}

bool SmtpClient::greetAndLogin()
{
    emit Status(QStringLiteral("Initializing Communications..."));
    QString domain = m_from.mid(m_from.indexOf(u'@') + 1);
    if (!m_from.contains(u'@') || domain.isEmpty())
        domain = GetIPHost();
    // EHLO is only needed for authentication or TLS; plain sessions use HELO.
    const bool extended = m_useAuthentication || m_tlsMode != TlsMode::None;
    m_capabilities.clear();
    if (extended) {
        m_connection->sendLine("EHLO " + domain.toUtf8());
        const std::optional<MailReply> reply = m_connection->readReply(m_connectTimeout * 1000);
        // A 5xx answer to EHLO without a login falls back to HELO, so the session then has no
        // capabilities and no STARTTLS; with a login the refusal is an error.
        const bool refused = reply && reply->code >= 500;
        if (refused && !m_useAuthentication) {
            // An old server without extensions: carry on without TLS.
            if (!expect("HELO " + domain.toUtf8(), m_connectTimeout))
                return false;
        } else if (!reply || !reply->positive()) {
            if (m_connection->aborted())
                return false;
            addError(reply ? reply->text() : m_connection->timedOut() ? ErrTimeout : m_connection->errorString());
            return report();
        } else {
            m_capabilities = reply->lines;
        }
    } else if (!expect("HELO " + domain.toUtf8(), m_connectTimeout)) {
        return false;
    }

    auto offers = [this](const QString &word) {
        for (const QString &line : std::as_const(m_capabilities)) {
            // Each line is compared from its fifth character up to the first space,
            // case-insensitively, so only the keyword must match, not any parameters after it.
            if (line.mid(4).split(u' ').first().compare(word, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    // Implicit TLS is already encrypted and None never upgrades; StartTls upgrades only when
    // offered, and otherwise continues and relies on the login check below.
    if (m_tlsMode == TlsMode::StartTls && !m_connection->isEncrypted() && offers(QStringLiteral("STARTTLS"))) {
        if (!expect("STARTTLS", m_connectTimeout, 220))
            return false;
        if (!m_connection->startTls(m_connectTimeout * 1000)) {
            addError(m_connection->errorString());
            return report();
        }
        // The capabilities from before the upgrade are replaced by this EHLO's reply.
        if (!expect("EHLO " + domain.toUtf8(), m_connectTimeout))
            return false;
    }

    if (m_useAuthentication) {
        bool offersLogin = false;
        for (const QString &line : std::as_const(m_capabilities)) {
            // Any capability line containing both "auth" and "login" counts as an offer, whatever
            // their position or case.
            if (line.contains(QLatin1String("auth"), Qt::CaseInsensitive) && line.contains(QLatin1String("login"), Qt::CaseInsensitive))
                offersLogin = true;
        }
        if (!offersLogin) {
            // Without such an offer the session goes on unauthenticated rather than failing.
            emit Status(QStringLiteral("Login Not Supported by Host, Continuing..."));
        } else if (m_tlsMode != TlsMode::None && !m_connection->isEncrypted()) {
            // The password would cross the network as plain base64. A
            // server that "does not offer" STARTTLS may be someone in the
            // middle who removed the offer; sending the password in clear
            // takes the explicit no-TLS setting.
            emit Status(QStringLiteral("Host Login Failed!"));
            addError(ErrTlsMissing);
            return report();
        } else {
            emit Status(QStringLiteral("Sending Login Authentication..."));
            // The prompts are answered in order (user name, then password)
            // whatever their wording.
            const QList<QByteArray> steps = {
                "AUTH LOGIN",
                m_userName.toUtf8().toBase64(),
                m_password.toUtf8().toBase64(),
            };
            std::optional<MailReply> reply;
            for (const QByteArray &step : steps) {
                m_connection->sendLine(step);
                // Each reply must be 334 to go on to the next step; the last one ends the loop
                // with the server's verdict, which must be 235.
                reply = m_connection->readReply(m_messageTimeout * 1000);
                if (!reply || reply->code != 334)
                    break;
            }
            if (!reply || reply->code != 235) {
                emit Status(QStringLiteral("Host Login Failed!"));
                if (m_connection->aborted())
                    return false;
                addError(ErrLoginRefused);
                addError(reply ? reply->text() : m_connection->timedOut() ? ErrTimeout : m_connection->errorString());
                return report();
            }
            emit Status(QStringLiteral("Host Login OK!"));
        }
    }
    // Set only after every step succeeded, so a failure anywhere leaves connectSession to rebuild
    // the session next time.
    m_sessionReady = true;
    return true;
}

bool SmtpClient::Connect()
{
    // Refuses to start while a Send or Connect is already waiting for the server.
    if (m_busy)
        return false;
    m_busy = true;
    auto done = qScopeGuard([this] { m_busy = false; });
    // Errors left by the setters are reported before any connection is tried.
    if (!m_errors.isEmpty())
        return report();
    // Remembered so that Send leaves a session opened here open for further messages.
    m_keepOpen = connectSession();
    return m_keepOpen;
}

void SmtpClient::Disconnect()
{
    m_keepOpen = false;
    m_sessionReady = false;
    if (!m_connection->isOpen())
        return;
    emit Status(QStringLiteral("Closing Connection..."));
    m_connection->sendLine("QUIT");
    // The reply to QUIT is read for at most two seconds and its content ignored.
    m_connection->readReply(2000);
    m_connection->close();
}

bool SmtpClient::sendAttachment(const MessageWriter &writer, const MailMessage &message, int index)
{
    const MailAttachment &a = message.attachments.at(index);
    emit Status((a.embedded ? QStringLiteral("Sending Embedded File, ") : QStringLiteral("Sending Attachment, ")) + a.name + QStringLiteral("..."));
    QFile file(a.path);
    if (!file.open(QIODevice::ReadOnly)) {
        addError(ErrAttachment + QStringLiteral(": ") + a.path);
        return report(); // the server drops the unfinished message
    }
    // Writes the attachment's part header and then the file in blocks of writer.blockSize(), each
    // encoded on its own.
    m_connection->sendData(writer.attachmentStart(index));
    while (!file.atEnd()) {
        const QByteArray block = file.read(writer.blockSize());
        // A socket that closed between blocks stops the send with ErrSocket.
        if (!m_connection->isOpen()) {
            addError(ErrSocket);
            return report();
        }
        m_connection->sendData(writer.encodeBlock(block));
        // Waits until at most SendQueueLimit bytes are still queued, or the message time-out
        // passes.
        if (!m_connection->waitForDrain(SendQueueLimit, m_messageTimeout * 1000)) {
            if (m_connection->aborted())
                return false;
            addError(m_connection->timedOut() ? ErrTimeout : ErrSocket);
            return report();
        }
    }
    m_connection->sendData(writer.attachmentEnd(index));
    return true;
}

bool SmtpClient::Send()
{
    if (m_busy)
        return false;
    m_busy = true;
    auto done = qScopeGuard([this] {
        m_busy = false;
        m_counting = false;
    });
    if (m_from.isEmpty())
        addError(ErrFrom);
    // HTML with encode type 1 is refused; MessageWriter only gets messages that passed these
    // checks.
    if (m_asHtml && m_encodeType == 1)
        addError(ErrHtmlNeedsMime);
    const qsizetype recipients = m_to.size() + m_cc.size() + m_bcc.size();
    if (recipients == 0)
        addError(ErrNoRecipient);
    // Bcc addresses count towards the limit as well.
    if (recipients > m_maxRecipients)
        addError(ErrTooMany);
    if (!m_errors.isEmpty())
        return report();

    const MailMessage message = composedMessage();
    m_estimate = sizeEstimate(message);
    m_sentTotal = 0;
    m_lastPercent = -1;
    // Counting starts before connecting, so bytes from the login also move Progress.
    m_counting = true;
    if (!connectSession())
        return false;

    emit Status(QStringLiteral("Sending Sender Information..."));
    if (!expect("MAIL FROM: <" + envelopeAddress(m_from) + ">", m_messageTimeout))
        return false;
    emit Status(QStringLiteral("Sending Recipient Information..."));
    // Envelope recipients go To, then Cc, then Bcc; the first refused address reports and abandons
    // the whole message.
    for (const QStringList *list : {&m_to, &m_cc, &m_bcc}) {
        for (const QString &address : *list) {
            if (!expect("RCPT TO: <" + envelopeAddress(address) + ">", m_messageTimeout))
                return false;
        }
    }
    emit Status(QStringLiteral("Sending Message..."));
    if (!expect("DATA", m_messageTimeout, 354))
        return false;

    // The host used with MessageWriter is the reverse name of this end's address, or the SMTP host
    // when that lookup gives nothing.
    QString idHost = MxLookup::ReverseLookup(m_connection->localAddress().toString());
    if (idHost.isEmpty())
        idHost = m_smtpHost;
    const MessageWriter writer(message, idHost);
    m_connection->beginData();
    m_connection->sendData(writer.header());
    m_connection->sendData(writer.body());
    for (int i = 0; i < message.attachments.size(); ++i) {
        if (!sendAttachment(writer, message, i))
            return false;
    }
    m_connection->sendData(writer.closing());
    // The message is finished only when the server accepts the end of data.
    if (!expect(".", m_messageTimeout))
        return false;

    m_counting = false;
    // A 100 is sent here when the estimate was too high for countSent to reach it.
    if (m_lastPercent != 100)
        emit Progress(100);
    emit Status(QStringLiteral("Transmission Complete..."));
    // A session opened by Connect stays open; otherwise QUIT is sent before SendSuccesful.
    if (!m_keepOpen)
        Disconnect();
    emit SendSuccesful();
    return true;
}

} // namespace tess
