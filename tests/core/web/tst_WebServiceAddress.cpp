#include "core/app/login/WebLoginBackend.h"

#include <QTest>

using tess::WebServiceAddress;

class TestWebServiceAddress : public QObject
{
    Q_OBJECT

private slots:
    void normalize_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("webBase");
        QTest::newRow("prefix and no slash") << "  http://srv/db " << "srv/db/" << "http://srv/db/";
        QTest::newRow("bare host") << "srv" << "srv/" << "http://srv/";
        QTest::newRow("slash kept") << "srv/db/" << "srv/db/" << "http://srv/db/";
        QTest::newRow("prefix in capitals") << "HTTP://srv" << "srv/" << "http://srv/";
        QTest::newRow("backslash becomes slash") << "srv\\" << "srv/" << "http://srv/";
        QTest::newRow("https kept") << "https://srv:8443/t" << "https://srv:8443/t/" << "https://srv:8443/t/";
        // Spaces alone are stored as an empty string, and the base built from that is only the
        // prefix.
        QTest::newRow("empty") << "   " << "" << "http://";
    }
    void normalize()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, webBase);
        QCOMPARE(WebServiceAddress::normalize(typed), stored);
        QCOMPARE(WebServiceAddress::webBase(stored), webBase);
    }
};

QTEST_GUILESS_MAIN(TestWebServiceAddress)
#include "tst_WebServiceAddress.moc"
