#include "core/app/passwords/Encryption.h"

#include <QtTest>

using tess::Encryption;

class tst_Encryption : public QObject
{
    Q_OBJECT
private slots:
    void keysKeepEveryGroupAtThreeDigits();
    void roundTrip_data();
    void roundTrip();
    void knownValues_data();
    void knownValues();
    void keyOffsets();
    void emptyAndCorrupt();
};

void tst_Encryption::keysKeepEveryGroupAtThreeDigits()
{
    // offset + byte must stay within 100..999 for every byte 0..255, or
    // unscrambling cannot cut the digits back into groups.
    for (const QString &key : {Encryption::fixedKey(), Encryption::defaultKey()}) {
        const int a = Encryption::keyOffset(key);
        QVERIFY2(a >= 100 && a + 255 <= 999, qPrintable(QStringLiteral("%1 -> %2").arg(key).arg(a)));
    }
    QCOMPARE(Encryption::fixedKey().size(), 6);
    const QString fixedKey = Encryption::fixedKey(), defaultKey = Encryption::defaultKey();
    QVERIFY(std::all_of(fixedKey.begin(), fixedKey.end(),
                        [](QChar c) { return c.isDigit(); }));
    QCOMPARE(Encryption::defaultKey().size(), 11);
    QVERIFY(std::all_of(defaultKey.begin(), defaultKey.end(),
                        [](QChar c) { return c.isLetter(); }));
}

void tst_Encryption::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    const QString fixed = Encryption::fixedKey();
    QTest::newRow("one char") << "x" << fixed;
    QTest::newRow("even length") << "secret" << fixed;
    QTest::newRow("odd length") << "passw0rd!" << fixed;
    QTest::newRow("blanks and quotes") << " it's \"me\" " << fixed;
    QTest::newRow("utf-8") << QString::fromUtf8("Grüße, Звёзды 星") << fixed;
    QTest::newRow("default key") << "letmein" << QString();
    QTest::newRow("other key") << "abc" << "999999";
    // "?x" is reordered to "x?"; the digit string ends in the last two digits
    // of offset + code of its first character. Pick a character that makes
    // that pair begin with 0: the case the unscrambler must widen again.
    const int a = Encryption::keyOffset(fixed);
    int c = 32;
    while ((a + c) % 100 >= 10)
        ++c;
    QTest::newRow("last pair starts with 0") << QString(QChar(c)) + u'x' << fixed;
    // Every single byte value through a two-byte UTF-8 sequence and plain ASCII.
    QString all;
    for (int c = 1; c < 0x800; c += 7)
        all += QChar(c);
    QTest::newRow("wide range") << all << fixed;
}

void tst_Encryption::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    const QString scrambled = Encryption::scramble(text, key);
    QVERIFY(!scrambled.isEmpty());
    for (QChar ch : scrambled)
        QVERIFY(ch.unicode() >= 100 && ch.unicode() <= 199);
    QCOMPARE(Encryption::unscramble(scrambled, key), text);
}

void tst_Encryption::knownValues_data()
{
    // Worked out by hand from the scheme, not with the code under test:
    // reorder (even positions first), add the key offset to each code, write
    // three digits each, cut into pairs, add 100 to each pair.
    // Offsets: "271828" gives 130, the default key 203, "999999" 57.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<int>>("scrambled");
    // "ba": 228 227 -> 22 82 27
    QTest::newRow("two characters") << "ab" << "271828" << QList<int>{122, 182, 127};
    // "q": 243 -> 24 3 (the last piece is one digit)
    QTest::newRow("one character") << "q" << "271828" << QList<int>{124, 103};
    // "bac": 228 227 229 -> 22 82 27 22 9
    QTest::newRow("odd length") << "abc" << "271828" << QList<int>{122, 182, 127, 122, 109};
    // "ZK": 220 205 -> 22 02 05 (the last pair begins with 0)
    QTest::newRow("last pair begins with 0") << "KZ" << "271828" << QList<int>{122, 102, 105};
    // empty key: the default key; "ba": 301 300 -> 30 13 00
    QTest::newRow("default key") << "ab" << QString() << QList<int>{130, 113, 100};
    // " ": 32 + 57 = 89, written "089" -> 08 9
    QTest::newRow("leading zeros") << " " << "999999" << QList<int>{108, 109};
}

void tst_Encryption::knownValues()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QList<int>, scrambled);
    QString expected;
    for (int code : scrambled)
        expected += QChar(code);
    QCOMPARE(Encryption::scramble(text, key), expected);
    QCOMPARE(Encryption::unscramble(expected, key), text);
}

void tst_Encryption::keyOffsets()
{
    QCOMPARE(Encryption::keyOffset(QStringLiteral("271828")), 130);
    QCOMPARE(Encryption::keyOffset(QStringLiteral("Lanternfish")), 203);
    QCOMPARE(Encryption::keyOffset(QStringLiteral("999999")), 57);
}

void tst_Encryption::emptyAndCorrupt()
{
    QCOMPARE(Encryption::scramble(QString(), Encryption::fixedKey()), QString());
    QCOMPARE(Encryption::unscramble(QString(), Encryption::fixedKey()), QString());
    // Characters below 100 end the reading; what is left cannot be grouped.
    QCOMPARE(Encryption::unscramble(QStringLiteral("A"), Encryption::fixedKey()), QString());
    // Garbage never crashes and yields empty or some text, never throws.
    Encryption::unscramble(QStringLiteral("\u00ff\u00c7zz"), Encryption::fixedKey());
}

QTEST_GUILESS_MAIN(tst_Encryption)
#include "tst_Encryption.moc"
