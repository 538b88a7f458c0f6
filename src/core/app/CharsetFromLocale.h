#pragma once

#include <QLocale>
#include <QString>

namespace tess {

// The font character set (a Windows charset number, kept in the settings
// for compatibility) and the font changes that go with a user's locale.
struct CharsetChoice {
    enum class FontName { Keep, Clear, Set };
    int charset = 0;
    FontName fontNameChange = FontName::Keep;
    QString fontName;     // when fontNameChange is Set
    double fontSize = 0;  // > 0: replaces the size
};

class CharsetFromLocale
{
public:
    // English locales of the classic list (and C/POSIX) keep everything
    // and give 0; other locales go through their ANSI code page.
    static CharsetChoice choose(const QLocale &locale);
    // The ANSI code page a locale used on the desktop systems the settings
    // format comes from; 0 when it had none.
    static int ansiCodePage(const QLocale &locale);
    static CharsetChoice forCodePage(int codePage);
    static bool isClassicEnglish(const QLocale &locale);
};

} // namespace tess
