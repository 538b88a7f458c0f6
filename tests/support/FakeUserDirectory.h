/*
 * Holds user accounts in a map keyed by their key: add seeds the map, the two lookups read it, and
 * storing a password changes it. Setting failWith makes both lookups and the store return that
 * status instead, and stores counts only the password writes that succeed.
 */
#pragma once

#include "core/app/login/UserDirectory.h"
#include "core/app/login/Rights.h"

#include <map>

// Table users in memory, for login tests without a database.
class FakeUserDirectory : public tess::UserDirectory
{
public:
    // Adds a user; `rights` lists the rights fields that hold 1 (the others 0).
    tess::UserAccount &add(int key, const QString &name, const QString &storedPassword, int status,
                           const QStringList &rights = {})
    {
        tess::UserAccount a;
        a.key = key;
        a.name = name;
        a.storedPassword = storedPassword;
        a.status = status;
        // The person key is ten times the user key, so user 3 gets person 30.
        a.personKey = key * 10;
        for (const QString &f : tess::Rights::fieldNames())
            a.fields.insert(f, rights.contains(f) ? 1 : 0);
        users[key] = a;
        // The returned reference points into the map; adding the same key again replaces the
        // earlier account.
        return users[key];
    }

    tess::DataStatus findByName(const QString &name, std::vector<tess::UserAccount> &found) override
    {
        found.clear();
        if (failWith)
            return *failWith;
        for (const auto &[key, u] : users)
            if (u.name.compare(name, Qt::CaseInsensitive) == 0)
                found.push_back(u);
        return tess::DataStatus::success();
    }
    tess::DataStatus findByKey(int key, std::optional<tess::UserAccount> &found) override
    {
        found.reset();
        if (failWith)
            return *failWith;
        if (auto it = users.find(key); it != users.end())
            found = it->second;
        return tess::DataStatus::success();
    }
    tess::DataStatus storePassword(int key, const QString &hash) override
    {
        if (failWith)
            return *failWith;
        // An unknown key gets a new default account holding only this hash, since operator[]
        // inserts one.
        users[key].storedPassword = hash;
        ++stores;
        return tess::DataStatus::success();
    }

    std::map<int, tess::UserAccount> users;
    std::optional<tess::DataStatus> failWith;
    int stores = 0;
};
