// The program's PostgreSQL connection dropped by the server (a restart, an
// administrator ending the sessions): the next read, save or unit of work
// goes on on a fresh connection; while the server stays away the user gets
// one plain message and keeps the changes; an import stops at the first
// "does not answer"; live refresh's listening connection, ended with the
// others, is read no more and listens again once the server answers.
#include "EngineDatabases.h"

#include "core/data/DataGateway.h"
#include "core/data/InsertProtocol.h"
#include "core/data/Recordset.h"
#include "core/data/SaveOutcome.h"
#include "core/import/RecordImporters.h"
#include "core/live/ChangeAuthor.h"
#include "core/live/ChangeLogTable.h"
#include "core/live/LiveChanges.h"
#include "core/live/LiveSession.h"
#include "core/live/PostgresChangeSource.h"

#include <QtTest>

using namespace tess;

class tst_PgConnectionLoss : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void goesOnAfterTheConnectionsWereEnded();
    void unitOfWorkCutOffMidway();
    void plainMessageWhileTheServerStaysAway();
    void serverNeverReachedIsToldTheSameWay();
    void importStopsAtTheFirstServerFailure();
    void listeningConnectionEndedWithNewsPending();
    void liveRefreshListensAgainOnceTheServerAnswers();

private:
    // Ends every session of the test database but the fixture's own.
    void endSessions();
    void allowConnections(bool on);
    QString companyName(int key);
    int m_key = 0;
    EngineDatabases m_db;
    std::unique_ptr<DataGateway> m_boot;
};

void tst_PgConnectionLoss::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("TESSARINE_PG_HOST"))
        QSKIP("no PostgreSQL test server (TESSARINE_PG_HOST)");
    const QString error = m_db.create(QStringLiteral("tess_loss"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_boot = EngineDatabases::gateway(m_db.pgBoot);
    auto g = EngineDatabases::gateway(m_db.pg);
    Recordset rs;
    QVERIFY(g->openRecordset(rs, QStringLiteral("select * from company where PKey=0")));
    rs.addNew();
    rs.setValue(QStringLiteral("CompanyName"), QStringLiteral("Before"));
    const DataStatus st = InsertProtocol::saveRecord(*g, rs, QStringLiteral("company"), 1, &m_key);
    QVERIFY2(st, qPrintable(st.text()));
}

void tst_PgConnectionLoss::cleanupTestCase()
{
    if (m_boot) {
        allowConnections(true);
        m_boot.reset();
    }
    m_db.drop();
}

void tst_PgConnectionLoss::endSessions()
{
    QVERIFY(EngineDatabases::execError(*m_boot,
                                       QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                                      "where datname = '%1' and pid <> pg_backend_pid()")
                                           .arg(m_db.pg.database))
                .isEmpty());
}

void tst_PgConnectionLoss::allowConnections(bool on)
{
    EngineDatabases::execError(*m_boot, QStringLiteral("alter database %1 allow_connections %2")
                                            .arg(m_db.pg.database, on ? QStringLiteral("true") : QStringLiteral("false")));
}

QString tst_PgConnectionLoss::companyName(int key)
{
    auto other = EngineDatabases::gateway(m_db.pg);
    return EngineDatabases::scalar(*other, QStringLiteral("select CompanyName from company where PKey=%1").arg(key))
        .toString();
}

void tst_PgConnectionLoss::goesOnAfterTheConnectionsWereEnded()
{
    auto g = EngineDatabases::gateway(m_db.pg);
    Recordset rs;
    QVERIFY(g->openRecordset(rs, QStringLiteral("select * from company where PKey=%1").arg(m_key)));

    // A save, a read and a unit of work, each the first thing after the
    // server ended the connection.
    endSessions();
    rs.setValue(QStringLiteral("CompanyName"), QStringLiteral("Saved after the loss"));
    DataStatus st = g->saveRecordset(rs);
    QVERIFY2(st, qPrintable(st.text()));
    QCOMPARE(companyName(m_key), QStringLiteral("Saved after the loss"));

    endSessions();
    Recordset again;
    st = g->openRecordset(again, QStringLiteral("select * from company where PKey=%1").arg(m_key));
    QVERIFY2(st, qPrintable(st.text()));
    QCOMPARE(again.value(QStringLiteral("CompanyName")).toString(), QStringLiteral("Saved after the loss"));

    endSessions();
    {
        DataGateway::Transaction unit(*g);
        QVERIFY2(unit.status(), qPrintable(unit.status().text()));
        again.setValue(QStringLiteral("CompanyName"), QStringLiteral("In a unit"));
        QVERIFY(g->saveRecordset(again));
        QVERIFY(unit.commit());
    }
    QCOMPARE(companyName(m_key), QStringLiteral("In a unit"));
}

void tst_PgConnectionLoss::unitOfWorkCutOffMidway()
{
    auto g = EngineDatabases::gateway(m_db.pg);
    Recordset rs;
    QVERIFY(g->openRecordset(rs, QStringLiteral("select * from company where PKey=%1").arg(m_key)));
    const QString before = rs.value(QStringLiteral("CompanyName")).toString();
    {
        DataGateway::Transaction unit(*g);
        QVERIFY(unit.status());
        rs.setValue(QStringLiteral("CompanyName"), QStringLiteral("Half"));
        endSessions();
        // The unit's transaction died: nothing is tried again behind the
        // user's back, and the change stays pending for the next OK.
        const DataStatus st = g->saveRecordset(rs);
        QVERIFY(!st);
        QCOMPARE(st.number, DataErrorCode::ServerGone);
        QVERIFY(!unit.commit());
    }
    QVERIFY(rs.hasPendingChanges());
    QCOMPARE(companyName(m_key), before);
    {
        DataGateway::Transaction unit(*g);
        QVERIFY2(unit.status(), qPrintable(unit.status().text()));
        QVERIFY(g->saveRecordset(rs));
        QVERIFY(unit.commit());
    }
    QCOMPARE(companyName(m_key), QStringLiteral("Half"));
}

void tst_PgConnectionLoss::plainMessageWhileTheServerStaysAway()
{
    auto g = EngineDatabases::gateway(m_db.pg);
    Recordset rs;
    QVERIFY(g->openRecordset(rs, QStringLiteral("select * from company where PKey=%1").arg(m_key)));
    rs.setValue(QStringLiteral("CompanyName"), QStringLiteral("Kept on screen"));
    allowConnections(false);
    endSessions();
    DataStatus st = g->saveRecordset(rs);
    allowConnections(true);
    QVERIFY(!st);
    QCOMPARE(st.number, DataErrorCode::ServerGone);
    QVERIFY2(st.text().startsWith(QStringLiteral("The database server does not answer: ")), qPrintable(st.text()));
    const SaveOutcome told = SaveOutcome::of(st);
    QVERIFY2(told.message.endsWith(QStringLiteral("; your changes are still on screen.")), qPrintable(told.message));
    QVERIFY2(!told.message.contains(QStringLiteral("Error ")), qPrintable(told.message));
    QVERIFY(rs.hasPendingChanges());

    st = g->saveRecordset(rs);
    QVERIFY2(st, qPrintable(st.text()));
    QCOMPARE(companyName(m_key), QStringLiteral("Kept on screen"));
}

// A server that is not there at all (the first read of a window, a save)
// is told as one that went away, on one line; a database that does not
// exist is not.
void tst_PgConnectionLoss::serverNeverReachedIsToldTheSameWay()
{
    ConnectionSettings nowhere = m_db.pg;
    nowhere.server = QStringLiteral("127.0.0.1:1");
    DataGateway g;
    g.setConnection(nowhere);
    Recordset rs;
    DataStatus st = g.openRecordset(rs, QStringLiteral("select * from company"));
    QCOMPARE(st.number, DataErrorCode::ServerGone);
    QVERIFY2(st.text().startsWith(QStringLiteral("The database server does not answer: ")), qPrintable(st.text()));
    QVERIFY2(!st.text().contains(u'\n') && !st.text().contains(u'\t'), qPrintable(st.text()));

    ConnectionSettings missing = m_db.pg;
    missing.database = QStringLiteral("no_such_database_here");
    DataGateway h;
    h.setConnection(missing);
    st = h.openRecordset(rs, QStringLiteral("select 1"));
    QVERIFY(!st);
    QVERIFY2(st.number != DataErrorCode::ServerGone, qPrintable(st.text()));
}

void tst_PgConnectionLoss::importStopsAtTheFirstServerFailure()
{
    auto g = EngineDatabases::gateway(m_db.pg);
    QVector<VCardContact> contacts(40);
    for (int i = 0; i < contacts.size(); ++i) {
        contacts[i].firstName = QStringLiteral("Gone");
        contacts[i].lastName = QStringLiteral("Contact %1").arg(i);
    }
    ImportProgress progress;
    progress.showing = [this](int index, int, const QString &) {
        if (index == 6) { // the server goes away while the sixth is read
            allowConnections(false);
            endSessions();
        }
    };
    const ImportSummary summary = ContactImporter(*g, {}).run(contacts, progress);
    allowConnections(true);
    QCOMPARE(summary.imported, 5);
    QVERIFY2(summary.skipped.isEmpty(), qPrintable(summary.details().left(300)));
    QCOMPARE(summary.notDone, 35);
    QVERIFY2(summary.failure.startsWith(QStringLiteral("The database server does not answer")), qPrintable(summary.failure));
    QVERIFY2(summary.headline().startsWith(QStringLiteral("5 imported, 35 not: The database server does not answer")),
             qPrintable(summary.headline()));
    QVERIFY(summary.details().isEmpty());
}

// News on the listening connection and the connection ended before the
// program reads it: the driver's read must not run on into a connection
// the news's handler dropped (a crash), and nothing arrives twice.
void tst_PgConnectionLoss::listeningConnectionEndedWithNewsPending()
{
    auto g = EngineDatabases::gateway(m_db.pg);
    QSqlDatabase db = g->database();
    QVERIFY(ChangeLogTable::ensure(db));
    // A short safety poll: a connection ended with no news on it shows
    // only there.
    PostgresChangeSource source(m_db.pg, 300);
    QSignalSpy arrived(&source, &ChangeSource::arrived);
    source.start(ChangeLogTable::lastSeq(db));
    QTest::qWait(50);
    for (int round = 0; round < 5; ++round) {
        auto writer = EngineDatabases::gateway(m_db.pg);
        QVERIFY(EngineDatabases::execError(*writer, QStringLiteral("update company set CompanyName = 'Round %1' where PKey = %2")
                                                        .arg(round)
                                                        .arg(m_key))
                    .isEmpty());
        endSessions(); // the notification waits on the socket, then its end
        QTest::qWait(100);
    }
    const auto heard = [&arrived] {
        QList<qint64> seqs;
        for (const QList<QVariant> &signal : arrived)
            for (const ChangeEntry &e : signal[0].value<ChangeEntries>())
                seqs << e.seq;
        return seqs;
    };
    QTRY_COMPARE_WITH_TIMEOUT(heard().size(), 5, 8000);
    QTest::qWait(400);
    const QList<qint64> seqs = heard();
    QCOMPARE(QSet<qint64>(seqs.cbegin(), seqs.cend()).size(), 5); // none twice
    QCOMPARE(seqs.size(), 5);
}

void tst_PgConnectionLoss::liveRefreshListensAgainOnceTheServerAnswers()
{
    auto g = EngineDatabases::gateway(m_db.pg);
    LiveSession::begin(*g, QStringLiteral("admin"));
    QVERIFY(LiveChanges::instance().listening());
    QSignalSpy changed(&LiveChanges::instance(), &LiveChanges::changed);

    allowConnections(false);
    endSessions();
    QTRY_VERIFY_WITH_TIMEOUT(!LiveChanges::instance().listening(), 8000); // its safety poll found it gone
    allowConnections(true);

    // Another workstation writes while this one hears nothing ...
    auto other = EngineDatabases::gateway(m_db.pg);
    QSqlDatabase od = other->database();
    QVERIFY(ChangeAuthor::set(od, QStringLiteral("bob"), QStringLiteral("0123456789abcdef")));
    QVERIFY(EngineDatabases::execError(*other, QStringLiteral("update company set CompanyName = 'While away' where PKey = %1")
                                                   .arg(m_key))
                .isEmpty());
    QTest::qWait(200);
    QVERIFY(changed.isEmpty());
    // ... until its own next read opens a connection again.
    Recordset rs;
    const DataStatus read = g->openRecordset(rs, QStringLiteral("select * from company where PKey=%1").arg(m_key));
    QVERIFY2(read, qPrintable(read.text()));
    QCOMPARE(rs.value(QStringLiteral("CompanyName")).toString(), QStringLiteral("While away"));
    QTRY_VERIFY(LiveChanges::instance().listening());
    QTRY_VERIFY(!changed.isEmpty());
    bool heard = false;
    for (const QList<QVariant> &signal : changed)
        for (const ChangeEntry &e : signal[0].value<ChangeEntries>())
            heard = heard || (e.user == QStringLiteral("bob") && e.key == m_key);
    QVERIFY(heard);
    LiveSession::end();
}

QTEST_GUILESS_MAIN(tst_PgConnectionLoss)
#include "tst_PgConnectionLoss.moc"
