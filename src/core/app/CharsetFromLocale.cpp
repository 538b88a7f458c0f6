/*
 * Picks the font character set and font changes for a locale. Classic English locales keep the
 * current font with charset 0. Any other locale is mapped to a desktop ANSI code page, and that
 * code page to a Windows charset number, sometimes with a font name and size. The steps are public
 * on their own, and choose runs them in order.
 */
#include "CharsetFromLocale.h"

namespace tess {

// The C locale counts as classic, and any language other than English never does. English counts
// only for the listed territories, for no territory or World, and for the four Caribbean
// territories in the default branch; en_IN, for example, is not classic.
bool CharsetFromLocale::isClassicEnglish(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return true;
    if (locale.language() != QLocale::English)
        return false;
    switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::UnitedKingdom:
    case QLocale::Australia:
    case QLocale::Canada:
    case QLocale::NewZealand:
    case QLocale::Ireland:
    case QLocale::SouthAfrica:
    case QLocale::Jamaica:
    case QLocale::Belize:
    case QLocale::TrinidadAndTobago:
    case QLocale::Zimbabwe:
    case QLocale::Philippines:
    case QLocale::AnyTerritory:
    case QLocale::World:
        return true;
    default:
        // The Caribbean group had a locale of its own.
        return locale.territory() == QLocale::Bahamas || locale.territory() == QLocale::Barbados
            || locale.territory() == QLocale::AntiguaAndBarbuda || locale.territory() == QLocale::Grenada;
    }
}

int CharsetFromLocale::ansiCodePage(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::C:
        return 1252;
    case QLocale::Japanese:
        return 932;
    case QLocale::Korean:
        return 949;
    // Chinese is split by script or territory: Traditional script, or Taiwan, Hong Kong or Macau
    // even with Simplified script, gives 950, and everything else gives 936. So zh_TW gives 950
    // and zh_CN gives 936.
    case QLocale::Chinese:
    case QLocale::Cantonese:
        if (locale.script() == QLocale::TraditionalChineseScript || locale.territory() == QLocale::Taiwan
            || locale.territory() == QLocale::HongKong || locale.territory() == QLocale::Macau)
            return 950;
        return 936;
    case QLocale::Thai:
        return 874;
    case QLocale::Vietnamese:
        return 1258;
    case QLocale::Greek:
        return 1253;
    case QLocale::Turkish:
        return 1254;
    case QLocale::Hebrew:
    case QLocale::Yiddish:
        return 1255;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
    case QLocale::Pashto:
    case QLocale::Sindhi:
    case QLocale::Uighur:
        return 1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return 1257;
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
    case QLocale::LowerSorbian:
    case QLocale::UpperSorbian:
    case QLocale::Turkmen:
        return 1250;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Tatar:
    case QLocale::Mongolian:
    case QLocale::Bashkir:
    case QLocale::Sakha:
    case QLocale::Tajik:
        return 1251;
    // Serbian and Bosnian follow the script: Cyrillic gives 1251, any other script gives 1250.
    // Azerbaijani and Uzbek below fall back to 1254 instead.
    case QLocale::Serbian:
    case QLocale::Bosnian:
        return locale.script() == QLocale::CyrillicScript ? 1251 : 1250;
    case QLocale::Azerbaijani:
    case QLocale::Uzbek:
        return locale.script() == QLocale::CyrillicScript ? 1251 : 1254;
    case QLocale::English:
    case QLocale::French:
    case QLocale::German:
    case QLocale::Spanish:
    case QLocale::Italian:
    case QLocale::Portuguese:
    case QLocale::Dutch:
    case QLocale::Danish:
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
    case QLocale::Swedish:
    case QLocale::Finnish:
    case QLocale::Icelandic:
    case QLocale::Faroese:
    case QLocale::Catalan:
    case QLocale::Basque:
    case QLocale::Galician:
    case QLocale::Irish:
    case QLocale::Welsh:
    case QLocale::Breton:
    case QLocale::Corsican:
    case QLocale::Luxembourgish:
    case QLocale::Afrikaans:
    case QLocale::Indonesian:
    case QLocale::Malay:
    case QLocale::Swahili:
    case QLocale::Filipino:
    case QLocale::Zulu:
    case QLocale::Xhosa:
    case QLocale::Quechua:
    case QLocale::Romansh:
    case QLocale::Frisian:
    case QLocale::NorthernSami:
    case QLocale::Kinyarwanda:
    case QLocale::Wolof:
    case QLocale::Yoruba:
    case QLocale::Hausa:
    case QLocale::Igbo:
    case QLocale::Tswana:
    case QLocale::NorthernSotho:
    case QLocale::Greenlandic:
    case QLocale::Occitan:
        return 1252;
    // A 0 here sends forCodePage to its default branch, which gives charset 1 with the font name
    // cleared.
    default:
        return 0; // Unicode-only locales (Hindi, Georgian, Armenian, ...)
    }
}

// The four east Asian code pages return a whole choice with a font name set and size 9. Every
// other case only sets c.charset, so the font size stays 0 and the size is left alone.
CharsetChoice CharsetFromLocale::forCodePage(int codePage)
{
    CharsetChoice c;
    // Set up front so that every case that does not return early, the default included, clears the
    // font name.
    c.fontNameChange = CharsetChoice::FontName::Clear;
    switch (codePage) {
    case 932:
        return {128, CharsetChoice::FontName::Set,
                QString::fromUtf16(u"\xFF2D\xFF33\x0020\xFF30\x30B4\x30B7\x30C3\x30AF"), 9};
    case 936:
        return {134, CharsetChoice::FontName::Set, QString::fromUtf16(u"\x5B8B\x4F53"), 9};
    case 949:
        return {129, CharsetChoice::FontName::Set, QString::fromUtf16(u"\xAD74\xB9BC"), 9};
    case 950:
        return {136, CharsetChoice::FontName::Set, QString::fromUtf16(u"\x65B0\x7D30\x660E\x9AD4"), 9};
    case 1250: c.charset = 238; break;
    case 1251: c.charset = 204; break;
    case 1252: c.charset = 0; break;
    case 1253: c.charset = 161; break;
    case 1254: c.charset = 162; break;
    case 1255: c.charset = 177; break;
    case 1256: c.charset = 178; break;
    case 1257: c.charset = 186; break;
    // Code page 0 and any unlisted number end here.
    default: c.charset = 1; break;
    }
    return c;
}

// For example, en_US returns charset 0 with the name kept. de_DE goes to 1252 and then charset 0,
// but clears the font name, unlike the classic path. ja_JP goes to 932 and then charset 128, with
// a font name set and size 9.
CharsetChoice CharsetFromLocale::choose(const QLocale &locale)
{
    if (isClassicEnglish(locale))
        return {0, CharsetChoice::FontName::Keep, {}, 0};
    return forCodePage(ansiCodePage(locale));
}

} // namespace tess
