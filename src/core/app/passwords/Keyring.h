#pragma once

#include <QString>

#include <optional>

namespace tess {

// Where saved passwords live: the desktop's keyring, never the settings
// file. Tests install a fake through AppState.
class Keyring
{
public:
    virtual ~Keyring() = default;
    virtual bool isAvailable() = 0;
    // nullopt when nothing is stored or the keyring cannot be read.
    virtual std::optional<QString> readPassword(const QString &account) = 0;
    virtual bool writePassword(const QString &account, const QString &password) = 0;
    // True when nothing is stored under `account` afterwards.
    virtual bool removePassword(const QString &account) = 0;
};

} // namespace tess
