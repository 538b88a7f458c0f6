#pragma once

#include "core/app/login/LoginBackend.h"

#include <memory>

namespace tess {

class DataGateway;

// A login backend that starts the change log's session (LiveSession) after a
// login succeeds and ends it at the logout; the logins themselves are the
// wrapped backend's.
class ListeningLoginBackend : public LoginBackend
{
public:
    ListeningLoginBackend(std::shared_ptr<LoginBackend> inner, std::weak_ptr<DataGateway> gateway);

    LogonResult logon(const QString &userName, const QString &password) override;
    DataStatus setNewPassword(const UserAccount &user, const QString &newPassword) override;
    DataStatus loadUser(int key, std::optional<UserAccount> &user) override;
    DataStatus logout(int userKey) override;

private:
    void loggedIn(const UserAccount &user);

    std::shared_ptr<LoginBackend> m_inner;
    std::weak_ptr<DataGateway> m_gateway;
};

} // namespace tess
