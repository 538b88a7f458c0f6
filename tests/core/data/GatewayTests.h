/*
 * Runs one set of DataGateway checks against a real database picked at construction: a SQLite file
 * in a temporary directory, or a PostgreSQL database created for this process and dropped at the
 * end. initTestCase builds the shared connection settings and an admin gateway, and init then
 * rebuilds every fixture table and view and inserts the same four Item rows before each slot, so
 * slots never see each other's writes. Most slots make their own gateway through newGateway and
 * compare its results with what exec and scalar see through the admin gateway. m_kept is the one
 * gateway that outlives a slot's data rows.
 */
#pragma once

// The gateway test body, run against SQLite (tests/core/data,
// tst_DataGateway) and PostgreSQL (tests/integration/data,
// tst_DataGatewayPg, skipped without TESSARINE_PG_HOST).

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"
#include "core/data/RecordStamp.h"
#include "core/data/Recordset.h"
#include "core/data/RowStream.h"
#include "core/data/SqlDialect.h"
#include "core/data/StatementCache.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tess;

// Qt Test object parameterised by Engine, so the same private slots run on both engines. ddl()
// supplies engine-specific DDL text, and pg() narrows or skips the checks that differ between
// engines.
class GatewayTests : public QObject
{
    Q_OBJECT
public:
    enum class Engine { SQLite, PostgreSQL };
    // Only records the engine; nothing connects until Qt Test calls initTestCase.
    explicit GatewayTests(Engine engine) : m_engine(engine) {}

private:
    Engine m_engine;
    // Holds the SQLite database file; QTemporaryDir removes its directory when destroyed, so the
    // file lives only as long as the test object.
    QTemporaryDir m_dir;
    // Filled in by initTestCase. createIfMissing is set only while the admin gateway is made and
    // cleared afterwards, so later gateways open an existing database.
    ConnectionSettings m_settings;
    // Set only at the end of a successful initTestCase; cleanupTestCase uses it to skip teardown
    // after a skip or a failed setup.
    bool m_ready = false;
    // Name of the per-process PostgreSQL database; stays empty on SQLite.
    QString m_pgDb;
    std::unique_ptr<DataGateway> m_admin; // runs the fixture DDL
    std::unique_ptr<DataGateway> m_kept;  // keptStatementsRebindEveryValue's, across its rows

    bool pg() const { return m_engine == Engine::PostgreSQL; }
    // Picks one of two DDL texts by engine, e.g. INTEGER PRIMARY KEY AUTOINCREMENT on SQLite
    // against an identity column on PostgreSQL.
    QString ddl(const QString &sqlite, const QString &postgres) const { return pg() ? postgres : sqlite; }

    // Each call yields a separate gateway, configured with m_settings as they stand at the time of
    // the call.
    std::unique_ptr<DataGateway> newGateway() const
    {
        auto g = std::make_unique<DataGateway>();
        g->setConnection(m_settings);
        return g;
    }

    // Runs fixture SQL on the admin gateway. A QVERIFY2 failure inside this helper returns only
    // from the helper; the calling slot goes on, but the test is already marked failed.
    void exec(const QString &sql)
    {
        DataStatus st;
        QSqlDatabase db = m_admin->database(&st);
        QVERIFY2(db.isOpen(), qPrintable(st.description));
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }

    // Reads the first column of the first row through the admin gateway. It returns a null
    // QVariant and only logs a warning on error or on an empty result, so callers' toInt() then
    // yields 0 instead of aborting.
    QVariant scalar(const QString &sql)
    {
        DataStatus st;
        QSqlDatabase db = m_admin->database(&st);
        QSqlQuery q(db);
        // An empty result counts like a failed query here: q.next() is false, so the caller gets a
        // null QVariant.
        if (!q.exec(sql) || !q.next()) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return QVariant();
        }
        return q.value(0);
    }

    // Opens rs and fails the slot with the SQL text, error number and description when the gateway
    // reports an error or leaves the recordset closed.
    void open(DataGateway &g, Recordset &rs, const QString &sql)
    {
        const DataStatus st = g.openRecordset(rs, sql);
        QVERIFY2(st.ok, qPrintable(QStringLiteral("%1: %2 %3").arg(sql).arg(st.number).arg(st.description)));
        QVERIFY(rs.isOpen());
    }

    // Builds a local QDateTime with hour, minute and second defaulting to zero; e.g. dt(2024, 5,
    // 1, 10, 30) is 2024-05-01 10:30:00.
    static QDateTime dt(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, mi, s));
    }

private slots:
    void initTestCase()
    {
        // PostgreSQL first needs a bootstrap connection to an existing database, so that the test
        // database can be created.
        if (pg()) {
            const QByteArray host = qgetenv("TESSARINE_PG_HOST");
            if (host.isEmpty())
                QSKIP("TESSARINE_PG_HOST is not set: no PostgreSQL to test against");
            // Server is written as host:port from two environment variables; an unset port leaves
            // just "host:".
            const QString server = QString::fromLocal8Bit(host) + QLatin1Char(':')
                                   + QString::fromLocal8Bit(qgetenv("TESSARINE_PG_PORT"));
            ConnectionSettings boot;
            boot.kind = QStringLiteral("2");
            boot.server = server;
            boot.user = QString::fromLocal8Bit(qgetenv("TESSARINE_PG_USER"));
            boot.database = QString::fromLocal8Bit(qgetenv("TESSARINE_PG_DB"));
            // A database of our own, so fixture tables meet nobody else's.
            m_pgDb = QStringLiteral("tess_gw_%1").arg(QCoreApplication::applicationPid());
            {
                DataGateway g;
                g.setConnection(boot);
                DataStatus st;
                QSqlDatabase db = g.database(&st);
                QVERIFY2(db.isOpen(), qPrintable(st.description));
                QSqlQuery q(db);
                // The result of the drop is ignored, so a database left over by an earlier run
                // with the same process id is removed and a missing one does no harm.
                q.exec(QStringLiteral("drop database if exists ") + m_pgDb);
                QVERIFY2(q.exec(QStringLiteral("create database ") + m_pgDb), qPrintable(q.lastError().text()));
            }
            // Later gateways keep the server and user of the bootstrap connection but point at the
            // new database.
            m_settings = boot;
            m_settings.database = m_pgDb;
        } else {
            QVERIFY(m_dir.isValid());
            m_settings.kind = QStringLiteral("1");
            // createIfMissing is needed because gateway.db does not exist yet in the fresh
            // temporary directory.
            m_settings.database = m_dir.filePath(QStringLiteral("gateway.db"));
            m_settings.createIfMissing = true;
        }
        m_admin = newGateway();
        if (pg())
            exec(QStringLiteral("create extension if not exists citext"));
        m_settings.createIfMissing = false;
        m_ready = true;
    }

    void cleanupTestCase()
    {
        // m_kept is released before the m_ready check. Both gateways on the test database are gone
        // before the drop, which also uses with (force) so PostgreSQL ends any session still
        // attached.
        m_kept.reset();
        if (!m_ready)
            return;
        m_admin.reset();
        if (pg()) {
            // PostgreSQL cannot drop the database a session is connected to, so the drop goes
            // through the bootstrap database named in TESSARINE_PG_DB.
            ConnectionSettings boot = m_settings;
            boot.database = QString::fromLocal8Bit(qgetenv("TESSARINE_PG_DB"));
            DataGateway g;
            g.setConnection(boot);
            QSqlDatabase db = g.database();
            QSqlQuery q(db);
            // The outcome of the drop is not checked, so cleanup never fails the run.
            q.exec(QStringLiteral("drop database if exists ") + m_pgDb + QStringLiteral(" with (force)"));
        }
    }

    // Qt Test calls init before every slot. Views are dropped before the tables because they
    // select from Item, and PostgreSQL refuses to drop a table a view depends on without cascade.
    void init()
    {
        for (const char *v : {"ItemView", "ItemSimple"})
            exec(QStringLiteral("drop view if exists ") + QLatin1String(v));
        for (const char *t : {"Item", "task", "person", "TaskGroup", "TaskNote"})
            exec(QStringLiteral("drop table if exists ") + QLatin1String(t));
        // The CHECK on Qty (below 1000) is what the failing saves run into with 5000. Name and
        // Notes compare without case on both engines. UserRecord and TimeRecord are the columns
        // InsertProtocol stamps.
        exec(ddl(QStringLiteral("create table Item (PKey INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "Name VARCHAR(50) COLLATE NOCASE NOT NULL, Qty SMALLINT CHECK (Qty IS NULL OR Qty < 1000), "
                                "Price DOUBLE, Weight REAL, Made DATETIME, Notes TEXT COLLATE NOCASE, "
                                "UserRecord INTEGER, TimeRecord DATETIME)"),
                 QStringLiteral("create table Item (PKey integer generated by default as identity primary key, "
                                "Name citext not null, Qty smallint check (Qty is null or Qty < 1000), "
                                "Price double precision, Weight real, Made timestamp, Notes citext, "
                                "UserRecord integer, TimeRecord timestamp)")));
        // ItemView carries two computed columns, Shout (text) and Twice (integer), whose reported
        // types typesThroughView checks. ItemSimple is the single-table view that
        // saveThroughSingleTableView writes through.
        exec(QStringLiteral("create view ItemView as select PKey, Name, Qty, Price, Made, Name || '!' as Shout, "
                            "Qty * 2 as Twice from Item"));
        exec(QStringLiteral("create view ItemSimple as select PKey, Name, Qty from Item"));
        // task, person, TaskGroup and TaskNote serve the insert protocol and editor tests; on
        // PostgreSQL their text columns are also citext.
        exec(ddl(QStringLiteral("create table task (PKey INTEGER PRIMARY KEY AUTOINCREMENT, TskName TEXT COLLATE NOCASE, "
                                "UserRecord INTEGER, TimeRecord DATETIME)"),
                 QStringLiteral("create table task (PKey integer generated by default as identity primary key, "
                                "TskName citext, UserRecord integer, TimeRecord timestamp)")));
        exec(ddl(QStringLiteral("create table person (PKey INTEGER PRIMARY KEY AUTOINCREMENT, FirstName TEXT COLLATE NOCASE, "
                                "UserRecord INTEGER)"),
                 QStringLiteral("create table person (PKey integer generated by default as identity primary key, "
                                "FirstName citext, UserRecord integer)")));
        exec(ddl(QStringLiteral("create table TaskGroup (GroupID INTEGER PRIMARY KEY AUTOINCREMENT, GroupName TEXT, "
                                "Parent INTEGER, Ierarch TEXT, Code INTEGER, UserRecord INTEGER, TimeRecord DATETIME)"),
                 QStringLiteral("create table TaskGroup (GroupID integer generated by default as identity primary key, "
                                "GroupName citext, Parent integer, Ierarch citext, Code integer, UserRecord integer, "
                                "TimeRecord timestamp)")));
        exec(ddl(QStringLiteral("create table TaskNote (PKey INTEGER PRIMARY KEY AUTOINCREMENT, TaskKey INTEGER, "
                                "Note TEXT)"),
                 QStringLiteral("create table TaskNote (PKey integer generated by default as identity primary key, "
                                "TaskKey integer, Note citext)")));
        // PostgreSQL gets typed timestamp literals; SQLite stores dates as plain text in the form
        // the gateway expects back.
        const QString made1 = pg() ? QStringLiteral("timestamp '2024-05-01 10:30:00'") : QStringLiteral("'2024-05-01 10:30:00'");
        const QString made2 = pg() ? QStringLiteral("timestamp '2023-12-24 00:00:00'") : QStringLiteral("'2023-12-24 00:00:00'");
        const QString made3 = pg() ? QStringLiteral("timestamp '2024-02-29 23:59:59'") : QStringLiteral("'2024-02-29 23:59:59'");
        // The four rows are alpha, Beta, gamma and Äpfel, keyed in that order on the fresh tables.
        // Several checks rest on their values: Qty 5, 7, 5 and null; Price sum 1.5 + 2.25 + 0.1 +
        // 10 = 13.85; latest Made 2024-05-01 10:30.
        exec(QStringLiteral("insert into Item (Name, Qty, Price, Weight, Made, Notes) values ('alpha', 5, 1.5, 0.25, %1, 'first')").arg(made1));
        exec(QStringLiteral("insert into Item (Name, Qty, Price, Weight, Made, Notes) values ('Beta', 7, 2.25, 1.5, %1, null)").arg(made2));
        // The doubled quote stores the Notes value O'Brien, which the LIKE and bound-value checks
        // search for.
        exec(QStringLiteral("insert into Item (Name, Qty, Price, Weight, Made, Notes) values ('gamma', 5, 0.1, null, %1, 'O''Brien')").arg(made3));
        // Äpfel has non-ASCII letters for the case-folding checks, and a null Qty and Made for the
        // null-value checks.
        exec(QStringLiteral("insert into Item (Name, Qty, Price, Weight, Made, Notes) values ('Äpfel', null, 10, 2, null, 'ärger')"));
        // The tables were just recreated, so the admin gateway's cached schema is dropped before
        // any slot runs.
        m_admin->clearSchemaCache();
    }

    // ------------------------------------------------------------ reading

    void fieldsWithoutCase()
    {
        // Field names are looked up without regard to case, unknown names give -1 from fieldIndex,
        // and value() with an unknown name throws DataError instead of returning an empty variant.
        auto g = newGateway();
        Recordset rs;
        open(*g, rs, QStringLiteral("select PKey, Name, Qty from Item order by PKey"));
        QCOMPARE(rs.fieldCount(), 3);
        QCOMPARE(rs.fieldIndex(QStringLiteral("pkey")), 0);
        QCOMPARE(rs.fieldIndex(QStringLiteral("PKEY")), 0);
        QCOMPARE(rs.fieldIndex(QStringLiteral("nAmE")), 1);
        QCOMPARE(rs.fieldIndex(QStringLiteral("Missing")), -1);
        QCOMPARE(rs.field(1).name, QStringLiteral("Name")); // spelled as the SELECT writes it
        QCOMPARE(rs.value(QStringLiteral("pKey")), rs.value(0));
        QCOMPARE(rs.value(QStringLiteral("NAME")).toString(), QStringLiteral("alpha"));
        QCOMPARE(rs.recordCount(), 4);
        QVERIFY_THROWS_EXCEPTION(DataError, rs.value(QStringLiteral("Missing")));
    }

    void typesThroughView()
    {
        auto g = newGateway();
        Recordset rs;
        open(*g, rs, QStringLiteral("select * from ItemView order by PKey"));
        // Looks a column up by name and returns the type the recordset assigned to it.
        const auto type = [&](const char *name) { return rs.field(rs.fieldIndex(QLatin1String(name))).type; };
        QCOMPARE(type("PKey"), FieldType::Integer);
        QCOMPARE(type("Name"), FieldType::Text);
        QCOMPARE(type("Qty"), FieldType::SmallInt);
        QCOMPARE(type("Price"), FieldType::Double);
        QCOMPARE(type("Made"), FieldType::Date);
        QCOMPARE(type("Shout"), FieldType::Text);
        QCOMPARE(type("Twice"), FieldType::Integer);
        // Made comes back as a QDateTime on both engines, although SQLite stores it as text.
        QCOMPARE(rs.value(QStringLiteral("Made")).typeId(), QMetaType::QDateTime);
        QCOMPARE(rs.value(QStringLiteral("Made")).toDateTime(), dt(2024, 5, 1, 10, 30));
        QCOMPARE(rs.value(QStringLiteral("Qty")).typeId(), QMetaType::Int);
        QCOMPARE(rs.value(QStringLiteral("Qty")).toInt(), 5);
        QCOMPARE(rs.value(QStringLiteral("Shout")).toString(), QStringLiteral("alpha!"));
        // Twice is Qty * 2, so alpha's Qty of 5 gives 10.
        QCOMPARE(rs.value(QStringLiteral("Twice")).toInt(), 10);
        // Positions are 1-based: 4 is the last fixture row, Äpfel, whose Made and Qty are null.
        rs.setAbsolutePosition(4);
        QVERIFY(rs.value(QStringLiteral("Made")).isNull());
        QVERIFY(rs.value(QStringLiteral("Qty")).isNull());

        // Table columns: REAL is 4; keys and counters known.
        Recordset t;
        open(*g, t, QStringLiteral("select * from Item"));
        QCOMPARE(t.field(t.fieldIndex(QStringLiteral("Weight"))).type, FieldType::Single);
        QCOMPARE(t.field(t.fieldIndex(QStringLiteral("Notes"))).type, FieldType::Text);
        const FieldInfo &key = t.field(t.fieldIndex(QStringLiteral("PKey")));
        QVERIFY(key.isKey);
        QVERIFY(key.isAutoIncrement);
        QCOMPARE(key.baseTable.toLower(), QStringLiteral("item"));
        QVERIFY(!t.field(t.fieldIndex(QStringLiteral("Name"))).isKey);

        // Expressions fall back to the value's type.
        Recordset agg;
        // Aggregates carry no table column, so their types come from the values: count 4, latest
        // Made 2024-05-01 10:30, and a Price sum compared with a tolerance because 13.85 is not
        // exact in binary floating point. min(Name) depends on the collation, so only its text
        // type is checked.
        open(*g, agg, QStringLiteral("select count(*) as N, max(Made) as Latest, sum(Price) as Total, min(Name) as First from Item"));
        QCOMPARE(agg.field(0).type, FieldType::Integer);
        QCOMPARE(agg.value(0).toInt(), 4);
        QCOMPARE(agg.field(1).type, FieldType::Date);
        QCOMPARE(agg.value(1).toDateTime(), dt(2024, 5, 1, 10, 30));
        QCOMPARE(agg.field(2).type, FieldType::Double);
        QVERIFY(qAbs(agg.value(2).toDouble() - 13.85) < 1e-9);
        QVERIFY(FieldType::isText(agg.field(3).type));
    }

    // Row by row, what openRecordset would have loaded: names, types,
    // converted values; a stop; no other read meanwhile; errors.
    void readRowsAsOpenRecordsetWould()
    {
        // Each SELECT is loaded once with openRecordset and then streamed with readRows. Every
        // streamed row must match the loaded one in names and values, and in value type wherever
        // both report the same field type. The last SELECT returns no rows, so the callback never
        // runs and both counts are 0.
        auto g = newGateway();
        for (const char *select : {"select * from Item order by PKey", "select * from ItemView order by PKey",
                                   "select i.Name, t.TskName, i.Made from Item i left join task t on t.PKey = i.PKey "
                                   "order by i.PKey",
                                   "select * from Item where PKey < 0"}) {
            const QString sql = QLatin1String(select);
            Recordset rs;
            open(*g, rs, sql);
            int row = 0;
            QString mismatch;
            // The callback's return value decides whether streaming goes on, so the first mismatch
            // stops it and leaves its message in mismatch.
            const DataStatus st = g->readRows(sql, [&](const StreamRow &r) {
                if (r.count() != rs.fieldCount())
                    mismatch = QStringLiteral("field count");
                for (int c = 0; mismatch.isEmpty() && c < r.count(); ++c) {
                    const QVariant &loaded = rs.valueAt(row, c);
                    if (r.field(c).name != rs.field(c).name || r.value(c) != loaded
                        || (r.field(c).type == rs.field(c).type && r.value(c).typeId() != loaded.typeId()))
                        mismatch = QStringLiteral("row %1, %2").arg(row).arg(rs.field(c).name);
                }
                ++row;
                return mismatch.isEmpty();
            });
            QVERIFY2(st.ok, qPrintable(st.description));
            QVERIFY2(mismatch.isEmpty(), qPrintable(sql + QStringLiteral(": ") + mismatch));
            QCOMPARE(row, rs.recordCount());
        }

        int seen = 0;
        DataStatus inner;
        // While readRows holds the gateway, a nested openRecordset on it returns Busy. The
        // callback returns false on the first row because alpha's Made is a date, so exactly one
        // row is seen.
        QVERIFY(g->readRows(QStringLiteral("select Made from Item order by PKey"), [&](const StreamRow &r) {
            ++seen;
            Recordset other;
            inner = g->openRecordset(other, QStringLiteral("select * from Item"));
            return r.value(0).typeId() != QMetaType::QDateTime; // stops at the first row: a date
        }));
        QCOMPARE(seen, 1);
        QCOMPARE(inner.number, DataErrorCode::Busy);
        Recordset after;
        // Once readRows has returned, the same gateway opens recordsets again.
        open(*g, after, QStringLiteral("select * from Item")); // no longer busy

        QVERIFY(!g->readRows(QStringLiteral("select * from NoSuchTable"), [](const StreamRow &) { return true; }).ok);
        // An UPDATE produces no result rows, so the callback is never called and seen stays at 1;
        // the statement still reports success.
        QVERIFY(g->readRows(QStringLiteral("update Item set Qty = Qty where PKey = 0"), [&](const StreamRow &) {
            ++seen;
            return true;
        }));
        QCOMPARE(seen, 1);
    }

    void emptyResultAndErrors()
    {
        auto g = newGateway();
        Recordset rs;
        // No row has key -1, so the recordset is open, empty, at both BOF and EOF, and still
        // carries the field types from the result's columns.
        open(*g, rs, QStringLiteral("select * from Item where PKey = -1"));
        QCOMPARE(rs.recordCount(), 0);
        QVERIFY(rs.isEof());
        QVERIFY(rs.isBof());
        QCOMPARE(rs.field(rs.fieldIndex(QStringLiteral("Made"))).type, FieldType::Date);

        // A failed open returns a nonzero number, a description naming the bad table, and leaves
        // the recordset closed.
        DataStatus st = g->openRecordset(rs, QStringLiteral("select * from NoSuchTable"));
        QVERIFY(!st.ok);
        QVERIFY(st.number != 0);
        QVERIFY2(st.description.contains(QStringLiteral("nosuchtable"), Qt::CaseInsensitive), qPrintable(st.description));
        QVERIFY(!rs.isOpen());
        // The gateway is usable after a failure.
        open(*g, rs, QStringLiteral("select * from Item"));
    }

    void dialectOnEngine()
    {
        auto g = newGateway();
        Recordset rs;
        // Jet-style SQL is rewritten for the engine. top 2 by Price descending keeps Äpfel (10)
        // and Beta (2.25), and the first row is Äpfel.
        open(*g, rs, QStringLiteral("select top 2 PKey, Name from Item order by Price desc"));
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("Äpfel"));

        // #mm/dd/yyyy# literals are month first: Made before 2024-05-01 00:00 and from 2023-12-24
        // on leaves Beta (2023-12-24) and gamma (2024-02-29), Beta first by Made.
        open(*g, rs, QStringLiteral("select Name from Item where Made < #05/01/2024# and Made >= #12/24/2023# order by Made"));
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.value(0).toString(), QStringLiteral("Beta"));

        // Only alpha was made on 2024-05-01, so day, month and year together select one row.
        open(*g, rs, QStringLiteral("select Name from Item where day(Made)=1 AND month(Made)=5 and year(Made)=2024"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value(0).toString(), QStringLiteral("alpha"));

        // On alpha: & joins text into alpha/first, mid is 1-based so mid('alpha', 2, 3) is lph,
        // left and right take two characters, and iif picks 'five' because Qty is 5.
        open(*g, rs, QStringLiteral("select ucase(Name) as U, lcase(Name) as L, iif(Qty=5, 'five', 'other') as I, "
                                    "Name & '/' & Notes as C, len(Name) as N, mid(Name, 2, 3) as M, left(Name, 2) as Le, "
                                    "right(Name, 2) as R from Item where Name = 'alpha'"));
        QCOMPARE(rs.value(QStringLiteral("U")).toString(), QStringLiteral("ALPHA"));
        QCOMPARE(rs.value(QStringLiteral("L")).toString(), QStringLiteral("alpha"));
        QCOMPARE(rs.value(QStringLiteral("I")).toString(), QStringLiteral("five"));
        QCOMPARE(rs.value(QStringLiteral("C")).toString(), QStringLiteral("alpha/first"));
        QCOMPARE(rs.value(QStringLiteral("N")).toInt(), 5);
        QCOMPARE(rs.value(QStringLiteral("M")).toString(), QStringLiteral("lph"));
        QCOMPARE(rs.value(QStringLiteral("Le")).toString(), QStringLiteral("al"));
        QCOMPARE(rs.value(QStringLiteral("R")).toString(), QStringLiteral("ha"));

        // ucase works beyond ASCII (the registered SQLite function; on
        // PostgreSQL upper() follows the database's LC_CTYPE); str() makes
        // numbers searchable as text.
        if (!pg()) {
            open(*g, rs, QStringLiteral("select ucase(Notes) as U from Item where Name = 'Äpfel'"));
            QCOMPARE(rs.value(0).toString(), QStringLiteral("ÄRGER"));
        }
        // Only Beta's Qty of 7 contains the digit 7; Äpfel's null Qty matches no pattern.
        open(*g, rs, QStringLiteral("select Name from Item where str(Qty) Like '%7%'"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value(0).toString(), QStringLiteral("Beta"));

        // String literals are never rewritten, even with Jet forms inside.
        open(*g, rs, QStringLiteral("select 'select top 1 #01/02/2003# & iif(a,b,c)' as T, Name from Item where Name = 'alpha'"));
        QCOMPARE(rs.value(0).toString(), QStringLiteral("select top 1 #01/02/2003# & iif(a,b,c)"));

        // now() and date() are the local clock.
        open(*g, rs, QStringLiteral("select now() as N, date() as D from Item where Name = 'alpha'"));
        QCOMPARE(rs.field(1).type, FieldType::Date);
        QCOMPARE(rs.value(1).toDateTime(), today());
        // now() must lie within two minutes of the test's own clock, which allows for the time
        // between the query and the check.
        QVERIFY(qAbs(rs.value(0).toDateTime().secsTo(QDateTime::currentDateTime())) < 120);
    }

    void caseInsensitiveText()
    {
        auto g = newGateway();
        Recordset rs;
        // Name is compared without case on both engines, so 'ALPHA' finds alpha and 'BE%' finds
        // Beta.
        open(*g, rs, QStringLiteral("select Name from Item where Name = 'ALPHA'"));
        QCOMPARE(rs.recordCount(), 1);
        open(*g, rs, QStringLiteral("select Name from Item where Name Like 'BE%'"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value(0).toString(), QStringLiteral("Beta"));
        open(*g, rs, QStringLiteral("select Name from Item where Name Like 'G%'"));
        QCOMPARE(rs.recordCount(), 1);
        // Only % is treated as a wildcard here; * is matched literally, so no name starts with G*.
        open(*g, rs, QStringLiteral("select Name from Item where Name Like 'G*'")); // * is a letter
        QCOMPARE(rs.recordCount(), 0);
        open(*g, rs, QStringLiteral("select Name from Item where Notes Like '%''BRIEN'")); // quotes inside
        QCOMPARE(rs.recordCount(), 1);
        open(*g, rs, QStringLiteral("select Name from Item where ucase(Name)='BETA'"));
        QCOMPARE(rs.recordCount(), 1);
        if (!pg()) {
            // SQLite's own LIKE folds ASCII only; the registered one folds all letters.
            open(*g, rs, QStringLiteral("select Name from Item where Name Like 'äPF%'"));
            QCOMPARE(rs.recordCount(), 1);
        }
    }

    // ------------------------------------------------------------ writing

    void pendingRowsAndSave()
    {
        // One batch covers every row state: alpha modified, Beta deleted, two new rows. Field
        // names in setValue are matched without case, as "made" shows.
        auto g = newGateway();
        Recordset rs;
        open(*g, rs, QStringLiteral("select * from Item order by PKey"));
        QVERIFY(!rs.hasPendingChanges());
        const int alphaKey = rs.value(QStringLiteral("PKey")).toInt();

        rs.setValue(QStringLiteral("Price"), 3.75);
        rs.setValue(QStringLiteral("made"), dt(2025, 1, 2, 3, 4, 5));
        QCOMPARE(rs.stateAt(0), RowState::Modified);
        rs.moveNext();
        rs.deleteCurrent();
        rs.addNew();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("delta"));
        // The text "12" is converted to the SmallInt type of Qty when set.
        rs.setValue(QStringLiteral("Qty"), QStringLiteral("12")); // converted to the field's type
        rs.setValue(QStringLiteral("TimeRecord"), dt(2024, 6, 7, 8, 9, 10));
        // A new row has no key until the save assigns the counter.
        QVERIFY(rs.value(QStringLiteral("PKey")).isNull());
        rs.addNew();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("epsilon"));
        QVERIFY(rs.hasPendingChanges());

        // The pending filter shows exactly the four changed rows: one modified, one deleted and
        // two new.
        rs.setFilterPending();
        QCOMPARE(rs.recordCount(), 4); // modified, deleted, two new
        rs.clearFilter();
        rs.moveLast();
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("epsilon"));

        const DataStatus st = g->saveRecordset(rs);
        QVERIFY2(st.ok, qPrintable(st.description));
        QVERIFY(!rs.hasPendingChanges());
        // 4 rows loaded, one deleted and two added give 5.
        QCOMPARE(rs.recordCount(), 5); // 4 - 1 + 2
        // The current row is still the last added one, with its counter.
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("epsilon"));
        const int epsilonKey = rs.value(QStringLiteral("PKey")).toInt();
        QVERIFY(epsilonKey > 4);
        rs.movePrevious();
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("delta"));
        // delta was added before epsilon and the rows are inserted in order, so their counters are
        // consecutive.
        QCOMPARE(rs.value(QStringLiteral("PKey")).toInt(), epsilonKey - 1);

        Recordset check;
        open(*g, check, QStringLiteral("select * from Item order by PKey"));
        QCOMPARE(check.recordCount(), 5);
        QCOMPARE(check.value(QStringLiteral("PKey")).toInt(), alphaKey);
        QCOMPARE(check.value(QStringLiteral("Price")).toDouble(), 3.75);
        QCOMPARE(check.value(QStringLiteral("Made")).toDateTime(), dt(2025, 1, 2, 3, 4, 5));
        // find moves to the first row that meets the condition and returns whether one was found.
        QVERIFY(check.find(QStringLiteral("Name = 'delta'")));
        QCOMPARE(check.value(QStringLiteral("Qty")).toInt(), 12);
        QCOMPARE(check.value(QStringLiteral("TimeRecord")).toDateTime(), dt(2024, 6, 7, 8, 9, 10));
        // Price was never set on delta, so the saved row holds NULL rather than a default.
        QVERIFY(check.value(QStringLiteral("Price")).isNull()); // null columns left to the database
        check.moveFirst();
        QVERIFY(!check.find(QStringLiteral("Name = 'Beta'")));

        // Dates stored in the one text form on SQLite.
        if (!pg())
            QCOMPARE(scalar(QStringLiteral("select Made from Item where PKey = %1").arg(alphaKey)).toString(),
                     QStringLiteral("2025-01-02 03:04:05"));

        // A second save of the same recordset after more changes.
        rs.moveFirst();
        // Setting an empty QVariant makes the next save write NULL into Notes.
        rs.setValue(QStringLiteral("Notes"), QVariant());
        QVERIFY(g->saveRecordset(rs).ok);
        QVERIFY(scalar(QStringLiteral("select Notes from Item where PKey = %1").arg(alphaKey)).isNull());
    }

    // The third row breaks the CHECK, so the whole save is undone: no rename, no inserts, all
    // changes still pending and no counter given out. After the fix, 4 rows plus 2 new ones give
    // 6.
    void saveIsOneTransaction()
    {
        auto g = newGateway();
        Recordset rs;
        open(*g, rs, QStringLiteral("select * from Item order by PKey"));
        rs.setValue(QStringLiteral("Name"), QStringLiteral("renamed"));
        rs.addNew();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("new one"));
        rs.addNew();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("too many"));
        rs.setValue(QStringLiteral("Qty"), 5000); // violates the CHECK
        const DataStatus st = g->saveRecordset(rs);
        QVERIFY(!st.ok);
        QVERIFY(st.number != 0);
        QVERIFY(!st.description.isEmpty());
        // Nothing was written, everything is still pending, no counter assigned.
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item")).toInt(), 4);
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item where Name = 'renamed'")).toInt(), 0);
        QVERIFY(rs.hasPendingChanges());
        QVERIFY(rs.value(QStringLiteral("PKey")).isNull());
        // Fixed, the same recordset saves.
        rs.setValue(QStringLiteral("Qty"), 50);
        const DataStatus again = g->saveRecordset(rs);
        QVERIFY2(again.ok, qPrintable(again.description));
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item")).toInt(), 6);
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item where Name = 'renamed'")).toInt(), 1);
    }

    void unitOfWorkCommitsOrRollsBackSeveralSaves()
    {
        auto g = newGateway();
        // The first pass leaves the unit without commit, so its destructor rolls both saves back
        // and 0 rows remain; the second pass commits and keeps 2.
        for (const bool commit : {false, true}) {
            {
                DataGateway::Transaction unit(*g);
                QVERIFY2(unit.status().ok, qPrintable(unit.status().description));
                Recordset rs;
                open(*g, rs, QStringLiteral("select * from Item where PKey = 0"));
                rs.addNew();
                rs.setValue(QStringLiteral("Name"), QStringLiteral("in unit"));
                QVERIFY(g->saveRecordset(rs).ok);
                Recordset del;
                open(*g, del, QStringLiteral("select * from Item where Name = 'in unit'"));
                // A SELECT inside the unit sees the rows its earlier save wrote before any commit.
                QCOMPARE(del.recordCount(), 1); // the unit sees its own writes
                rs.addNew();
                rs.setValue(QStringLiteral("Name"), QStringLiteral("second"));
                QVERIFY(g->saveRecordset(rs).ok);
                if (commit)
                    QVERIFY(unit.commit().ok);
            }
            QCOMPARE(scalar(QStringLiteral("select count(*) from Item where Name in ('in unit', 'second')")).toInt(),
                     commit ? 2 : 0);
        }
    }

private:
    // An editor's OK: the new task by the insert protocol, its notes with
    // the task's key, then the item changes; the third save fails.
    struct EditorRecordsets {
        // Recordsets of one editor save: a new task, its two notes, and item changes that break
        // the Qty CHECK.
        Recordset task, notes, items;
    };

    // Leaves task with one new row, notes with two new rows, and items with alpha modified, Beta
    // deleted and a new row whose Qty of 5000 will fail the save.
    void openEditorRecordsets(DataGateway &g, EditorRecordsets &e)
    {
        open(g, e.task, QStringLiteral("select * from task where PKey=0"));
        e.task.addNew();
        e.task.setValue(QStringLiteral("TskName"), QStringLiteral("Move office"));
        open(g, e.notes, QStringLiteral("select * from TaskNote where PKey=0"));
        for (const char *note : {"pack", "carry"}) {
            e.notes.addNew();
            e.notes.setValue(QStringLiteral("Note"), QLatin1String(note));
        }
        open(g, e.items, QStringLiteral("select * from Item order by PKey"));
        e.items.setValue(QStringLiteral("Price"), 7.5);          // alpha: modified
        e.items.moveNext();
        e.items.deleteCurrent();                                 // Beta: deleted
        e.items.addNew();
        e.items.setValue(QStringLiteral("Name"), QStringLiteral("boxes"));
        e.items.setValue(QStringLiteral("Qty"), 5000);           // violates the CHECK
    }

    // Order matters: the task is saved first through the insert protocol with user 3 to get its
    // key, the notes then get that key in TaskKey, and the items are saved last. The first failing
    // status is returned at once, and the later saves are skipped.
    DataStatus saveEditor(DataGateway &g, EditorRecordsets &e, int *taskKey)
    {
        DataStatus st = InsertProtocol::saveRecord(g, e.task, QStringLiteral("task"), 3, taskKey);
        if (!st)
            return st;
        for (int i = 0; i < e.notes.recordCount(); ++i) {
            // setAbsolutePosition is 1-based, so row i of the loop is position i + 1.
            e.notes.setAbsolutePosition(i + 1);
            e.notes.setValue(QStringLiteral("TaskKey"), *taskKey);
        }
        st = g.saveRecordset(e.notes);
        if (!st)
            return st;
        return g.saveRecordset(e.items);
    }

    // Checks the fixture as init left it: no tasks, no notes, four items, and alpha still priced
    // 1.5.
    void storedUnchanged()
    {
        QCOMPARE(scalar(QStringLiteral("select count(*) from task")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from TaskNote")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item")).toInt(), 4);
        QCOMPARE(scalar(QStringLiteral("select Price from Item where Name = 'alpha'")).toDouble(), 1.5);
    }

private slots:
    // Inside the unit the task and notes saves succeed and even hand out a key, but the items save
    // fails. Leaving the unit without commit must undo all three and give every recordset its
    // pending state back.
    void unitOfWorkFailedThirdSaveLeavesEverythingPending()
    {
        auto g = newGateway();
        EditorRecordsets e;
        openEditorRecordsets(*g, e);
        int taskKey = 0;
        {
            DataGateway::Transaction unit(*g);
            QVERIFY2(unit.status().ok, qPrintable(unit.status().description));
            QVERIFY(g->inTransaction());
            const DataStatus st = saveEditor(*g, e, &taskKey);
            QVERIFY(!st.ok);
            QVERIFY(taskKey > 0);                           // the first two saves went through inside the unit
            QVERIFY(!e.task.hasPendingChanges());
        } // no commit: rolled back
        QVERIFY(!g->inTransaction());
        storedUnchanged();

        // Every recordset holds its pending changes again.
        QCOMPARE(e.task.rows()[0].state, RowState::New);
        QVERIFY(e.task.rows()[0].values[e.task.fieldIndex(QStringLiteral("PKey"))].isNull());
        QCOMPARE(e.task.value(QStringLiteral("TskName")).toString(), QStringLiteral("Move office")); // still current
        for (const Recordset::Row &r : e.notes.rows()) {
            QCOMPARE(r.state, RowState::New);
            QVERIFY(r.values[e.notes.fieldIndex(QStringLiteral("PKey"))].isNull());
        }
        const std::vector<Recordset::Row> &items = e.items.rows();
        QCOMPARE(items[0].state, RowState::Modified);
        // The modified row still keeps its original Price of 1.5, which the next save compares
        // against.
        QCOMPARE(items[0].original[e.items.fieldIndex(QStringLiteral("Price"))].toDouble(), 1.5);
        QCOMPARE(items[1].state, RowState::Deleted);
        QCOMPARE(items.back().state, RowState::New);

        // Corrected, a second OK stores all three.
        e.items.moveLast();
        QCOMPARE(e.items.value(QStringLiteral("Name")).toString(), QStringLiteral("boxes"));
        // With Qty at 50 the CHECK holds, and a second run of the same three saves commits.
        e.items.setValue(QStringLiteral("Qty"), 50);
        {
            DataGateway::Transaction unit(*g);
            const DataStatus st = saveEditor(*g, e, &taskKey);
            QVERIFY2(st.ok, qPrintable(st.description));
            const DataStatus done = unit.commit();
            QVERIFY2(done.ok, qPrintable(done.description));
        }
        QCOMPARE(scalar(QStringLiteral("select count(*) from task")).toInt(), 1);
        // The task carries UserRecord 3, the user passed to saveRecord in saveEditor.
        QCOMPARE(scalar(QStringLiteral("select UserRecord from task where PKey = %1").arg(taskKey)).toInt(), 3);
        QCOMPARE(scalar(QStringLiteral("select count(*) from TaskNote where TaskKey = %1").arg(taskKey)).toInt(), 2);
        // 4 fixture rows, Beta deleted and boxes added, leave 4.
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item")).toInt(), 4); // one deleted, one added
        QCOMPARE(scalar(QStringLiteral("select Price from Item where Name = 'alpha'")).toDouble(), 7.5);
        QCOMPARE(scalar(QStringLiteral("select Qty from Item where Name = 'boxes'")).toInt(), 50);
        QVERIFY(!e.task.hasPendingChanges() && !e.notes.hasPendingChanges() && !e.items.hasPendingChanges());
    }

    void unitOfWorkFailedSaveIsUndoneAlone()
    {
        // A save that fails halfway inside a unit leaves none of its rows,
        // and the unit goes on (on PostgreSQL as well).
        auto g = newGateway();
        DataGateway::Transaction unit(*g);
        Recordset bad;
        open(*g, bad, QStringLiteral("select * from Item where PKey = 0"));
        bad.addNew();
        bad.setValue(QStringLiteral("Name"), QStringLiteral("half"));
        bad.addNew();
        bad.setValue(QStringLiteral("Name"), QStringLiteral("too many"));
        bad.setValue(QStringLiteral("Qty"), 5000);
        // The CHECK fails on the second new row; the first new row, half, is not kept either.
        QVERIFY(!g->saveRecordset(bad).ok);
        Recordset good;
        open(*g, good, QStringLiteral("select * from Item where PKey = 0"));
        good.addNew();
        good.setValue(QStringLiteral("Name"), QStringLiteral("whole"));
        const DataStatus st = g->saveRecordset(good);
        QVERIFY2(st.ok, qPrintable(st.description));
        QVERIFY(unit.commit().ok);
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item where Name = 'half'")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item where Name = 'whole'")).toInt(), 1);
        // The failed recordset keeps its rows pending even after the unit commits.
        QVERIFY(bad.hasPendingChanges());
    }

    void unitOfWorkFailedOneRowSaveKeepsTheUnit()
    {
        // One row a save (as an import writes): a failure undoes that row
        // and whatever its triggers wrote, nothing of the unit's earlier
        // saves, and the unit goes on.
        if (!pg())
            exec(QStringLiteral("create trigger item_veto after insert on Item when new.Name = 'veto' begin "
                                "insert into TaskNote (Note) values ('vetoed'); "
                                "select raise(abort, 'vetoed'); end"));
        auto g = newGateway();
        DataGateway::Transaction unit(*g);
        // Each call opens an empty recordset, adds one row and saves it, so every save is a batch
        // of one row.
        const auto saveOne = [&](const QString &name, const QVariant &qty) {
            Recordset rs;
            open(*g, rs, QStringLiteral("select * from Item where PKey = 0"));
            rs.addNew();
            rs.setValue(QStringLiteral("Name"), name);
            rs.setValue(QStringLiteral("Qty"), qty);
            return g->saveRecordset(rs);
        };
        QVERIFY(saveOne(QStringLiteral("before"), 1).ok);
        QVERIFY(!saveOne(QStringLiteral("too many"), 5000).ok);
        if (!pg())
            QVERIFY(!saveOne(QStringLiteral("veto"), 1).ok);
        QVERIFY(saveOne(QStringLiteral("after"), 2).ok);
        const DataStatus done = unit.commit();
        QVERIFY2(done.ok, qPrintable(done.description));
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item where Name in ('before', 'after')")).toInt(), 2);
        // The failed rows are absent, and before and after are both kept by the single commit.
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item where Name in ('too many', 'veto')")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from TaskNote")).toInt(), 0);
    }

    void unitOfWorkSeesItsOwnSchemaChange()
    {
        // Nobody else can change the schema while a unit holds SQLite's
        // write lock, but the unit itself can.
        if (pg())
            QSKIP("PostgreSQL prepares no ALTER TABLE; its plans follow the schema by themselves");
        auto g = newGateway();
        DataGateway::Transaction unit(*g);
        const QString sql = QStringLiteral("select * from Item where Qty = ?");
        Recordset rs;
        // The braces bind 5 to the ? mark, and the gateway is expected to keep the prepared
        // statement for this text.
        QVERIFY(g->openRecordset(rs, sql, {5}).ok);
        const int columns = rs.fieldCount();
        QVERIFY(g->execute(QStringLiteral("alter table Item add column Extra integer"), {}).ok);
        QVERIFY(g->execute(QStringLiteral("update Item set Extra = 9"), {}).ok);
        const DataStatus st = g->openRecordset(rs, sql, {5});
        QVERIFY2(st.ok, qPrintable(st.description));
        // After the unit's own ALTER TABLE, reopening the same text shows the new column and the
        // value the unit's UPDATE set.
        QCOMPARE(rs.fieldCount(), columns + 1);
        rs.moveFirst();
        QCOMPARE(rs.value(QStringLiteral("Extra")).toInt(), 9);
        QVERIFY(unit.commit().ok);
    }

    void unitOfWorkNestedScopesJoin()
    {
        auto g = newGateway();
        Recordset rs;
        open(*g, rs, QStringLiteral("select * from Item where PKey = 0"));
        const auto addRow = [&](const char *name) {
            rs.addNew();
            rs.setValue(QStringLiteral("Name"), QLatin1String(name));
            return g->saveRecordset(rs);
        };
        const auto stored = [&](const char *name) {
            return scalar(QStringLiteral("select count(*) from Item where Name = '%1'").arg(QLatin1String(name))).toInt();
        };

        // An inner commit keeps nothing by itself: the outer rollback undoes it.
        {
            DataGateway::Transaction outer(*g);
            {
                DataGateway::Transaction inner(*g);
                // A transaction opened while another is active joins it instead of starting its
                // own.
                QVERIFY(inner.joined());
                QVERIFY(addRow("inner").ok);
                QVERIFY(inner.commit().ok);
            }
            QVERIFY(g->inTransaction());
            outer.rollback();
            QVERIFY(!g->inTransaction());
        }
        QCOMPARE(stored("inner"), 0);
        // The row saved in the inner scope is handed back to rs as a new row when the outer unit
        // rolls back.
        QCOMPARE(rs.rows().size(), size_t(1));
        QCOMPARE(rs.rows()[0].state, RowState::New); // given back

        // An inner scope that ends without commit fails the whole unit.
        rs.close();
        open(*g, rs, QStringLiteral("select * from Item where PKey = 0"));
        {
            DataGateway::Transaction outer(*g);
            QVERIFY(addRow("outer").ok);
            {
                DataGateway::Transaction inner(*g);
                QVERIFY(addRow("abandoned").ok);
            }
            // addRow still adds a new row to rs before its save fails, so rs ends up with three
            // pending rows: outer, abandoned and after.
            QVERIFY(!addRow("after").ok); // the unit can only roll back now
            const DataStatus st = outer.commit();
            QVERIFY(!st.ok);
            QVERIFY(!st.description.isEmpty());
        }
        // Nothing of the failed unit is stored, and the outer commit reports an error.
        QCOMPARE(stored("outer") + stored("abandoned") + stored("after"), 0);
        QVERIFY(rs.hasPendingChanges());

        // Both committed: kept.
        {
            DataGateway::Transaction outer(*g);
            {
                DataGateway::Transaction inner(*g);
                QVERIFY(inner.commit().ok);
            }
            // The three pending rows from the failed unit are written in one save, hence 3 below.
            QVERIFY(g->saveRecordset(rs).ok);
            QVERIFY(outer.commit().ok);
        }
        QCOMPARE(stored("outer") + stored("abandoned") + stored("after"), 3);
    }

    void unitOfWorkAsksNobody()
    {
        auto g = newGateway();
        bool loggedIn = true;
        int logins = 0;
        // isLoggedIn and showLogin are settable callbacks on the gateway; showLogin here counts
        // its calls and declines.
        g->isLoggedIn = [&] { return loggedIn; };
        g->showLogin = [&] {
            ++logins;
            return false;
        };
        Recordset rs;
        open(*g, rs, QStringLiteral("select * from Item order by PKey"));
        rs.setValue(QStringLiteral("Qty"), 9);
        {
            DataGateway::Transaction unit(*g);
            loggedIn = false; // the session ended meanwhile
            Recordset other;
            const DataStatus read = g->openRecordset(other, QStringLiteral("select * from Item"));
            // Inside a unit a lost session fails reads and saves with NotLoggedIn, marked as not
            // reported, and showLogin is never called.
            QCOMPARE(read.number, DataErrorCode::NotLoggedIn);
            QVERIFY(!read.reported);
            QCOMPARE(g->saveRecordset(rs).number, DataErrorCode::NotLoggedIn);
            QCOMPARE(logins, 0);
        }
        QVERIFY(rs.hasPendingChanges());
        // Outside a unit the login is asked for again.
        Recordset again;
        // Outside a unit the same condition calls showLogin once; the status of this open is not
        // checked.
        g->openRecordset(again, QStringLiteral("select * from Item"));
        QCOMPARE(logins, 1);
    }

    void unitOfWorkRecordsetGoneBeforeRollback()
    {
        // A recordset saved inside and destroyed before the rollback is
        // left alone; one loaded again keeps its new rows.
        auto g = newGateway();
        Recordset reloaded;
        {
            DataGateway::Transaction unit(*g);
            {
                Recordset gone;
                open(*g, gone, QStringLiteral("select * from Item where PKey = 0"));
                gone.addNew();
                gone.setValue(QStringLiteral("Name"), QStringLiteral("gone"));
                QVERIFY(g->saveRecordset(gone).ok);
            }
            open(*g, reloaded, QStringLiteral("select * from Item order by PKey"));
            reloaded.setValue(QStringLiteral("Qty"), 1);
            QVERIFY(g->saveRecordset(reloaded).ok);
            open(*g, reloaded, QStringLiteral("select * from Item order by PKey"));
        }
        // reloaded was opened inside the unit after both saves, so it holds 5 rows. The rollback
        // leaves it as loaded, while the table is back to 4 rows.
        QCOMPARE(reloaded.recordCount(), 5); // as loaded, not put back
        QVERIFY(!reloaded.hasPendingChanges());
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item")).toInt(), 4);
    }

    void conflictsBetweenConnections()
    {
        auto a = newGateway();
        auto b = newGateway();
        Recordset ra, rb;
        // a and b are separate gateways; both load alpha's Price of 1.5 as their original.
        open(*a, ra, QStringLiteral("select * from Item order by PKey"));
        open(*b, rb, QStringLiteral("select * from Item order by PKey"));

        rb.setValue(QStringLiteral("Price"), 9.0);
        QVERIFY(b->saveRecordset(rb).ok);

        // A changes the same column from a stale original: conflict, and the
        // rest of A's batch (a new row) is rolled back with it.
        ra.addNew();
        ra.setValue(QStringLiteral("Name"), QStringLiteral("never stored"));
        ra.moveFirst();
        // a still holds 1.5 as the original Price while the stored value is 9.0, so the save
        // reports UpdateConflict and its new row is rolled back with it.
        ra.setValue(QStringLiteral("Price"), 8.0);
        DataStatus st = a->saveRecordset(ra);
        QVERIFY(!st.ok);
        QCOMPARE(st.number, DataErrorCode::UpdateConflict);
        // With order by PKey, scalar reads the first row, which is alpha.
        QCOMPARE(scalar(QStringLiteral("select Price from Item order by PKey")).toDouble(), 9.0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item where Name = 'never stored'")).toInt(), 0);

        // A change of another column of the same row is no conflict.
        Recordset rc;
        open(*a, rc, QStringLiteral("select * from Item order by PKey"));
        rb.setValue(QStringLiteral("Notes"), QStringLiteral("from b"));
        QVERIFY(b->saveRecordset(rb).ok);
        rc.setValue(QStringLiteral("Qty"), 6);
        // rc's original Notes is stale after b's change, yet a's save of Qty succeeds: the test
        // expects only the columns a changes to be checked.
        QVERIFY(a->saveRecordset(rc).ok);
        QCOMPARE(scalar(QStringLiteral("select Notes from Item order by PKey")).toString(), QStringLiteral("from b"));
        QCOMPARE(scalar(QStringLiteral("select Qty from Item order by PKey")).toInt(), 6);

        // A row deleted by B cannot be updated or deleted by A.
        Recordset rd;
        open(*a, rd, QStringLiteral("select * from Item where Name = 'Beta'"));
        Recordset re;
        open(*b, re, QStringLiteral("select * from Item where Name = 'Beta'"));
        re.deleteCurrent();
        QVERIFY(b->saveRecordset(re).ok);
        rd.setValue(QStringLiteral("Qty"), 1);
        // Beta is gone, so an update from a's stale copy reports UpdateConflict instead of
        // silently changing nothing.
        QCOMPARE(a->saveRecordset(rd).number, DataErrorCode::UpdateConflict);
        Recordset rf;
        open(*a, rf, QStringLiteral("select * from Item where Name = 'gamma'"));
        Recordset rg;
        open(*b, rg, QStringLiteral("select * from Item where Name = 'gamma'"));
        rg.deleteCurrent();
        QVERIFY(b->saveRecordset(rg).ok);
        rf.deleteCurrent();
        // A delete of a row already deleted by b also reports UpdateConflict, and the delete stays
        // pending.
        QCOMPARE(a->saveRecordset(rf).number, DataErrorCode::UpdateConflict);
        QVERIFY(rf.hasPendingChanges());

        // Dates and nulls in the originals match (NULL-safe comparison).
        Recordset rh;
        // Äpfel starts with null Qty and Made and a Weight of 2, so the first save compares null
        // originals. The second save compares the values just written: a date, and a null Weight.
        open(*a, rh, QStringLiteral("select * from Item where Name = 'Äpfel'"));
        rh.setValue(QStringLiteral("Made"), dt(2020, 1, 1));
        rh.setValue(QStringLiteral("Qty"), 3);
        rh.setValue(QStringLiteral("Weight"), QVariant());
        QVERIFY(a->saveRecordset(rh).ok);
        rh.setValue(QStringLiteral("Made"), dt(2021, 1, 1, 12));
        rh.setValue(QStringLiteral("Weight"), 4.5);
        const DataStatus ok = a->saveRecordset(rh);
        QVERIFY2(ok.ok, qPrintable(ok.description));
    }

    void countersNotReused()
    {
        auto g = newGateway();
        Recordset rs;
        open(*g, rs, QStringLiteral("select * from Item where PKey = 0"));
        rs.addNew();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("last"));
        QVERIFY(g->saveRecordset(rs).ok);
        // The key handed back for the new row after the save.
        const int last = rs.value(QStringLiteral("PKey")).toInt();
        rs.deleteCurrent();
        QVERIFY(g->saveRecordset(rs).ok);
        QCOMPARE(rs.recordCount(), 0);
        rs.addNew();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("after"));
        QVERIFY(g->saveRecordset(rs).ok);
        // The row with the highest key was deleted, yet the next counter is higher still, so
        // deleted keys are not handed out again.
        QVERIFY(rs.value(QStringLiteral("PKey")).toInt() > last);
    }

    void saveThroughSingleTableView()
    {
        auto g = newGateway();
        Recordset rs;
        open(*g, rs, QStringLiteral("select * from ItemSimple where Name = 'alpha'"));
        // Through the single-table view the gateway still finds PKey as the key column of Item.
        QVERIFY(rs.field(rs.fieldIndex(QStringLiteral("PKey"))).isKey);
        rs.setValue(QStringLiteral("Qty"), 99);
        DataStatus st = g->saveRecordset(rs);
        QVERIFY2(st.ok, qPrintable(st.description));
        QCOMPARE(scalar(QStringLiteral("select Qty from Item where Name = 'alpha'")).toInt(), 99);
        rs.addNew();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("via view"));
        st = g->saveRecordset(rs);
        QVERIFY2(st.ok, qPrintable(st.description));
        // A row added through the view gets a counter from Item, beyond the four fixture keys.
        QVERIFY(rs.value(QStringLiteral("PKey")).toInt() > 4);
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item where Name = 'via view'")).toInt(), 1);

        // Expressions are not written; a result with no table is not updatable.
        Recordset ex;
        open(*g, ex, QStringLiteral("select count(*) as N from Item"));
        ex.setValue(0, 3);
        // count(*) belongs to no table, so saving a changed value of it returns NotUpdatable.
        QCOMPARE(g->saveRecordset(ex).number, DataErrorCode::NotUpdatable);
    }

    void copyRecordsetFiltered()
    {
        auto g = newGateway();
        Recordset rs;
        open(*g, rs, QStringLiteral("select * from Item order by PKey"));
        rs.setValue(QStringLiteral("Qty"), 6);
        // The filter sees pending values: alpha's Qty is now 6, Beta's 7 and Äpfel's null, so only
        // gamma matches Qty = 5.
        Recordset copy = DataGateway::copyRecordset(rs, QStringLiteral("Qty = 5"));
        QCOMPARE(copy.recordCount(), 1); // gamma; alpha is 6 now
        QCOMPARE(copy.value(QStringLiteral("Name")).toString(), QStringLiteral("gamma"));
        QVERIFY(rs.filter().isEmpty());
        QCOMPARE(rs.recordCount(), 4);
        // An empty filter copies every row with its state and original values, so the copy saves
        // alpha's change as the source would.
        Recordset all = DataGateway::copyRecordset(rs, QString());
        QCOMPARE(all.recordCount(), 4);
        QCOMPARE(all.stateAt(0), RowState::Modified);
        QCOMPARE(all.rows()[0].original.value(all.fieldIndex(QStringLiteral("Qty"))).toInt(), 5);
        // The copy writes back like the source.
        const DataStatus st = g->saveRecordset(all);
        QVERIFY2(st.ok, qPrintable(st.description));
        QCOMPARE(scalar(QStringLiteral("select Qty from Item where Name = 'alpha'")).toInt(), 6);
    }

    // ------------------------------------------------------------ protocol

    void insertProtocol()
    {
        auto g = newGateway();
        Recordset rs;
        open(*g, rs, QStringLiteral("select * from task where PKey=0"));
        rs.addNew();
        rs.setValue(QStringLiteral("TskName"), QStringLiteral("Plan"));
        int key = 0;
        // For a new record, saveRecord inserts the row, returns its key through the pointer, and
        // stamps UserRecord with the given user and a TimeRecord.
        DataStatus st = InsertProtocol::saveRecord(*g, rs, QStringLiteral("task"), 7, &key);
        QVERIFY2(st.ok, qPrintable(st.description));
        QVERIFY(key > 0);
        QCOMPARE(scalar(QStringLiteral("select UserRecord from task where PKey = %1").arg(key)).toInt(), 7);
        QVERIFY(!scalar(QStringLiteral("select TimeRecord from task where PKey = %1").arg(key)).isNull());
        // An existing record: stamped with the user.
        rs.setValue(QStringLiteral("TskName"), QStringLiteral("Plan 2"));
        int same = 0;
        // For an already saved record the key stays the same and UserRecord takes the new user, 8.
        QVERIFY(InsertProtocol::saveRecord(*g, rs, QStringLiteral("task"), 8, &same).ok);
        QCOMPARE(same, key);
        QCOMPARE(scalar(QStringLiteral("select UserRecord from task where PKey = %1").arg(key)).toInt(), 8);

        // Person: who entered it stays (the calendar feed reads their birthdays).
        Recordset p;
        open(*g, p, QStringLiteral("select * from person where PKey=0"));
        p.addNew();
        p.setValue(QStringLiteral("FirstName"), QStringLiteral("Ann"));
        int pk = 0;
        // A person row keeps UserRecord 7, the user given at insert.
        QVERIFY(InsertProtocol::saveRecord(*g, p, QStringLiteral("person"), 7, &pk).ok);
        QCOMPARE(scalar(QStringLiteral("select UserRecord from person where PKey = %1").arg(pk)).toInt(), 7);

        // The stamp path: found exactly once, settled.
        const qint32 stamp = RecordStamp::temporaryStamp();
        exec(QStringLiteral("insert into task (TskName, UserRecord) values ('stamped', %1)").arg(stamp));
        int found = 0;
        // The row is found by its stamp in UserRecord, and the last argument, 5, replaces the
        // stamp. The table name is given as Task; unquoted names match the lowercase table on both
        // engines.
        st = InsertProtocol::findKeyByStamp(*g, QStringLiteral("Task"), stamp, &found, 5);
        QVERIFY2(st.ok, qPrintable(st.description));
        QCOMPARE(scalar(QStringLiteral("select PKey from task where TskName = 'stamped'")).toInt(), found);
        QCOMPARE(scalar(QStringLiteral("select UserRecord from task where PKey = %1").arg(found)).toInt(), 5);
        // Not found, or found twice: a failure, never a success.
        st = InsertProtocol::findKeyByStamp(*g, QStringLiteral("task"), stamp, &found);
        QVERIFY(!st.ok);
        QCOMPARE(st.number, DataErrorCode::StampNotFound);
        exec(QStringLiteral("insert into task (TskName, UserRecord) values ('one', %1)").arg(stamp));
        exec(QStringLiteral("insert into task (TskName, UserRecord) values ('two', %1)").arg(stamp));
        // Two rows share the stamp, so the key is ambiguous and the lookup fails with the same
        // code.
        st = InsertProtocol::findKeyByStamp(*g, QStringLiteral("task"), stamp, &found);
        QCOMPARE(st.number, DataErrorCode::StampNotFound);

        // Group rows.
        Recordset grp;
        open(*g, grp, QStringLiteral("select * from TaskGroup where GroupID=0"));
        grp.addNew();
        grp.setValue(QStringLiteral("GroupName"), QStringLiteral("Group A"));
        grp.setValue(QStringLiteral("Parent"), 0);
        int gid = 0;
        // The first group row under Parent 0 gets Code 1.
        st = InsertProtocol::saveNewGroupRow(*g, grp, QStringLiteral("TaskGroup"), &gid);
        QVERIFY2(st.ok, qPrintable(st.description));
        QVERIFY(gid > 0);
        QCOMPARE(scalar(QStringLiteral("select Code from TaskGroup where GroupID = %1").arg(gid)).toInt(), 1);
    }

    // ------------------------------------------------------------ kept statements

    void keptStatementsRebindEveryValue_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("qty");
        QTest::addColumn<int>("count");
        // One text, run again with other values and with nulls: nothing of
        // an earlier run may stay bound.
        QTest::newRow("both match") << QVariant(QStringLiteral("alpha")) << QVariant(7) << 2;
        QTest::newRow("name only") << QVariant(QStringLiteral("gamma")) << QVariant() << 1;
        QTest::newRow("qty only") << QVariant() << QVariant(5) << 2;
        QTest::newRow("none") << QVariant() << QVariant() << 0;
        QTest::newRow("quote in value") << QVariant(QStringLiteral("O'Brien")) << QVariant(-1) << 0;
    }
    void keptStatementsRebindEveryValue()
    {
        // init recreates the tables between data rows, so the statements this gateway keeps from
        // one row must still work against the new tables in the next.
        if (!m_kept) // one gateway for every row: its statements are kept (the tables are made anew in between)
            m_kept = newGateway();
        DataGateway *g = m_kept.get();
        QFETCH(QVariant, name);
        QFETCH(QVariant, qty);
        QFETCH(int, count);
        const QString sql = QStringLiteral("select count(*) from Item where Name = ? or Qty = ?");
        QVariant value;
        // Both values are bound on every run, including nulls, so a value from an earlier row can
        // never stay bound to a mark.
        DataStatus st = g->singleValue(sql, {name, qty}, &value);
        QVERIFY2(st.ok, qPrintable(st.description));
        QCOMPARE(value.toInt(), count);
        Recordset rs;
        st = g->openRecordset(rs, QStringLiteral("select PKey from Item where Name = ? or Qty = ?"), {name, qty});
        QVERIFY2(st.ok, qPrintable(st.description));
        QCOMPARE(rs.recordCount(), count);
        // Too few values for the marks: a failure, never the last run's value.
        st = g->singleValue(sql, {name}, &value);
        QVERIFY(!st.ok);
        QVERIFY(value.isNull());
    }

    void singleValueAndExecute()
    {
        auto g = newGateway();
        QVariant value;
        // No matching row is still a success, with a null value.
        QVERIFY(g->singleValue(QStringLiteral("select PKey from Item where Name = ?"), {QStringLiteral("nobody")}, &value).ok);
        QVERIFY(value.isNull());
        // Dates are bound in the stored form.
        QVERIFY(g->singleValue(QStringLiteral("select Name from Item where Made = ?"), {dt(2024, 5, 1, 10, 30)}, &value).ok);
        QCOMPARE(value.toString(), QStringLiteral("alpha"));

        int rows = -1;
        {
            DataGateway::Transaction unit(*g);
            QVERIFY(unit.status().ok);
            // Each update hits Beta only, so the last run reports 1 row; the unit then ends
            // without commit and Qty is back to 7.
            for (int qty : {1, 2, 3})
                QVERIFY(g->execute(QStringLiteral("update Item set Qty = ? where Name = ?"), {qty, QStringLiteral("Beta")}, &rows).ok);
            QCOMPARE(rows, 1);
        } // rolled back
        QCOMPARE(scalar(QStringLiteral("select Qty from Item where Name = 'Beta'")).toInt(), 7);
        const quint64 before = g->changeCount();
        QVERIFY(g->execute(QStringLiteral("update Item set Qty = ? where Name = ?"), {3, QStringLiteral("Beta")}, &rows).ok);
        QCOMPARE(scalar(QStringLiteral("select Qty from Item where Name = 'Beta'")).toInt(), 3);
        // One successful execute raises changeCount by exactly one.
        QCOMPARE(g->changeCount(), before + 1);
        // A failed statement inside a unit fails the whole unit.
        {
            DataGateway::Transaction unit(*g);
            QVERIFY(g->execute(QStringLiteral("update Item set Qty = ? where Name = ?"), {4, QStringLiteral("Beta")}).ok);
            QVERIFY(!g->execute(QStringLiteral("update Item set Qty = ? where Name = ?"), {5000, QStringLiteral("Beta")}).ok);
            // The failed second update marks the unit as failed, so commit fails and the first
            // update's 4 is undone too, leaving 3.
            QVERIFY(!unit.commit().ok);
        }
        QCOMPARE(scalar(QStringLiteral("select Qty from Item where Name = 'Beta'")).toInt(), 3);
    }

    void firstRowGivesEveryColumn()
    {
        auto g = newGateway();
        QVector<QVariant> row;
        QVERIFY(g->firstRow(QStringLiteral("select Name, Qty from Item where Name = ?"), {QStringLiteral("Beta")}, &row).ok);
        QCOMPARE(row.size(), 2);
        QCOMPARE(row[0].toString(), QStringLiteral("Beta"));
        QCOMPARE(row[1].toInt(), 7);
        // No match is a success with an empty row vector.
        QVERIFY(g->firstRow(QStringLiteral("select Name, Qty from Item where Name = ?"), {QStringLiteral("nobody")}, &row).ok);
        QVERIFY(row.isEmpty());
        // Lookups asked together: one finds nothing, the other a key.
        QVERIFY(g->firstRow(QStringLiteral("select (select min(PKey) from Item where Name = ?), "
                                           "(select min(PKey) from Item where Qty = ?)"),
                            {QStringLiteral("nobody"), 5}, &row).ok);
        QCOMPARE(row.size(), 2);
        QVERIFY(row[0].isNull());
        QCOMPARE(row[1].toInt(), scalar(QStringLiteral("select min(PKey) from Item where Qty = 5")).toInt());
        // An error empties the row vector as well as failing.
        QVERIFY(!g->firstRow(QStringLiteral("select nothing from nowhere"), {}, &row).ok);
        QVERIFY(row.isEmpty());
    }

    void keptStatementsFollowSchemaAndConnection()
    {
        auto g = newGateway();
        const QString sql = QStringLiteral("select * from Item where Qty = ?");
        Recordset rs;
        QVERIFY(g->openRecordset(rs, sql, {5}).ok);
        // Qty 5 matches alpha and gamma.
        QCOMPARE(rs.recordCount(), 2);
        const int columns = rs.fieldCount();
        // Another connection adds a column: the kept statement must show it
        // (PostgreSQL refuses the old plan; it is prepared again).
        exec(QStringLiteral("alter table Item add column Extra integer"));
        exec(QStringLiteral("update Item set Extra = 9"));
        DataStatus st = g->openRecordset(rs, sql, {5});
        QVERIFY2(st.ok, qPrintable(st.description));
        QCOMPARE(rs.fieldCount(), columns + 1);
        rs.moveFirst();
        QCOMPARE(rs.value(QStringLiteral("Extra")).toInt(), 9);
        // A save of a kept shape after the change writes the new column too.
        rs.setValue(QStringLiteral("Extra"), 10);
        st = g->saveRecordset(rs);
        QVERIFY2(st.ok, qPrintable(st.description));
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item where Extra = 10")).toInt(), 1);
        // The connection closed and opened again: its statements went with it.
        g->closeConnections();
        QVERIFY(g->openRecordset(rs, sql, {7}).ok);
        QCOMPARE(rs.recordCount(), 1);
        QVariant value;
        QVERIFY(g->singleValue(QStringLiteral("select count(*) from Item where Qty = ?"), {5}, &value).ok);
        QCOMPARE(value.toInt(), 2);
    }

    void statementLentOutIsNotShared()
    {
        auto g = newGateway();
        DataStatus st;
        QSqlDatabase db = g->database(&st);
        QVERIFY(db.isOpen());
        // Every take() lends out a statement for the text; while one is lent, another take() of
        // the same text gets a separate query.
        StatementCache cache(4);
        const QString sql = QStringLiteral("select Name from Item where Qty = ? order by PKey");
        {
            // Two runs of one text at once each read their own rows
            // (PostgreSQL reads one statement at a time on a connection).
            StatementCache::Lease a = cache.take(db, sql);
            QVERIFY(a.exec({5}));
            QVERIFY(a.query().next());
            // On PostgreSQL a reads its second row, gamma, and is finished before b runs, since
            // only one statement reads at a time on a connection.
            if (pg()) {
                QVERIFY(a.query().next());
                QCOMPARE(a.query().value(0).toString(), QStringLiteral("gamma"));
                a.query().finish();
            }
            StatementCache::Lease b = cache.take(db, sql);
            QVERIFY(&b.query() != &a.query());
            QVERIFY(b.exec({7}));
            QVERIFY(b.query().next());
            QCOMPARE(b.query().value(0).toString(), QStringLiteral("Beta"));
            // On SQLite a's cursor stays open while b runs, and a still continues to its second
            // row, gamma.
            if (!pg()) {
                QVERIFY(a.query().next());
                QCOMPARE(a.query().value(0).toString(), QStringLiteral("gamma"));
            }
        }
        // When both leases end, the cache keeps one entry for the text.
        QCOMPARE(cache.size(), 1);
        const quint64 prepared = cache.prepareCount();
        {
            StatementCache::Lease c = cache.take(db, sql);
            QVERIFY(c.exec({7}));
            QVERIFY(c.query().next());
            QCOMPARE(c.query().value(0).toString(), QStringLiteral("Beta"));
            // clear() runs while c is lent out; c's statement is not put back when the lease ends,
            // so the cache is left empty.
            cache.clear(); // the connection goes while it is lent out
        }
        // prepareCount did not move, so c reused the kept statement instead of preparing the text
        // again.
        QCOMPARE(cache.prepareCount(), prepared);
        QCOMPARE(cache.size(), 0);
    }

    void bigRecordsetRoundTrip()
    {
        // Many rows in one batch, one transaction.
        auto g = newGateway();
        Recordset rs;
        open(*g, rs, QStringLiteral("select * from Item where PKey = 0"));
        // Qty is i % 100, so the values 0 to 99 each occur 20 times among the 2000 new rows.
        for (int i = 0; i < 2000; ++i) {
            rs.addNew();
            rs.setValue(QStringLiteral("Name"), QStringLiteral("bulk %1").arg(i));
            rs.setValue(QStringLiteral("Qty"), i % 100);
        }
        QVERIFY(g->saveRecordset(rs).ok);
        // 4 fixture rows plus 2000 new ones.
        QCOMPARE(scalar(QStringLiteral("select count(*) from Item")).toInt(), 2004);
        Recordset back;
        open(*g, back, QStringLiteral("select PKey, Name, Qty from Item where Name like 'bulk%' order by PKey"));
        QCOMPARE(back.recordCount(), 2000);
        // The filter keeps the rows with Qty 42: i = 42, 142, …, 1942, which is 20 rows.
        back.setFilter(QStringLiteral("Qty = 42"));
        QCOMPARE(back.recordCount(), 20);
    }
};
