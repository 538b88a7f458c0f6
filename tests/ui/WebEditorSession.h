#pragma once
// An editor's workstation in web mode: the administrator logged on to the
// fixture's server, and the editors' environment (gateway, user, rights)
// reading through that workstation.
#include "../integration/web/WebDbFixture.h"

#include "core/app/login/Rights.h"
#include "ui/lists/ListWindowHooks.h"

namespace tess::webtest {

struct WebEditorSession {
    std::unique_ptr<Client> client;
    CurrentUser user;

    bool logOnAsAdministrator(const WebDbFixture &web)
    {
        client = std::make_unique<Client>(web.base);
        const auto r = client->backend->logon(web.base, "admin", kAdminPassword);
        if (!r.accepted)
            return false;
        user.loggedIn = true;
        user.userKey = r.userKey;
        user.status = 0;
        auto &env = ListEnvironment::instance();
        env.gateway = [this] { return &client->gateway; };
        env.currentUser = [this] { return user; };
        env.rights = [] { return Rights::all(); };
        return true;
    }
    DataGateway &gateway() { return client->gateway; }
};

} // namespace tess::webtest
