#pragma once

namespace tess {

// Who is logged in. Status 0 is an administrator, 1 a user.
struct CurrentUser {
    bool loggedIn = false;
    int userKey = 0;
    int personKey = 0;
    int status = 1;

    bool isAdministrator() const { return loggedIn && status == 0; }
};

} // namespace tess
