/*
 * Keeps passwords in a public map keyed by account, which tests may fill or inspect directly;
 * reading and writing go through the available flag.
 */
#pragma once

#include "core/app/passwords/Keyring.h"

#include <QMap>

// An in-memory keyring; `available = false` behaves like a desktop without
// any keyring service.
class FakeKeyring : public tess::Keyring
{
public:
    bool isAvailable() override { return available; }
    std::optional<QString> readPassword(const QString &account) override
    {
        if (!available || !entries.contains(account))
            return std::nullopt;
        return entries.value(account);
    }
    bool writePassword(const QString &account, const QString &password) override
    {
        if (!available)
            return false;
        entries.insert(account, password);
        return true;
    }
    bool removePassword(const QString &account) override
    {
        // Removing ignores the available flag and reports success even when the account has no
        // entry.
        entries.remove(account);
        return true;
    }

    bool available = true;
    QMap<QString, QString> entries;
};
