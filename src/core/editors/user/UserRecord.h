#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace tess {

// The fields of one row of table users as the editor shows and stores
// them (nulls read as 0 or empty). The stored password never comes in:
// `password` is what the user typed, empty to keep the stored one.
struct UserRecord {
    qint64 key = 0;   // 0: not saved yet
    QString name;     // UserName
    QString password; // typed, plain
    qint64 person = 0; // PersonKey
    int status = 0;    // 0 Admin, 1 User; saved as a User when none is chosen (-1)
    int category = 0;  // Categories
    int type = 0;      // cType
    QHash<QString, bool> rights; // by field ("TaskEdit"); written for a User only

    // "<name> - User", "New - User" while the name is empty.
    QString caption() const { return (name.isEmpty() ? QStringLiteral("New") : name) + QStringLiteral(" - User"); }

    // The rights fields of a user, in the order they are written.
    static const QStringList &rightsFields()
    {
        static const QStringList order = {
            "CompanyEdit",  "CompanyNew",   "CompanyShow",  "DocumentEdit", "DocumentNew",  "DocumentShow",
            "DocumentShowOnly", "MaterialEdit", "MaterialNew", "MaterialShow", "PersonEdit", "PersonNew",
            "PersonShow",   "ProjectEdit",  "ProjectNew",   "ProjectShow",  "TaskEdit",     "TaskNew",
            "TaskShow",     "TaskShowOnly", "AccountEdit",  "AccountNew",   "AccountShow"};
        return order;
    }
};

} // namespace tess
