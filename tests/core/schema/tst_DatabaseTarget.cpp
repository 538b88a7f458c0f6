// Command-line naming of a database (--sqlite FILE, --pg [CONNINFO]) and
// libpq connection strings.

#include "core/schema/DatabaseTarget.h"

#include <QtTest>

using tess::DatabaseTarget;

class tst_DatabaseTarget : public QObject
{
    Q_OBJECT

private slots:
    void arguments()
    {
        DatabaseTarget t;
        QString error;
        QStringList args{"admin", "--sqlite", "/tmp/x.db"};
        QVERIFY(DatabaseTarget::takeFromArguments(args, &t, &error));
        QCOMPARE(args, QStringList{"admin"});
        QCOMPARE(t.kind, DatabaseTarget::Kind::SQLite);
        QCOMPARE(t.sqliteFile, QStringLiteral("/tmp/x.db"));

        args = {"--pg", "admin"}; // USER after --pg is not a conninfo
        QVERIFY(DatabaseTarget::takeFromArguments(args, &t, &error));
        QCOMPARE(t.kind, DatabaseTarget::Kind::PostgreSQL);
        QVERIFY(t.pgConnInfo.isEmpty());
        QCOMPARE(args, QStringList{"admin"});

        args = {"admin", "--pg", "host=db dbname=tess"};
        QVERIFY(DatabaseTarget::takeFromArguments(args, &t, &error));
        QCOMPARE(t.pgConnInfo, QStringLiteral("host=db dbname=tess"));
        QCOMPARE(t.describe(), QStringLiteral("PostgreSQL database tess on db"));

        args = {"--pg=postgresql://u@h:5433/d"};
        QVERIFY(DatabaseTarget::takeFromArguments(args, &t, &error));
        QCOMPARE(t.pgConnInfo, QStringLiteral("postgresql://u@h:5433/d"));
        QVERIFY(args.isEmpty());

        args = {"--sqlite", "a", "--pg"};
        QVERIFY(!DatabaseTarget::takeFromArguments(args, &t, &error));
        QVERIFY(error.contains("once"));
        args = {"--sqlite"};
        QVERIFY(!DatabaseTarget::takeFromArguments(args, &t, &error));
        args = {"--pg", "host='unterminated"};
        QVERIFY(!DatabaseTarget::takeFromArguments(args, &t, &error));

        args = {"x"};
        QVERIFY(DatabaseTarget::takeFromArguments(args, &t, &error));
        QCOMPARE(t.kind, DatabaseTarget::Kind::None);
    }

    void connInfo()
    {
        QList<QPair<QString, QString>> p;
        QString error;
        QVERIFY(DatabaseTarget::parseConnInfo("host=h port = 5 dbname='my db' password='it\\'s' sslmode=disable", &p,
                                              &error));
        QCOMPARE(p.size(), 5);
        QCOMPARE(p[0], qMakePair(QStringLiteral("host"), QStringLiteral("h")));
        QCOMPARE(p[1], qMakePair(QStringLiteral("port"), QStringLiteral("5")));
        QCOMPARE(p[2], qMakePair(QStringLiteral("dbname"), QStringLiteral("my db")));
        QCOMPARE(p[3], qMakePair(QStringLiteral("password"), QStringLiteral("it's")));
        QCOMPARE(p[4], qMakePair(QStringLiteral("sslmode"), QStringLiteral("disable")));

        QVERIFY(DatabaseTarget::parseConnInfo("postgresql://us%40r:p%3Aw@host.example:6543/base?sslmode=require", &p,
                                              &error));
        QCOMPARE(p.size(), 6);
        QCOMPARE(p[0].second, QStringLiteral("host.example"));
        QCOMPARE(p[1].second, QStringLiteral("6543"));
        QCOMPARE(p[2].second, QStringLiteral("base"));
        QCOMPARE(p[3].second, QStringLiteral("us@r"));
        QCOMPARE(p[4].second, QStringLiteral("p:w"));
        QCOMPARE(p[5], qMakePair(QStringLiteral("sslmode"), QStringLiteral("require")));

        QVERIFY(DatabaseTarget::parseConnInfo("", &p, &error));
        QVERIFY(p.isEmpty());
        QVERIFY(!DatabaseTarget::parseConnInfo("host", &p, &error));
        QVERIFY(!DatabaseTarget::parseConnInfo("=x", &p, &error));
    }

    void openErrors()
    {
        DatabaseTarget t;
        t.kind = DatabaseTarget::Kind::SQLite;
        t.sqliteFile = "/nonexistent/folder/x.db";
        QSqlDatabase db;
        QString error;
        QVERIFY(!t.open("c1", &db, &error));
        QVERIFY(error.contains("does not exist"));
        QSqlDatabase::removeDatabase("c1");
    }
};

QTEST_GUILESS_MAIN(tst_DatabaseTarget)
#include "tst_DatabaseTarget.moc"
