#pragma once

#include "core/app/settings/IniFile.h"
#include "core/app/passwords/Keyring.h"

namespace tess {

// The login window's memory: the user name in "USN", the password in the
// keyring. Passwords that older versions kept scrambled in "PWD" are moved
// to the keyring the first time they are read, and "PWD" is emptied either
// way, so the settings file never keeps a password.
class SavedLogin
{
public:
    SavedLogin(IniFile ini, Keyring &keyring);

    struct Saved {
        QString userName;
        QString password;
    };
    // The saved name (default "admin"; a present empty value stays empty)
    // and password (empty when none).
    Saved load();
    QString loadUserName() const;

    enum class Outcome { Saved, PasswordNotSaved };
    // With `save`: name and password are kept (an empty password removes
    // the stored one); without: both are forgotten.
    Outcome remember(const QString &userName, const QString &password, bool save);

    bool keyringAvailable() { return m_keyring.isAvailable(); }
    // The keyring entry belongs to this settings file, so that portable
    // installations do not share their passwords.
    QString account() const;

private:
    IniFile m_ini;
    Keyring &m_keyring;
};

} // namespace tess
