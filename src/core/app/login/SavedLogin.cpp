/*
 * Keeps the login window's user name in an INI section and its password in the keyring, under an
 * account named after the settings file. load also moves a scrambled password found in the INI
 * into the keyring. remember writes or forgets the name and password, and it blanks the legacy key
 * first on every call.
 */
#include "SavedLogin.h"

#include "core/app/passwords/Encryption.h"

#include <QFileInfo>

namespace tess {

namespace {
const QString kSection = QStringLiteral("VavezavEain");
const QString kName = QStringLiteral("USN");
const QString kLegacyPassword = QStringLiteral("PWD");
} // namespace

SavedLogin::SavedLogin(IniFile ini, Keyring &keyring) : m_ini(std::move(ini)), m_keyring(keyring) {}

QString SavedLogin::account() const
{
    // The absolute path makes a relative path to the settings file map to the same keyring entry
    // as its absolute form.
    return QStringLiteral("login:") + QFileInfo(m_ini.path()).absoluteFilePath();
}

QString SavedLogin::loadUserName() const { return m_ini.read(kSection, kName, QStringLiteral("admin")); }

SavedLogin::Saved SavedLogin::load()
{
    Saved saved;
    saved.userName = loadUserName();
    const QString legacy = m_ini.read(kSection, kLegacyPassword, QString());
    // A legacy value wins over the keyring. Its unscrambled password is returned even when the
    // keyring is unavailable, and the INI value is blanked even if nothing could be unscrambled or
    // copied.
    if (!legacy.isEmpty()) {
        saved.password = Encryption::unscramble(legacy, Encryption::fixedKey());
        if (!saved.password.isEmpty() && m_keyring.isAvailable())
            m_keyring.writePassword(account(), saved.password);
        m_ini.write(kSection, kLegacyPassword, QString());
        return saved;
    }
    if (m_keyring.isAvailable())
        saved.password = m_keyring.readPassword(account()).value_or(QString());
    return saved;
}

SavedLogin::Outcome SavedLogin::remember(const QString &userName, const QString &password, bool save)
{
    m_ini.write(kSection, kLegacyPassword, QString());
    if (!save) {
        m_ini.write(kSection, kName, QString());
        m_keyring.removePassword(account());
        return Outcome::Saved;
    }
    m_ini.write(kSection, kName, userName);
    if (password.isEmpty()) {
        m_keyring.removePassword(account());
        return Outcome::Saved;
    }
    // By this point the name is already written, so this outcome means only the password was not
    // kept.
    if (!m_keyring.isAvailable() || !m_keyring.writePassword(account(), password))
        return Outcome::PasswordNotSaved;
    return Outcome::Saved;
}

} // namespace tess
