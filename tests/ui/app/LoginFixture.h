#pragma once

#include "FakeKeyring.h"
#include "FakeUserDirectory.h"
#include "ScriptedPrompter.h"

#include "core/app/AppState.h"
#include "core/app/login/LocalLoginBackend.h"
#include "core/app/passwords/PasswordHash.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/app/settings/Settings.h"

#include <QTemporaryDir>

// A program folder of its own, a scripted prompter, users in memory and a
// keyring in memory: what the login and main windows need, without a
// database or a desktop.
struct LoginFixture {
    LoginFixture()
    {
        tess::ProgramFolder::setPath(dir.path());
        tess::AppState::instance().reset();
        prompter = std::make_shared<ScriptedPrompter>();
        tess::Prompter::install(prompter);
        users = std::make_shared<FakeUserDirectory>();
        keyring = std::make_shared<FakeKeyring>();
        tess::AppState::instance().loginBackend = std::make_shared<tess::LocalLoginBackend>(users);
        tess::AppState::instance().keyring = keyring;
    }
    ~LoginFixture()
    {
        tess::Prompter::install(nullptr);
        tess::AppState::instance().reset();
    }
    QString setting(const QString &key) const
    {
        return tess::readSetting(QStringLiteral("VavezavEain"), key, QStringLiteral("<missing>"));
    }
    static QString hash(const QString &pw) { return tess::PasswordHash::hash(pw); }

    QTemporaryDir dir;
    std::shared_ptr<ScriptedPrompter> prompter;
    std::shared_ptr<FakeUserDirectory> users;
    std::shared_ptr<FakeKeyring> keyring;
};
