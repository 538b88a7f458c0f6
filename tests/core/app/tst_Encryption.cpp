#include "app/passwords/Encryption.h"

#include <QtTest>

using tess::Encryption;

class tst_Encryption : public QObject
{
    Q_OBJECT
private slots:
    void keysKeepEveryGroupAtThreeDigits();
    void roundTrip_data();
    void roundTrip();
    void knownValues();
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

void tst_Encryption::knownValues()
{
    // "ab" with offset a: reordered "ba", digits of a+98 then a+97.
    const int a = Encryption::keyOffset(QStringLiteral("271828"));
    QCOMPARE(a, 130);
    const QString digits = QString::number(a + 'b') + QString::number(a + 'a'); // "228227"
    QString expected;
    for (int i = 0; i < digits.size(); i += 2)
        expected += QChar(digits.mid(i, 2).toInt() + 100);
    QCOMPARE(Encryption::scramble(QStringLiteral("ab"), QStringLiteral("271828")), expected);
    // A one-character text is reordered to itself.
    QCOMPARE(Encryption::scramble(QStringLiteral("q"), QStringLiteral("271828")).size(), 2);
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
