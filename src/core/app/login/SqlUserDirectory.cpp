/*
 * Implements the user directory over a QSqlDatabase that the provider supplies anew on every call.
 * findByName scans every PKey and UserName pair, compares the names in the program without regard
 * to case, and then loads each matching row through findByKey. storePassword updates a single row
 * by its key. Each SQL failure becomes a DataStatus carrying the driver's error text.
 */
#include "SqlUserDirectory.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tess {

namespace {
DataStatus failureOf(const QSqlQuery &query)
{
    const QSqlError e = query.lastError();
    bool ok = false;
    // A numeric native code becomes the error number, so a driver code "1045" becomes 1045. An
    // empty or non-numeric code falls back to ConnectionFailed.
    const int number = e.nativeErrorCode().toInt(&ok);
    return DataStatus::failure(ok ? number : DataErrorCode::ConnectionFailed, e.text());
}

UserAccount accountFrom(const QSqlRecord &record)
{
    UserAccount a;
    // Every column is kept under its driver-given name, so rights can be read later without
    // another query. The members below are looked up without regard to case, and a missing column
    // gives 0 or an empty string.
    for (int i = 0; i < record.count(); ++i)
        a.fields.insert(record.fieldName(i), record.value(i));
    a.key = a.field(QStringLiteral("PKey")).toInt();
    a.name = a.field(QStringLiteral("UserName")).toString();
    a.storedPassword = a.field(QStringLiteral("UPassword")).toString();
    a.status = a.field(QStringLiteral("Status"));
    a.personKey = a.field(QStringLiteral("PersonKey")).toInt();
    return a;
}
} // namespace

SqlUserDirectory::SqlUserDirectory(DatabaseProvider provider) : m_provider(std::move(provider)) {}

QSqlDatabase SqlUserDirectory::database(DataStatus &status)
{
    status = DataStatus::success();
    // The provider may report its own failure in status. Without a provider the database is
    // invalid, and the open check below turns that into a failure.
    QSqlDatabase db = m_provider ? m_provider(&status) : QSqlDatabase();
    // The open check runs only after the provider reported success, so the provider's own error is
    // never overwritten.
    if (status && !db.isOpen())
        status = DataStatus::failure(DataErrorCode::ConnectionFailed,
                                     db.isValid() ? db.lastError().text() : QStringLiteral("No database is open."));
    return db;
}

DataStatus SqlUserDirectory::findByName(const QString &name, std::vector<UserAccount> &found)
{
    found.clear();
    DataStatus status;
    QSqlDatabase db = database(status);
    if (!status)
        return status;
    QSqlQuery names(db);
    names.setForwardOnly(true);
    if (!names.exec(QStringLiteral("select PKey, UserName from users")))
        return failureOf(names);
    // The keys are collected first, so the name query has finished before findByKey runs its own
    // query per key.
    std::vector<int> keys;
    while (names.next())
        if (names.value(1).toString().compare(name, Qt::CaseInsensitive) == 0)
            keys.push_back(names.value(0).toInt());
    for (int key : keys) {
        std::optional<UserAccount> user;
        if (DataStatus st = findByKey(key, user); !st)
            return st;
        // A row deleted between the two queries is skipped instead of failing the whole lookup.
        if (user)
            found.push_back(*user);
    }
    return DataStatus::success();
}

DataStatus SqlUserDirectory::findByKey(int key, std::optional<UserAccount> &found)
{
    found.reset();
    DataStatus status;
    QSqlDatabase db = database(status);
    if (!status)
        return status;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("select * from users where PKey = ?")))
        return failureOf(query);
    query.addBindValue(key);
    if (!query.exec())
        return failureOf(query);
    // When no row has the key, the call still succeeds and found stays empty.
    if (query.next())
        found = accountFrom(query.record());
    return DataStatus::success();
}

DataStatus SqlUserDirectory::storePassword(int key, const QString &passwordHash)
{
    DataStatus status;
    QSqlDatabase db = database(status);
    if (!status)
        return status;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("update users set UPassword = ? where PKey = ?")))
        return failureOf(query);
    query.addBindValue(passwordHash);
    query.addBindValue(key);
    if (!query.exec())
        return failureOf(query);
    // Zero affected rows means that no row has this key, which is reported as UpdateConflict.
    if (query.numRowsAffected() == 0)
        return DataStatus::failure(DataErrorCode::UpdateConflict, QStringLiteral("The user no longer exists."));
    return DataStatus::success();
}

} // namespace tess
