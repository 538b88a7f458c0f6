#pragma once

#include "core/app/login/LoginBackend.h"

namespace tess {

// Logon, LoadRights and Logout on the process-wide state.
class Session
{
public:
    // Clears the logged-in flag, then asks the login backend. On success the
    // current user is set; on NeedsNewPassword it is set only by
    // completeFirstPassword().
    static LogonResult logon(const QString &userName, const QString &password);
    static DataStatus completeFirstPassword(const UserAccount &user, const QString &newPassword);

    // Reads the user's status and rights. A key that cannot be found (or a
    // failed read) leaves no rights at all rather than someone else's.
    static DataStatus loadRights(int userKey);

    // Tells the backend, then nobody is logged in.
    static DataStatus logout();

    static bool isLoggedIn();
    static bool hasRight(int right);

private:
    static void becomeLoggedIn(const UserAccount &user);
};

} // namespace tess
