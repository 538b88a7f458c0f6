/*
 * Checks emailAddressIn, which picks the address around the first at sign in free text, through
 * one data-driven test. The _data slot lists each input text with its expected result, and the
 * test slot runs every row. An empty expectation means the text holds no usable address.
 */
#include "core/mail/EmailAddressIn.h"

#include <QTest>

using namespace tess;

class TestEmailAddressIn : public QObject
{
    Q_OBJECT

private slots:
    void findsTheFirstAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare address") << "ann@example.org" << "ann@example.org";
        QTest::newRow("display name and angle brackets") << "Ann Smith <ann.smith@example.org>" << "ann.smith@example.org";
        QTest::newRow("quoted name") << "\"Smith, Ann\" <a_smith-1@mail.example.org>" << "a_smith-1@mail.example.org";
        QTest::newRow("mailto link") << "mailto:ann@example.org?subject=Hi" << "ann@example.org";
        QTest::newRow("in a sentence, full stop dropped") << "Write to ann@example.org." << "ann@example.org";
        QTest::newRow("leading dot dropped") << "see .ann@example.org" << "ann@example.org";
        QTest::newRow("plus tag kept before the at") << "ann+news@example.org" << "ann+news@example.org";
        QTest::newRow("plus ends the domain") << "ann@example.org+x" << "ann@example.org";
        QTest::newRow("first at wins") << "a@b.org, c@d.org" << "a@b.org";
        QTest::newRow("case kept") << "Ann@Example.ORG" << "Ann@Example.ORG";
        QTest::newRow("no at") << "Ann Smith" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("nothing before the at") << "@example.org" << "";
        QTest::newRow("nothing after the at") << "ann@" << "";
        QTest::newRow("blank after the at") << "ann@ example.org" << "";
        QTest::newRow("only dots before the at") << "..@example.org" << "";
        QTest::newRow("only dots after the at") << "ann@.." << "";
        QTest::newRow("first at unusable, later one ignored") << "@ ann@example.org" << "";
        QTest::newRow("non-ascii letters belong to it") << "Jürgen <jürgen@exämple.org>" << "jürgen@exämple.org";
        QTest::newRow("apostrophe ends the run") << "'ann@example.org'" << "ann@example.org";
    }
    void findsTheFirstAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(emailAddressIn(text), expected);
    }
};

QTEST_APPLESS_MAIN(TestEmailAddressIn)
#include "tst_EmailAddressIn.moc"
