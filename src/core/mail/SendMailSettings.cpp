/*
 * Gives typed access to one section of an INI file, the program settings by default. Numbers and
 * flags are stored as text and parsed back, with the caller's default used for missing or
 * unreadable values.
 */
#include "SendMailSettings.h"

#include "core/app/settings/Settings.h"

namespace tess {

SendMailSettings::SendMailSettings() : m_file(programSettings()) {}

SendMailSettings::SendMailSettings(IniFile file) : m_file(std::move(file)) {}

QString SendMailSettings::text(const QString &key, const QString &defaultValue) const
{
    return m_file.read(Section, key, defaultValue);
}

int SendMailSettings::number(const QString &key, int defaultValue) const
{
    bool ok = false;
    const int v = text(key).trimmed().toInt(&ok);
    // Text that is not an integer, including an empty value, yields the default.
    return ok ? v : defaultValue;
}

bool SendMailSettings::flag(const QString &key, bool defaultValue) const
{
    const QString v = text(key).trimmed();
    if (v.isEmpty())
        return defaultValue;
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other text counts by its integer value, so "-1" is true and non-numeric text is false.
    return v.toInt() != 0;
}

void SendMailSettings::setText(const QString &key, const QString &value)
{
    m_file.write(Section, key, value);
}

void SendMailSettings::setNumber(const QString &key, int value)
{
    setText(key, QString::number(value));
}

void SendMailSettings::setFlag(const QString &key, bool value)
{
    // True is written as -1, which flag() reads back as true through its integer path.
    setText(key, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

} // namespace tess
