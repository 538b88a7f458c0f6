#include "LocalLoginBackend.h"

#include "core/app/passwords/PasswordHash.h"

namespace tess {

namespace {

// An administrator (0) or a user (1); any other status is an account the
// administrator disabled.
bool mayLogOn(const UserAccount &user) { return user.statusValue() == 0 || user.statusValue() == 1; }

// Whether `password` opens an account with `stored`: its hash, or plain
// text from an older database (compared exactly).
bool matches(const QString &stored, const QString &password)
{
    return PasswordHash::isHash(stored) ? PasswordHash::verify(password, stored) : stored == password;
}

} // namespace

LocalLoginBackend::LocalLoginBackend(std::shared_ptr<UserDirectory> directory) : m_directory(std::move(directory)) {}

LogonResult LocalLoginBackend::logon(const QString &userName, const QString &password)
{
    LogonResult result;
    std::vector<UserAccount> candidates;
    if (DataStatus st = m_directory->findByName(userName, candidates); !st) {
        result.outcome = LogonResult::Outcome::Failed;
        result.error = st;
        return result;
    }
    // An account without a password is claimed by whoever names it, with an
    // empty password or any other, so what a newcomer types there does not
    // matter: the first password is asked for either way. An account of the
    // same name that has a password and matches the typed one comes first.
    const UserAccount *unclaimed = nullptr;
    bool disabled = false;
    for (const UserAccount &user : candidates) {
        const QString &stored = user.storedPassword;
        if (!mayLogOn(user)) {
            disabled = disabled || stored.isEmpty() || matches(stored, password);
            continue;
        }
        if (stored.isEmpty()) {
            if (!unclaimed)
                unclaimed = &user;
            continue;
        }
        if (!matches(stored, password))
            continue;
        if (PasswordHash::isHash(stored)) {
            if (PasswordHash::needsRehash(stored)) {
                const QString fresh = PasswordHash::hash(password);
                if (!fresh.isEmpty())
                    m_directory->storePassword(user.key, fresh); // a failure leaves the older hash working
            }
        } else {
            // Plain text from an older database: replaced by its hash.
            const QString fresh = PasswordHash::hash(password);
            if (fresh.isEmpty()) {
                result.outcome = LogonResult::Outcome::Failed;
                result.error = DataStatus::failure(-1, QStringLiteral("The password could not be protected."));
                return result;
            }
            if (DataStatus st = m_directory->storePassword(user.key, fresh); !st) {
                result.outcome = LogonResult::Outcome::Failed;
                result.error = st;
                return result;
            }
        }
        result.outcome = LogonResult::Outcome::LoggedIn;
        result.user = user;
        return result;
    }
    if (unclaimed) {
        result.outcome = LogonResult::Outcome::NeedsNewPassword;
        result.user = *unclaimed;
        return result;
    }
    if (disabled) {
        result.outcome = LogonResult::Outcome::Failed;
        result.error = DataStatus::failure(-1, QStringLiteral("This user is disabled. Ask an administrator."));
        return result;
    }
    result.outcome = LogonResult::Outcome::Refused;
    return result;
}

DataStatus LocalLoginBackend::setNewPassword(const UserAccount &user, const QString &newPassword)
{
    if (newPassword.isEmpty())
        return DataStatus::failure(-1, QStringLiteral("The password must not be empty."));
    // Only an account that still has no password may be given one this way.
    std::optional<UserAccount> current;
    if (DataStatus st = m_directory->findByKey(user.key, current); !st)
        return st;
    if (!current)
        return DataStatus::failure(-1, QStringLiteral("The user no longer exists."));
    if (!current->storedPassword.isEmpty())
        return DataStatus::failure(-1, QStringLiteral("The user already has a password."));
    const QString hash = PasswordHash::hash(newPassword);
    if (hash.isEmpty())
        return DataStatus::failure(-1, QStringLiteral("The password could not be protected."));
    return m_directory->storePassword(user.key, hash);
}

DataStatus LocalLoginBackend::loadUser(int key, std::optional<UserAccount> &user)
{
    return m_directory->findByKey(key, user);
}

DataStatus LocalLoginBackend::logout(int) { return DataStatus::success(); }

} // namespace tess
