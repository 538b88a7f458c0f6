#pragma once

#include "core/app/login/LoginBackend.h"
#include "core/app/login/UserDirectory.h"

#include <memory>

namespace tess {

// Checks logins against table users: the name without regard to case, the
// password against its argon2id hash. A row that still holds a plain
// password (an imported older database) is accepted once and re-stored as a
// hash; a row without a password asks for a first one.
class LocalLoginBackend : public LoginBackend
{
public:
    explicit LocalLoginBackend(std::shared_ptr<UserDirectory> directory);

    LogonResult logon(const QString &userName, const QString &password) override;
    DataStatus setNewPassword(const UserAccount &user, const QString &newPassword) override;
    DataStatus loadUser(int key, std::optional<UserAccount> &user) override;
    DataStatus logout(int userKey) override;

private:
    std::shared_ptr<UserDirectory> m_directory;
};

} // namespace tess
