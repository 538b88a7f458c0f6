/*
 * Login backend for the web database. Every call goes to the HTTP backend at the base address that
 * m_webBase returns, read anew on each call. logon also carries the server's workstation cookie
 * across program starts: it restores the cookie from the keyring before the request and saves it
 * after an accepted logon. WebServiceAddress turns a typed address into its stored form and that
 * form into a request base.
 */
#include "WebLoginBackend.h"

#include "core/app/passwords/Keyring.h"
#include "core/data/web/HttpWebBackend.h"
#include "core/data/Recordset.h"
#include "core/data/WebBackend.h"

namespace tess {

namespace {
// The keyring account includes the base address, so each server keeps its own token.
QString deviceAccount(const QString &webBase) { return QStringLiteral("Tessarine workstation token ") + webBase; }
} // namespace

WebLoginBackend::WebLoginBackend(std::shared_ptr<HttpWebBackend> http, std::function<QString()> webBase,
                                 std::shared_ptr<Keyring> keyring)
    : m_http(std::move(http)), m_webBase(std::move(webBase)), m_keyring(std::move(keyring))
{
}

LogonResult WebLoginBackend::logon(const QString &userName, const QString &password)
{
    LogonResult result;
    const QString base = m_webBase();
    const bool keep = m_keyring && m_keyring->isAvailable();
    // A kept token is restored only when the HTTP backend holds none for this base, so a cookie
    // received in this session is not replaced.
    if (keep && m_http->deviceCookie(base).isEmpty()) {
        if (const std::optional<QString> kept = m_keyring->readPassword(deviceAccount(base)))
            m_http->restoreDeviceCookie(base, kept->toLatin1());
    }
    const HttpWebBackend::LogonResult answer = m_http->logon(base, userName, password);
    // The token is written back after every accepted logon, whether or not it changed.
    if (keep && answer.status && answer.accepted) {
        const QByteArray token = m_http->deviceCookie(base);
        if (!token.isEmpty())
            m_keyring->writePassword(deviceAccount(base), QString::fromLatin1(token));
    }
    if (!answer.status) {
        result.outcome = LogonResult::Outcome::Failed;
        result.error = answer.status;
        // For a connection failure the description is replaced by a message naming the address
        // that did not answer.
        if (answer.status.number == DataErrorCode::ConnectionFailed)
            result.error.description = webServerNotAnswering(m_webBase(), answer.status.description);
        return result;
    }
    if (!answer.accepted) {
        result.outcome = LogonResult::Outcome::Refused;
        return result;
    }
    // Only the key, name, status and person key come from the answer; fields and storedPassword
    // stay empty until loadUser reads the row.
    result.outcome = LogonResult::Outcome::LoggedIn;
    result.user.key = answer.userKey;
    result.user.name = userName;
    result.user.status = answer.userStatus;
    result.user.personKey = answer.personKey;
    return result;
}

DataStatus WebLoginBackend::setNewPassword(const UserAccount &, const QString &)
{
    return DataStatus::failure(-1, QStringLiteral("This account has no password yet. An administrator sets it on the "
                                                  "server with \"tessarine-admin set-password\"."));
}

DataStatus WebLoginBackend::loadUser(int key, std::optional<UserAccount> &user)
{
    user.reset();
    Recordset rs;
    // The key is an int, so only digits are formatted into the query text.
    const DataStatus st = m_http->open(rs, m_webBase(), QStringLiteral("select * from users where PKey=%1").arg(key));
    if (!st)
        return st;
    rs.moveFirst();
    // When no row has the key, the call succeeds and user stays empty.
    if (rs.isEof())
        return st;
    UserAccount account;
    // The key is the one asked for, not read from the row, and storedPassword is left empty.
    account.key = key;
    for (int c = 0; c < rs.fieldCount(); ++c)
        account.fields.insert(rs.field(c).name, rs.value(c));
    account.name = account.field(QStringLiteral("UserName")).toString();
    account.status = account.field(QStringLiteral("Status"));
    account.personKey = account.field(QStringLiteral("PersonKey")).toInt();
    user = account;
    return st;
}

DataStatus WebLoginBackend::logout(int userKey) { return m_http->logout(m_webBase(), userKey); }

QString WebServiceAddress::normalize(const QString &typed)
{
    QString address = typed.trimmed();
    if (address.isEmpty())
        return address;
    if (address.startsWith(QLatin1String("http:"), Qt::CaseInsensitive))
        address = address.mid(7);
    // A final backslash would end up inside every request's path.
    if (address.endsWith(u'\\'))
        address.chop(1);
    // The final slash lets request paths be appended directly.
    if (!address.endsWith(u'/'))
        address += u'/';
    return address;
}

QString WebServiceAddress::webBase(const QString &storedAddress)
{
    if (storedAddress.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return storedAddress;
    return QStringLiteral("http://") + storedAddress;
}

} // namespace tess
