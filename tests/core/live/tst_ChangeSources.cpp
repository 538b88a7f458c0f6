// The sources hear another connection's writes: a change, a new row and a
// delete arrive in order, none twice; a source whose database goes away
// fails and stops; one that finds the log trimmed past what it read says
// that everything may have changed. The login's session listens to others,
// not to itself, and a new session starts with that news too.
#include "EngineTestCase.h"

#include "core/live/ChangeAuthor.h"
#include "core/live/ChangeLogTable.h"
#include "core/live/LiveChanges.h"
#include "core/live/LiveSession.h"
#include "core/live/MakeChangeSource.h"
#include "core/live/PostgresChangeSource.h"
#include "core/live/SqliteChangeSource.h"

#include <QFile>
#include <QSignalSpy>

#include <algorithm>

using namespace tess;

class TestChangeSources : public EngineTestCase
{
    Q_OBJECT
public:
    explicit TestChangeSources(QString engine) : EngineTestCase(std::move(engine)) {}

private:
    bool pg() const { return m_engine == u"postgres"; }
    const ConnectionSettings &settings(const EngineDatabases &dbs) const { return pg() ? dbs.pg : dbs.sqlite; }

    // A source on its own connection; the PostgreSQL one checks its
    // connection often, so that a lost one shows at once.
    std::unique_ptr<ChangeSource> sourceFor(const EngineDatabases &dbs) const
    {
        if (pg())
            return std::make_unique<PostgresChangeSource>(settings(dbs), 200);
        return std::make_unique<SqliteChangeSource>(settings(dbs).database, 50);
    }

    static ChangeEntries flatten(const QSignalSpy &spy)
    {
        ChangeEntries all;
        for (const QList<QVariant> &signal : spy)
            all += signal[0].value<ChangeEntries>();
        return all;
    }

private slots:
    void initTestCase() { ENGINE_TEST_OPEN("live_src"); }
    void cleanupTestCase() { closeDatabase(); }

    void gatewayPicksTheSourceOfItsEngine()
    {
        const std::unique_ptr<ChangeSource> source = makeChangeSource(*m_gateway);
        QVERIFY(pg() ? qobject_cast<PostgresChangeSource *>(source.get()) != nullptr
                     : qobject_cast<SqliteChangeSource *>(source.get()) != nullptr);
    }

    void anotherConnectionsWritesArriveInOrder()
    {
        exec("insert into Company (CompanyName) values ('Before')");
        const qint64 before = scalar("select max(PKey) from Company").toLongLong();
        QSqlDatabase d = m_gateway->database();
        const qint64 start = ChangeLogTable::lastSeq(d);
        const std::unique_ptr<ChangeSource> source = sourceFor(m_dbs);
        QSignalSpy arrived(source.get(), &ChangeSource::arrived);
        QSignalSpy failed(source.get(), &ChangeSource::failed);
        source->start(start);
        QTest::qWait(100);
        QCOMPARE(arrived.size(), 0); // older rows are old news

        exec(QStringLiteral("update Company set CompanyName = 'Changed' where PKey = %1").arg(before));
        QTRY_COMPARE(flatten(arrived).size(), 1);
        exec("insert into Company (CompanyName) values ('New')");
        const qint64 added = scalar("select max(PKey) from Company").toLongLong();
        exec(QStringLiteral("delete from Company where PKey = %1").arg(before));
        QTRY_COMPARE(flatten(arrived).size(), 3);
        QTest::qWait(400); // a safety poll or two later: still no repeats
        const ChangeEntries all = flatten(arrived);
        QCOMPARE(all.size(), 3);
        const QList<QPair<ChangeKind, qint64>> expected{
            {ChangeKind::Update, before}, {ChangeKind::Insert, added}, {ChangeKind::Delete, before}};
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(all[i].kind, expected[i].first);
            QCOMPARE(all[i].key, expected[i].second);
            QCOMPARE(all[i].table, QStringLiteral("Company"));
            QVERIFY(all[i].seq > (i ? all[i - 1].seq : start));
        }
        QCOMPARE(failed.size(), 0);
        source->stop();
    }

    void sourceFailsWhenTheDatabaseGoes()
    {
        EngineDatabases doomed;
        QVERIFY2(doomed.create(QStringLiteral("live_gone")).isEmpty(), "no second database");
        if (pg() && doomed.pg.database.isEmpty())
            QSKIP("no test PostgreSQL server");
        const std::unique_ptr<ChangeSource> source = sourceFor(doomed);
        QSignalSpy failed(source.get(), &ChangeSource::failed);
        QSignalSpy arrived(source.get(), &ChangeSource::arrived);
        source->start(0);
        QTest::qWait(100);
        QCOMPARE(failed.size(), 0);
        if (pg())
            doomed.drop();
        else
            QVERIFY(QFile::remove(doomed.sqlite.database));
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(!failed[0][0].toString().isEmpty());
        QTest::qWait(400);
        QCOMPARE(failed.size(), 1); // stopped: it does not fail again and again
        QCOMPARE(arrived.size(), 0);
    }

    // A workstation that read the log last a day ago: the rows after its
    // last one were trimmed, so it cannot tell what changed.
    void logTrimmedPastTheLastRowReadMeansEverything()
    {
        QSqlDatabase d = m_gateway->database();
        exec("insert into Company (CompanyName) values ('Seen')");
        const qint64 seen = ChangeLogTable::lastSeq(d);
        exec("insert into Company (CompanyName) values ('Missed')");
        exec(QStringLiteral("delete from ChangeLog where Seq <= %1").arg(seen + 1));
        exec("insert into Company (CompanyName) values ('After')");
        const qint64 after = scalar("select max(PKey) from Company").toLongLong();
        const std::unique_ptr<ChangeSource> source = sourceFor(m_dbs);
        QSignalSpy arrived(source.get(), &ChangeSource::arrived);
        source->start(seen);
        QTRY_VERIFY(!arrived.isEmpty());
        const ChangeEntries all = flatten(arrived);
        QVERIFY(all.size() > 2);
        QVERIFY(all.first().manyRows());
        QVERIFY(std::any_of(all.cbegin(), all.cend(), [](const ChangeEntry &e) {
            return e.manyRows() && e.table.compare(QStringLiteral("Person"), Qt::CaseInsensitive) == 0;
        }));
        QCOMPARE(all.last().key, after);
        QCOMPARE(all.last().kind, ChangeKind::Insert);
        source->stop();

        // Holes of rolled-back writes are no such news.
        exec("insert into Company (CompanyName) values ('Later')");
        const qint64 now = ChangeLogTable::lastSeq(d);
        exec(QStringLiteral("delete from ChangeLog where Seq = %1").arg(now));
        exec("insert into Company (CompanyName) values ('Last')");
        const std::unique_ptr<ChangeSource> again = sourceFor(m_dbs);
        QSignalSpy more(again.get(), &ChangeSource::arrived);
        again->start(now - 1);
        QTRY_VERIFY(!more.isEmpty());
        QTest::qWait(100);
        const ChangeEntries rows = flatten(more);
        QCOMPARE(rows.size(), 1);
        QVERIFY(!rows.first().manyRows());
        again->stop();
    }

    // After a login the hub hears another workstation's write, not its own.
    void sessionHearsOthersNotItself()
    {
        LiveSession::begin(*m_gateway, QStringLiteral("admin"));
        QVERIFY(LiveChanges::instance().listening());
        QSignalSpy changed(&LiveChanges::instance(), &LiveChanges::changed);
        // The connection comes back (its server went away): still named.
        m_gateway->closeConnections();
        exec("insert into Company (CompanyName) values ('Mine')");
        auto other = EngineDatabases::gateway(settings(m_dbs));
        QSqlDatabase od = other->database();
        QVERIFY(ChangeAuthor::set(od, QStringLiteral("bob"), QStringLiteral("0123456789abcdef")));
        QVERIFY(EngineDatabases::execError(*other, "insert into Company (CompanyName) values ('Theirs')").isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 6000);
        QTest::qWait(300);
        const ChangeEntries heard = flatten(changed);
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard[0].user, QStringLiteral("bob"));
        QCOMPARE(heard[0].kind, ChangeKind::Insert);
        LiveSession::end();
        QVERIFY(!LiveChanges::instance().listening());
    }

    // Another login (after a logout, another database, a web session the
    // server forgot): what changed in between was heard by nobody, so the
    // open windows are told to read again what they show.
    void aNewSessionStartsWithEverything()
    {
        LiveSession::begin(*m_gateway, QStringLiteral("admin"));
        LiveSession::end();
        QSignalSpy changed(&LiveChanges::instance(), &LiveChanges::changed);
        LiveSession::begin(*m_gateway, QStringLiteral("admin"));
        QVERIFY(!changed.isEmpty());
        const ChangeEntries first = changed.first()[0].value<ChangeEntries>();
        QVERIFY(!first.isEmpty());
        QVERIFY(std::all_of(first.cbegin(), first.cend(), [](const ChangeEntry &e) { return e.manyRows(); }));
        LiveSession::end();
    }
};

int main(int argc, char **argv) { return runOnEveryEngine<TestChangeSources>(argc, argv); }

#include "tst_ChangeSources.moc"
