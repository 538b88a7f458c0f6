#pragma once

#include "core/app/login/LoginBackend.h"

#include <functional>
#include <memory>

namespace tess {

class HttpWebBackend;
class Keyring;

// Logon, rights and logout against the web database's pages. The first
// password of an account is set on the server (tessarine-admin
// set-password), never over the web.
class WebLoginBackend : public LoginBackend
{
public:
    // `keyring` (optional) keeps the server's token for this workstation
    // across program starts, so that a workstation that logged on before
    // is not shut out by others guessing passwords.
    WebLoginBackend(std::shared_ptr<HttpWebBackend> http, std::function<QString()> webBase,
                    std::shared_ptr<Keyring> keyring = nullptr);

    LogonResult logon(const QString &userName, const QString &password) override;
    DataStatus setNewPassword(const UserAccount &user, const QString &newPassword) override;
    DataStatus loadUser(int key, std::optional<UserAccount> &user) override;
    DataStatus logout(int userKey) override;

private:
    std::shared_ptr<HttpWebBackend> m_http;
    std::function<QString()> m_webBase;
    std::shared_ptr<Keyring> m_keyring;
};

// The address typed into the "Web service" window: trimmed, without a
// leading "http://" and with a final "/". An "https://" address is kept
// whole, so users can reach a server over TLS.
struct WebServiceAddress {
    static QString normalize(const QString &typed);
    // "http://" + address, or the address itself when it names https.
    static QString webBase(const QString &storedAddress);
};

} // namespace tess
