/*
 * Reads and writes the "Main_Font" section key by key through IniFile, so other sections and lines
 * survive. Flags accept "True" in any case, "1" or "-1". Numbers that do not parse fall back to
 * the given default.
 */
#include "FontSettings.h"

#include "core/app/settings/IniFile.h"

namespace tess {

namespace {
const QString kSection = QStringLiteral("Main_Font");

bool readFlag(const IniFile &ini, const QString &key)
{
    const QString v = ini.read(kSection, key, QStringLiteral("False")).trimmed();
    // Any other text, including an empty value or "yes", reads as false.
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1")
        || v == QLatin1String("-1");
}

double readNumber(const IniFile &ini, const QString &key, double defaultValue)
{
    bool ok = false;
    const double v = ini.read(kSection, key, QString::number(defaultValue)).trimmed().toDouble(&ok);
    return ok ? v : defaultValue;
}
} // namespace

FontSettings FontSettings::load(const IniFile &ini)
{
    FontSettings f;
    f.name = ini.read(kSection, QStringLiteral("FontName"), QString());
    f.size = readNumber(ini, QStringLiteral("FontSize"), 8);
    // Charset and colour are read as reals and truncated, so "1.9" gives 1.
    f.charset = static_cast<int>(readNumber(ini, QStringLiteral("FontCharset"), 1));
    f.foreColor = static_cast<int>(readNumber(ini, QStringLiteral("ForeColor"), 0));
    f.bold = readFlag(ini, QStringLiteral("FontBold"));
    f.italic = readFlag(ini, QStringLiteral("FontItalic"));
    return f;
}

bool FontSettings::save(IniFile &ini) const
{
    // Every key is written even after a failure, and &= makes one failed write turn the result
    // false. Each write reloads and rewrites the whole file.
    auto flag = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    bool ok = ini.write(kSection, QStringLiteral("FontName"), name);
    ok &= ini.write(kSection, QStringLiteral("FontSize"), QString::number(size));
    ok &= ini.write(kSection, QStringLiteral("FontCharset"), QString::number(charset));
    ok &= ini.write(kSection, QStringLiteral("ForeColor"), QString::number(foreColor));
    ok &= ini.write(kSection, QStringLiteral("FontBold"), flag(bold));
    ok &= ini.write(kSection, QStringLiteral("FontItalic"), flag(italic));
    return ok;
}

} // namespace tess
