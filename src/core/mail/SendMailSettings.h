#pragma once

#include "core/app/settings/IniFile.h"

#include <QString>

namespace tess {

// Where the SMTP client keeps its settings: the "SendMailSettings" section
// of the program's settings file. Flags are "-1" or "0", numbers decimal.
// The password is never written here.
class SendMailSettings
{
public:
    static inline const QString Section = QStringLiteral("SendMailSettings");

    SendMailSettings(); // the program's Tessarine.ini
    explicit SendMailSettings(IniFile file);

    QString text(const QString &key, const QString &defaultValue = QString()) const;
    int number(const QString &key, int defaultValue) const;
    bool flag(const QString &key, bool defaultValue) const;

    void setText(const QString &key, const QString &value);
    void setNumber(const QString &key, int value);
    void setFlag(const QString &key, bool value);

private:
    IniFile m_file;
};

} // namespace tess
