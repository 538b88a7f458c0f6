/*
 * Passes every login call to the wrapped backend and adds the live session around it. The session
 * begins after a logon whose outcome is LoggedIn or after a password change that succeeds, and it
 * ends before a logout is passed on.
 */
#include "ListeningLoginBackend.h"

#include "LiveSession.h"

#include "core/data/DataGateway.h"

namespace tess {

ListeningLoginBackend::ListeningLoginBackend(std::shared_ptr<LoginBackend> inner, std::weak_ptr<DataGateway> gateway)
    : m_inner(std::move(inner)), m_gateway(std::move(gateway))
{
}

void ListeningLoginBackend::loggedIn(const UserAccount &user)
{
    // The gateway is held weakly; once it is gone, a login still succeeds, only without a live
    // session.
    if (const std::shared_ptr<DataGateway> gateway = m_gateway.lock())
        LiveSession::begin(*gateway, user.name);
}

LogonResult ListeningLoginBackend::logon(const QString &userName, const QString &password)
{
    LogonResult result = m_inner->logon(userName, password);
    if (result.outcome == LogonResult::Outcome::LoggedIn)
        loggedIn(result.user);
    return result;
}

DataStatus ListeningLoginBackend::setNewPassword(const UserAccount &user, const QString &newPassword)
{
    DataStatus status = m_inner->setNewPassword(user, newPassword);
    // A successful password change finishes a login, so the session starts here as well.
    if (status)
        loggedIn(user);
    return status;
}

DataStatus ListeningLoginBackend::loadUser(int key, std::optional<UserAccount> &user)
{
    return m_inner->loadUser(key, user);
}

DataStatus ListeningLoginBackend::logout(int userKey)
{
    // The session ends before the inner logout runs, so listening stops even when that logout
    // fails.
    LiveSession::end();
    return m_inner->logout(userKey);
}

} // namespace tess
