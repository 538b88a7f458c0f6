/*
 * Carries out logon, first-password completion, rights loading and logout against the login
 * backend in AppState, and writes the outcome into AppState's current user and rights. A
 * successful logon and a completed first password both mark the user logged in through one shared
 * step. Without a backend, logon, completeFirstPassword and loadRights fail with ConnectionFailed,
 * while logout still clears the user.
 */
#include "Session.h"

#include "AppState.h"

namespace tess {

void Session::becomeLoggedIn(const UserAccount &user)
{
    CurrentUser &u = AppState::instance().user;
    u.loggedIn = true;
    u.userKey = user.key;
    u.personKey = user.personKey;
    u.status = user.statusValue();
}

LogonResult Session::logon(const QString &userName, const QString &password)
{
    AppState &state = AppState::instance();
    // Cleared before the backend is asked, so a failed or pending logon leaves nobody logged in.
    state.user.loggedIn = false;
    if (!state.loginBackend) {
        LogonResult r;
        r.outcome = LogonResult::Outcome::Failed;
        r.error = DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("No database is open."));
        return r;
    }
    LogonResult result = state.loginBackend->logon(userName, password);
    if (result.outcome == LogonResult::Outcome::LoggedIn)
        becomeLoggedIn(result.user);
    return result;
}

DataStatus Session::completeFirstPassword(const UserAccount &user, const QString &newPassword)
{
    AppState &state = AppState::instance();
    if (!state.loginBackend)
        return DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("No database is open."));
    DataStatus st = state.loginBackend->setNewPassword(user, newPassword);
    if (st)
        becomeLoggedIn(user);
    return st;
}

DataStatus Session::loadRights(int userKey)
{
    AppState &state = AppState::instance();
    std::optional<UserAccount> row;
    DataStatus st = state.loginBackend ? state.loginBackend->loadUser(userKey, row)
                                       : DataStatus::failure(DataErrorCode::ConnectionFailed,
                                                             QStringLiteral("No database is open."));
    if (!st || !row) {
        // Status is forced to 1 along with the empty rights, so the user cannot fall into the
        // status-0 case below that grants every right.
        state.rights = Rights::none();
        state.user.status = 1;
        return st;
    }
    state.user.status = row->statusValue();
    // Status 0 grants every right. Any other status reads each right from the row's fields.
    state.rights = state.user.status == 0 ? Rights::all()
                                          : Rights::fromFields([&](const QString &f) { return row->field(f); });
    return st;
}

DataStatus Session::logout()
{
    AppState &state = AppState::instance();
    DataStatus st;
    // The backend is told only when a user key is set. The local state is cleared either way, and
    // a default status is returned when nothing was sent.
    if (state.loginBackend && state.user.userKey != 0)
        st = state.loginBackend->logout(state.user.userKey);
    state.user.userKey = 0;
    state.user.loggedIn = false;
    return st;
}

bool Session::isLoggedIn() { return AppState::instance().user.loggedIn; }

bool Session::hasRight(int right)
{
    // Numbers outside 0..Count-1 give false instead of being cast to a Right.
    if (right < 0 || right >= Rights::Count)
        return false;
    return AppState::instance().rights.has(static_cast<Rights::Right>(right));
}

} // namespace tess
