// Names and company names read from a sender or addressee text.
#include "core/import/ImportedName.h"

#include <QTest>

using namespace tess;

class ImportedNameTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the raw text and the expected first, middle, last and address; an empty
    // column means that part stays empty.
    void personNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("address");
        QTest::newRow("quoted name") << "\"ann lee\" <ann@x.org>" << "Ann" << "" << "Lee" << "ann@x.org";
        // With an unmatched quote no name is taken at all, only the bracketed address.
        QTest::newRow("one quote: address alone") << "\"ann lee <ann@x.org>" << "" << "" << "" << "ann@x.org";
        QTest::newRow("bracketed address is no name") << "Ann Lee <ann@x.org>" << "Ann" << "" << "Lee" << "ann@x.org";
        QTest::newRow("address alone") << "ann@x.org" << "" << "" << "" << "ann@x.org";
        QTest::newRow("no address") << "ann lee" << "Ann" << "" << "Lee" << "";
        QTest::newRow("underscores") << "ann_lee" << "Ann" << "" << "Lee" << "";
        // A comma splits like a space and keeps the written order, so "lee,ann" gives first Lee
        // and last Ann.
        QTest::newRow("commas") << "lee,ann" << "Lee" << "" << "Ann" << "";
        QTest::newRow("one piece") << "lee" << "" << "" << "Lee" << "";
        // Only the word after the first name becomes the middle name, and it keeps its lower case;
        // the remaining words are capitalised and joined into the last name.
        QTest::newRow("middle and joined last") << "\"ann marie van lee\" <a@x.org>" << "Ann" << "marie" << "Van Lee"
                                                << "a@x.org";
    }
    void personNames()
    {
        QFETCH(QString, text);
        const ImportedPersonName n = ImportedNameParser::parsePersonName(text);
        QTEST(n.first, "first");
        QTEST(n.middle, "middle");
        QTEST(n.last, "last");
        QTEST(n.address, "address");
    }

    void companies()
    {
        QCOMPARE(ImportedNameParser::parseCompanyName(QStringLiteral("\"Acme Limited\" <sales@acme.example>")).name,
                 QStringLiteral("Acme Limited"));
        QCOMPARE(ImportedNameParser::parseCompanyName(QStringLiteral("Acme Inc. <sales@acme.example>")).name,
                 QStringLiteral("Acme Inc."));
        // namesCompany accepts the "Inc." and "Limited" endings only as written: a lower-case
        // "limited" and the short "Ltd" are both rejected.
        QVERIFY(ImportedNameParser::namesCompany(QStringLiteral("Acme Inc.")));
        QVERIFY(ImportedNameParser::namesCompany(QStringLiteral("Acme Limited")));
        QVERIFY(!ImportedNameParser::namesCompany(QStringLiteral("Acme limited")));
        QVERIFY(!ImportedNameParser::namesCompany(QStringLiteral("Acme Ltd")));
    }
};

QTEST_GUILESS_MAIN(ImportedNameTest)
#include "tst_ImportedName.moc"
