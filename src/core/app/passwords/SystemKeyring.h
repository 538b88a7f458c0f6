#pragma once

#include "core/app/passwords/Keyring.h"

namespace tess {

// The desktop keyring through QtKeychain (Secret Service or KWallet). Never
// falls back to storing in plain files: where no keyring service answers,
// isAvailable() is false and nothing is saved.
class SystemKeyring : public Keyring
{
public:
    explicit SystemKeyring(QString service = QStringLiteral("Tessarine"), int timeoutMs = 5000);

    bool isAvailable() override;
    std::optional<QString> readPassword(const QString &account) override;
    bool writePassword(const QString &account, const QString &password) override;
    bool removePassword(const QString &account) override;

private:
    QString m_service;
    int m_timeoutMs;
    std::optional<bool> m_available;
};

} // namespace tess
