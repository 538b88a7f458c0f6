// tess::PasswordHash: argon2id hashes that verify the password they were
// made from and nothing else.

#include "core/app/passwords/PasswordHash.h"

#include <QtTest>

using tess::PasswordHash;

class tst_PasswordHash : public QObject
{
    Q_OBJECT

private slots:
    // Each row feeds roundTrip once. The rows cover an apostrophe, letters outside Latin-1, a
    // 500-character input and blanks at both ends, so none of these may be altered before hashing.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "s3cret";
        QTest::newRow("quote") << "it's";
        QTest::newRow("unicode") << QString::fromUtf8("pässwörd ∑ 密码");
        QTest::newRow("long") << QString(500, QLatin1Char('x'));
        QTest::newRow("blanks") << " a b ";
    }
    void roundTrip()
    {
        QFETCH(QString, password);
        const QString h = PasswordHash::hash(password);
        QVERIFY(!h.isEmpty());
        QVERIFY(h.startsWith("$argon2id$"));
        // A hash of any of these inputs stays under 128 characters, which leaves room in the
        // 255-character column that stores it.
        QVERIFY(h.size() < 128); // fits users.UPassword (255)
        QVERIFY(!h.contains(password));
        QVERIFY(PasswordHash::isHash(h));
        QVERIFY(PasswordHash::verify(password, h));
        QVERIFY(!PasswordHash::verify(password + "x", h));
        // Builds a variant that differs only in letter case. For "s3cret" it tries "S3CRET". If
        // upper-casing changes nothing, it appends "!" to the lower-cased text, so the candidate
        // still differs from the password.
        QVERIFY(!PasswordHash::verify(password.toUpper() == password ? password.toLower() + "!" : password.toUpper(), h));
        // A hash just made with the current settings must not ask to be redone.
        QVERIFY(!PasswordHash::needsRehash(h));
    }

    void saltedEachTime()
    {
        const QString a = PasswordHash::hash("same");
        const QString b = PasswordHash::hash("same");
        // Two hashes of the same input differ, so each call salts afresh, yet both verify.
        QVERIFY(a != b);
        QVERIFY(PasswordHash::verify("same", a));
        QVERIFY(PasswordHash::verify("same", b));
    }

    void neverVerifiesGarbage()
    {
        QVERIFY(!PasswordHash::verify("", ""));
        QVERIFY(!PasswordHash::verify("x", ""));
        QVERIFY(!PasswordHash::verify("x", "x")); // a plain stored text is not a hash
        QVERIFY(!PasswordHash::verify("x", "$argon2id$garbage"));
        // A correct prefix followed by 300 filler characters must still be refused.
        QVERIFY(!PasswordHash::verify("x", "$argon2id$" + QString(300, QLatin1Char('a'))));
        QVERIFY(!PasswordHash::isHash("secret"));
        // Text that is not a hash reports that it needs rehashing, so a stored plain password gets
        // replaced on its next use.
        QVERIFY(PasswordHash::needsRehash("secret"));
        // The empty password still hashes and verifies (the caller decides
        // whether to allow it).
        const QString h = PasswordHash::hash("");
        QVERIFY(PasswordHash::verify("", h));
        QVERIFY(!PasswordHash::verify(" ", h));
    }
};

QTEST_GUILESS_MAIN(tst_PasswordHash)
#include "tst_PasswordHash.moc"
