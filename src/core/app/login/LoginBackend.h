#pragma once

#include "core/app/login/UserAccount.h"
#include "core/data/DataError.h"

#include <optional>

namespace tess {

struct LogonResult {
    enum class Outcome {
        LoggedIn,
        Refused,            // wrong name or password
        NeedsNewPassword,   // the account has no password yet: set one first
        Failed              // the database could not be asked; see error
    };
    Outcome outcome = Outcome::Refused;
    UserAccount user;
    DataStatus error;
};

// How the program checks a login against its database. The local database
// and the web database each have one; the login window and the main window
// use only this.
class LoginBackend
{
public:
    virtual ~LoginBackend() = default;
    virtual LogonResult logon(const QString &userName, const QString &password) = 0;
    // Gives an account without a password its first one.
    virtual DataStatus setNewPassword(const UserAccount &user, const QString &newPassword) = 0;
    // The users row of `key` for LoadRights; nullopt when there is none.
    virtual DataStatus loadUser(int key, std::optional<UserAccount> &user) = 0;
    virtual DataStatus logout(int userKey) = 0;
};

} // namespace tess
