#pragma once

#include "core/app/login/UserDirectory.h"

#include <QSqlDatabase>

#include <functional>

namespace tess {

// Table users on a local SQL connection. Names are matched in the program
// (full Unicode case folding) over a name-only query, rows are read and
// written by key with bound parameters, so no typed text ever becomes SQL.
class SqlUserDirectory : public UserDirectory
{
public:
    using DatabaseProvider = std::function<QSqlDatabase(DataStatus *)>;
    explicit SqlUserDirectory(DatabaseProvider provider);

    DataStatus findByName(const QString &name, std::vector<UserAccount> &found) override;
    DataStatus findByKey(int key, std::optional<UserAccount> &found) override;
    DataStatus storePassword(int key, const QString &passwordHash) override;

private:
    QSqlDatabase database(DataStatus &status);
    DatabaseProvider m_provider;
};

} // namespace tess
