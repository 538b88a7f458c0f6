// readRows in web mode: the server's recordset is opened whole (with the
// usual login retry) and handed over row by row.
#include "core/data/DataGateway.h"
#include "core/data/WebBackend.h"

#include <QTest>

using namespace tess;

namespace {

// Backend that answers every successful open with the same two columns and two rows: a key with a
// timestamp, then a key with a null timestamp. The first `failReads` opens fail as not logged in
// instead.
class TwoRowServer : public WebBackend
{
public:
    // Counts every open, failed ones included, so the test can see that a retry happened.
    int opens = 0;
    int failReads = 0;

    DataStatus open(Recordset &rs, const QString &, const QString &) override
    {
        ++opens;
        // Each failing open uses up one from the counter, so failReads = 1 gives exactly one
        // failure and then a success.
        if (failReads > 0) {
            --failReads;
            return DataStatus::failure(DataErrorCode::NotLoggedIn, QStringLiteral("Not logged in to the web database."));
        }
        QVector<FieldInfo> fields(2);
        fields[0] = {QStringLiteral("PKey"), FieldType::Integer, {}, {}, true, true};
        fields[1] = {QStringLiteral("Made"), FieldType::Date, {}, {}, false, false};
        std::vector<Recordset::Row> rows(2);
        rows[0].values = {1, QDateTime(QDate(2026, 3, 4), QTime(9, 0))};
        rows[1].values = {2, QVariant()};
        rs.load(std::move(fields), std::move(rows));
        return DataStatus::success();
    }
    DataStatus save(Recordset &, const QString &) override { return DataStatus::success(); }
};

} // namespace

class tst_WebReadRows : public QObject
{
    Q_OBJECT

private slots:
    void rowsOfTheServersRecordset()
    {
        auto server = std::make_shared<TwoRowServer>();
        // With one not-logged-in failure, readRows is expected to show the login once (logins = 1)
        // and open again (opens = 2).
        server->failReads = 1;
        DataGateway g;
        g.setWebMode(true);
        g.setWebBackend(server);
        int logins = 0;
        g.showLogin = [&] {
            ++logins;
            return true;
        };
        QList<QVariantList> seen;
        const DataStatus st = g.readRows(QStringLiteral("select PKey, Made from Task"), [&](const StreamRow &r) {
            // Keeps the second field's type beside both values, to check that field information
            // reaches each row.
            seen << QVariantList{r.value(0), r.value(1), r.field(1).type};
            return true;
        });
        QVERIFY2(st.ok, qPrintable(st.description));
        QCOMPARE(logins, 1);
        QCOMPARE(server->opens, 2);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].size(), 3);
        QCOMPARE(seen[0][2].toInt(), FieldType::Date);
        QCOMPARE(seen[0][1].toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
        QVERIFY(seen[1][1].isNull());

        int rows = 0;
        // The callback returns false on the first row (++rows is 1, and 1 < 1 is false), so
        // reading stops early. readRows still reports success.
        QVERIFY(g.readRows(QStringLiteral("select PKey, Made from Task"), [&](const StreamRow &) { return ++rows < 1; }));
        QCOMPARE(rows, 1);
    }
};

QTEST_GUILESS_MAIN(tst_WebReadRows)
#include "tst_WebReadRows.moc"
