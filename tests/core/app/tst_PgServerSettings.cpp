// The PostgreSQL server a workstation connects to: from a --pg connection
// string to the settings and the gateway's connection, the password never
// among the settings.
#include "core/app/settings/PgServerSettings.h"
#include "core/data/DataGateway.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess;

using Pairs = QList<QPair<QString, QString>>;

class tst_PgServerSettings : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the key/value pairs taken from a --pg string and what must follow from them:
    // the server text ("host" or "host:port"), the extra libpq options, the password handed back
    // on its own, and a word the refusal must contain, where an empty word means the pairs must
    // parse.
    void fromConnectionString_data()
    {
        QTest::addColumn<Pairs>("pairs");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("host and port") << Pairs{{"host", "office"}, {"port", "5433"}, {"dbname", "tessarine"},
                                                {"user", "tessarine"}}
                                       << "office:5433" << "" << "" << "";
        // sslmode and sslrootcert are neither server nor database, so they land in options, each
        // value single-quoted with an inner quote escaped by a backslash and the blank kept inside
        // the quotes.
        QTest::newRow("tls and password")
            << Pairs{{"host", "office"}, {"dbname", "t"}, {"password", "pw"}, {"sslmode", "verify-full"},
                     {"sslrootcert", "/etc/office ca/it's.pem"}}
            << "office" << "sslmode='verify-full' sslrootcert='/etc/office ca/it\\'s.pem'" << "pw" << "";
        QTest::newRow("other libpq settings kept") << Pairs{{"dbname", "t"}, {"application_name", "desk 4"}} << ""
                                                   << "application_name='desk 4'" << "" << "";
        // Without dbname parsing fails and the error names the key; a port that is not a number
        // fails the same way.
        QTest::newRow("no database") << Pairs{{"host", "office"}} << "" << "" << "" << "dbname";
        QTest::newRow("port not a number") << Pairs{{"dbname", "t"}, {"port", "x"}} << "" << "" << "" << "port";
    }

    void fromConnectionString()
    {
        QFETCH(Pairs, pairs);
        QFETCH(QString, server);
        QFETCH(QString, options);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QString pw, why;
        // The password comes back through pw and not inside the settings, so only connection(pw)
        // puts it into the ConnectionSettings.
        const std::optional<PgServerSettings> s = PgServerSettings::fromPairs(pairs, &pw, &why);
        // Comparing the two negations makes the row fail both when a good row is refused and when
        // a bad row parses.
        QCOMPARE(!s, !error.isEmpty());
        if (!s) {
            QVERIFY2(why.contains(error), qPrintable(why));
            return;
        }
        const ConnectionSettings c = s->connection(pw);
        QCOMPARE(c.kind, QStringLiteral("2"));
        QCOMPARE(c.server, server);
        QCOMPARE(c.options, options);
        QCOMPARE(c.password, password);

        // Kept and read back: everything but the password.
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("Tessarine.ini")));
        QVERIFY(s->save(ini));
        QVERIFY(PgServerSettings::setInUse(ini, true));
        QVERIFY(PgServerSettings::inUse(ini));
        // Loading and asking for the connection with an empty password shows what save wrote; the
        // password is not compared because it is never written.
        const ConnectionSettings back = PgServerSettings::load(ini).connection(QString());
        QCOMPARE(back.server, c.server);
        QCOMPARE(back.database, c.database);
        QCOMPARE(back.options, c.options);
        QFile f(ini.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The raw file bytes must not contain the password's plain text anywhere, not only under
        // some key.
        if (!password.isEmpty())
            QVERIFY(!f.readAll().contains(password.toUtf8()));
        // The in-use flag is set apart from the saved settings and can be turned off again.
        QVERIFY(PgServerSettings::setInUse(ini, false));
        QVERIFY(!PgServerSettings::inUse(ini));
    }
};

QTEST_GUILESS_MAIN(tst_PgServerSettings)
#include "tst_PgServerSettings.moc"
