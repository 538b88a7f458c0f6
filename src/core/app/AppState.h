#pragma once

#include "core/app/login/CurrentUser.h"
#include "core/app/settings/FontSettings.h"
#include "core/app/login/Rights.h"

#include <memory>

namespace tess {

class DataGateway;
class Keyring;
class LoginBackend;

// The process-wide state, held in one place: who is logged in with which
// rights, the data gateway, the login backend of the database in use, the
// keyring and the font choice. Everything else belongs to a window.
class AppState
{
public:
    static AppState &instance();

    CurrentUser user;
    Rights rights;
    FontSettings fonts;

    std::shared_ptr<DataGateway> gateway;
    std::shared_ptr<LoginBackend> loginBackend;
    std::shared_ptr<Keyring> keyring;

    // Back to a fresh process (tests).
    void reset();

private:
    AppState() = default;
};

} // namespace tess
