/*
 * Tests CharsetFromLocale::choose, which maps a locale to a charset code, an action on the font
 * name, a font name and a size. The data rows are run one at a time through locales(). A second
 * test checks FontSettings: its defaults when the INI file is new, how it writes and reads back
 * through IniFile, and the bounds of its size.
 */
#include "core/app/CharsetFromLocale.h"
#include "core/app/settings/FontSettings.h"
#include "core/app/settings/IniFile.h"

#include <QtTest>

using tess::CharsetChoice;
using tess::CharsetFromLocale;

class tst_CharsetFromLocale : public QObject
{
    Q_OBJECT
private slots:
    void locales_data();
    void locales();
    void fontSettingsDefaultsAndBounds();
};

void tst_CharsetFromLocale::locales_data()
{
    QTest::addColumn<QString>("locale");
    // Expected charset codes are compared as plain ints; only rows with a Set action expect a font
    // name and a size, and the others expect "" and 0.0.
    QTest::addColumn<int>("charset");
    QTest::addColumn<int>("nameChange");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<double>("size");
    // The enum values are stored as ints so the rows fit an int column and compare with
    // int(c.fontNameChange).
    const int keep = int(CharsetChoice::FontName::Keep), clear = int(CharsetChoice::FontName::Clear),
              set = int(CharsetChoice::FontName::Set);
    QTest::newRow("C") << "C" << 0 << keep << "" << 0.0;
    QTest::newRow("en_US") << "en_US" << 0 << keep << "" << 0.0;
    QTest::newRow("en_GB") << "en_GB" << 0 << keep << "" << 0.0;
    // Unlike en_US and en_GB, which keep the name, this English locale clears it.
    QTest::newRow("en_IN is not in the classic list") << "en_IN" << 0 << clear << "" << 0.0;
    QTest::newRow("de_DE") << "de_DE" << 0 << clear << "" << 0.0;
    QTest::newRow("ru_RU") << "ru_RU" << 204 << clear << "" << 0.0;
    QTest::newRow("uk_UA") << "uk_UA" << 204 << clear << "" << 0.0;
    QTest::newRow("sr_RS cyrillic") << "sr_Cyrl_RS" << 204 << clear << "" << 0.0;
    QTest::newRow("pl_PL") << "pl_PL" << 238 << clear << "" << 0.0;
    QTest::newRow("el_GR") << "el_GR" << 161 << clear << "" << 0.0;
    QTest::newRow("tr_TR") << "tr_TR" << 162 << clear << "" << 0.0;
    QTest::newRow("he_IL") << "he_IL" << 177 << clear << "" << 0.0;
    QTest::newRow("ar_EG") << "ar_EG" << 178 << clear << "" << 0.0;
    QTest::newRow("lt_LT") << "lt_LT" << 186 << clear << "" << 0.0;
    // The expected names are written as UTF-16 escapes; every Set row also expects size 9.0.
    QTest::newRow("ja_JP") << "ja_JP" << 128 << set << QString::fromUtf16(u"\xFF2D\xFF33\x0020\xFF30\x30B4\x30B7\x30C3\x30AF") << 9.0;
    QTest::newRow("zh_CN") << "zh_CN" << 134 << set << QString::fromUtf16(u"\x5B8B\x4F53") << 9.0;
    QTest::newRow("ko_KR") << "ko_KR" << 129 << set << QString::fromUtf16(u"\xAD74\xB9BC") << 9.0;
    QTest::newRow("zh_TW") << "zh_TW" << 136 << set << QString::fromUtf16(u"\x65B0\x7D30\x660E\x9AD4") << 9.0;
    // Both this row and the next expect charset 1 together with a cleared name.
    QTest::newRow("th_TH other code page") << "th_TH" << 1 << clear << "" << 0.0;
    QTest::newRow("hi_IN no code page") << "hi_IN" << 1 << clear << "" << 0.0;
}

void tst_CharsetFromLocale::locales()
{
    QFETCH(QString, locale);
    QFETCH(int, charset);
    QFETCH(int, nameChange);
    QFETCH(QString, fontName);
    QFETCH(double, size);
    // The locale is built from its name, so script forms such as "sr_Cyrl_RS" take the same path
    // as the others.
    const CharsetChoice c = CharsetFromLocale::choose(QLocale(locale));
    QCOMPARE(c.charset, charset);
    QCOMPARE(int(c.fontNameChange), nameChange);
    QCOMPARE(c.fontName, fontName);
    QCOMPARE(c.fontSize, size);
}

void tst_CharsetFromLocale::fontSettingsDefaultsAndBounds()
{
    // A fresh temporary directory means the INI file does not exist yet, so load returns the
    // defaults checked below.
    QTemporaryDir dir;
    tess::IniFile ini(dir.filePath(QStringLiteral("Tessarine.ini")));
    tess::FontSettings f = tess::FontSettings::load(ini);
    QCOMPARE(f.name, QString());
    QCOMPARE(f.size, 8.0);
    QCOMPARE(f.charset, 1); // from the locale
    QCOMPARE(f.foreColor, 0);
    QVERIFY(!f.bold && !f.italic);

    f.name = QStringLiteral("DejaVu Sans");
    f.size = 40;
    f.bold = true;
    f.foreColor = 255;
    QVERIFY(f.save(ini));
    // Booleans are written as the words "True" and "False", and an unset italic is still written.
    QCOMPARE(ini.read(QStringLiteral("Main_Font"), QStringLiteral("FontBold")), QStringLiteral("True"));
    QCOMPARE(ini.read(QStringLiteral("Main_Font"), QStringLiteral("FontItalic")), QStringLiteral("False"));
    const tess::FontSettings back = tess::FontSettings::load(ini);
    QCOMPARE(back.name, f.name);
    QCOMPARE(back.foreColor, 255);
    QVERIFY(back.bold);
    QCOMPARE(back.effectiveSize(), 8.0); // above 30 counts as 8
    // The value read back from 40 still applies, even though effectiveSize gives 8.
    QVERIFY(back.sizeApplies());
    // 7 and 30 are refused and 29.5 accepted, so both ends of the range lie just outside the
    // accepted sizes.
    f.size = 7;
    QVERIFY(!f.sizeApplies());
    f.size = 30;
    QVERIFY(!f.sizeApplies()); // bounds are exclusive
    f.size = 29.5;
    QVERIFY(f.sizeApplies());
}

// Runs under QCoreApplication, with no widgets, which these tests do not need.
QTEST_GUILESS_MAIN(tst_CharsetFromLocale)
#include "tst_CharsetFromLocale.moc"
