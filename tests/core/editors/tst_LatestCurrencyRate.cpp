// An account's rate is its newest movement's rate; no movement or a rate of
// 0 or nothing counts at 1, so money totals never vanish.

#include "core/editors/LatestCurrencyRate.h"

#include "../../support/EngineDatabases.h"

#include <QSqlQuery>
#include <QTest>

using namespace tess;

class TestLatestCurrencyRate : public QObject
{
    Q_OBJECT

private slots:
    void rates()
    {
        EngineDatabases dbs;
        QCOMPARE(dbs.createSqlite(QStringLiteral("t.db")), QString());
        auto gateway = EngineDatabases::gateway(dbs.sqlite);
        QSqlQuery q(gateway->database());
        // Account 1: newest rate 2.5; account 2: newest rate 0 (an older 3
        // does not count); account 3: newest rate empty; account 4: none.
        const char *rows[] = {
            "(1, '2024-01-01', 1.5)", "(1, '2024-03-01', 2.5)", "(1, '2024-02-01', 9)",
            "(2, '2024-01-01', 3)",   "(2, '2024-02-01', 0)",   "(3, '2024-02-01', NULL)",
        };
        for (const char *r : rows)
            QVERIFY2(q.exec(QStringLiteral("insert into MonAccountAction (AccountKey, DateAct, CurrRate) values ")
                            + QLatin1String(r)),
                     qPrintable(q.lastError().text()));

        // Account 5: two movements of its newest date, the later entered
        // (higher key) counts; rows without an account (key 0) never do.
        QVERIFY(q.exec("insert into MonAccountAction (PKey, AccountKey, DateAct, CurrRate) values "
                       "(100, 5, '2024-05-01', 1.1), (101, 5, '2024-05-01', 1.7), (99, 5, '2024-05-01', 1.4), "
                       "(102, 0, '2024-05-01', 3.3)"));
        const QPair<int, double> cases[] = {{1, 2.5}, {2, 1.0}, {3, 1.0}, {4, 1.0}, {5, 1.7}, {0, 1.0}};
        for (const auto &[account, expected] : cases) {
            DataStatus st;
            QCOMPARE(latestCurrencyRate(*gateway, account, &st), expected);
            QVERIFY(st.ok);
        }
    }
};

QTEST_GUILESS_MAIN(TestLatestCurrencyRate)
#include "tst_LatestCurrencyRate.moc"
