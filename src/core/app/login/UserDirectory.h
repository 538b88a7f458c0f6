#pragma once

#include "core/app/login/UserAccount.h"
#include "core/data/DataError.h"

#include <optional>
#include <vector>

namespace tess {

// Row access to table users for the local login. Implementations never
// paste a typed name or password into SQL text.
class UserDirectory
{
public:
    virtual ~UserDirectory() = default;
    // Every row whose UserName equals `name` without regard to case.
    virtual DataStatus findByName(const QString &name, std::vector<UserAccount> &found) = 0;
    virtual DataStatus findByKey(int key, std::optional<UserAccount> &found) = 0;
    virtual DataStatus storePassword(int key, const QString &passwordHash) = 0;
};

} // namespace tess
