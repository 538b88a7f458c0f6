// The gateway over the real schema (src/core/schema): every view's field
// types as the schema documents them, the program's own SQL texts, and the
// insert protocol on the real tables. SQLite always; PostgreSQL when
// TESSARINE_PG_HOST is set (a database of its own, dropped at the end).
#include "EngineDatabases.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"
#include "core/data/Recordset.h"
#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

// Every test slot has a _data twin that calls engines(), so each test runs once per engine row
// against the databases that m_dbs created in initTestCase. The databases persist from one slot to
// the next, and Qt runs the slots in declaration order.
class tst_GatewaySchema : public QObject
{
    Q_OBJECT

    EngineDatabases m_dbs;

    // Adds the "engine" column with two rows, sqlite and postgres; pick reads the current row
    // back.
    void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

    // Fetches the current row's engine and asks m_dbs for a gateway to it. A null gateway returns
    // false, and the callers then skip that row.
    bool pick(std::unique_ptr<DataGateway> &g)
    {
        QFETCH(QString, engine);
        g = m_dbs.gatewayFor(engine);
        return bool(g);
    }

    // On failure the message reads "<sql>: <number> <description>". Because QVERIFY2 sits in a
    // helper, a failure returns only from open, and the calling test goes on.
    static void open(DataGateway &g, Recordset &rs, const QString &sql)
    {
        const DataStatus st = g.openRecordset(rs, sql);
        QVERIFY2(st.ok, qPrintable(QStringLiteral("%1: %2 %3").arg(sql).arg(st.number).arg(st.description)));
    }

private slots:
    void initTestCase()
    {
        // create returns an error text, which is empty on success; the same m_dbs serves every
        // slot until cleanupTestCase drops it.
        const QString error = m_dbs.create(QStringLiteral("tess_gwschema"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cleanupTestCase() { m_dbs.drop(); }

    void viewTypesAsDocumented_data() { engines(); }
    void viewTypesAsDocumented()
    {
        std::unique_ptr<DataGateway> g;
        if (!pick(g))
            QSKIP("no PostgreSQL");
        // One task, so computed columns have values too.
        Recordset t;
        // Opens Task with the PKey=0 filter, which gives a recordset that carries the table's
        // fields; addNew then starts the record to be inserted.
        open(*g, t, QStringLiteral("select * from Task where PKey=0"));
        t.addNew();
        t.setValue(QStringLiteral("TskName"), QStringLiteral("Typing"));
        t.setValue(QStringLiteral("StartDate"), QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
        t.setValue(QStringLiteral("DeliveryDate"), QDateTime(QDate(2024, 5, 3), QTime(17, 0)));
        t.setValue(QStringLiteral("Status"), 1);
        int key = 0;
        // Saves through the insert protocol with user 1 and receives the new key, which is used
        // later to find the same row in TaskList.
        QVERIFY(InsertProtocol::saveRecord(*g, t, QStringLiteral("Task"), 1, &key).ok);

        QStringList mismatches;
        for (const QString &view : Schema::viewNames()) {
            Recordset rs;
            const DataStatus st = g->openRecordset(rs, QStringLiteral("select * from ") + view);
            QVERIFY2(st.ok, qPrintable(view + QStringLiteral(": ") + st.description));
            for (const FieldInfo &f : rs.fields()) {
                // A negative type means the schema documents no type for this column, so the
                // column is not compared.
                const int documented = Schema::columnType(view, f.name);
                if (documented < 0)
                    continue;
                // Any two text types count as equal, so a column documented as one text type and
                // returned as another passes; every other type must match exactly.
                const bool same = documented == f.type || (FieldType::isText(documented) && FieldType::isText(f.type));
                if (!same)
                    mismatches << QStringLiteral("%1.%2: %3 (documented %4)").arg(view, f.name).arg(f.type).arg(documented);
            }
            // Names come back as the schema spells them.
            const QStringList documentedColumns = Schema::viewColumns(view);
            // Compares names by position, only up to the shorter of the two lists, so extra
            // columns on either side are not reported.
            for (int i = 0; i < qMin(rs.fieldCount(), int(documentedColumns.size())); ++i)
                if (rs.field(i).name != documentedColumns[i])
                    mismatches << QStringLiteral("%1: column %2 is %3, documented %4").arg(view).arg(i).arg(rs.field(i).name, documentedColumns[i]);
        }
        // Every mismatch from every view is collected first and then reported as one failure, one
        // per line.
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char('\n'))));

        Recordset tl;
        open(*g, tl, QStringLiteral("select * from TaskList where PKey=%1").arg(key));
        QCOMPARE(tl.recordCount(), 1);
        // The new task reached through the TaskList view must keep its StartDate and report it
        // with the Date field type.
        QCOMPARE(tl.value(QStringLiteral("StartDate")).toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
        QCOMPARE(tl.field(tl.fieldIndex(QStringLiteral("StartDate"))).type, FieldType::Date);
    }

    void programTexts_data() { engines(); }
    void programTexts()
    {
        std::unique_ptr<DataGateway> g;
        if (!pick(g))
            QSKIP("no PostgreSQL");
        // These texts use the program's own SQL dialect: ucase, top 1, #MM/DD/YYYY# date literals,
        // IIf, and day/month/year functions. Each engine's gateway has to run them as written.
        const QStringList texts = {
            QStringLiteral("select * from users where ucase(UserName)='") + sqlText(QStringLiteral("ADMIN")) + QStringLiteral("' and UPassword='x'"),
            QStringLiteral("select * from users where PKey=1"),
            QStringLiteral("select top 1 CurrRate from MonAccountAction where AccountKey=1 order by DateAct desc"),
            QStringLiteral("select PKey,StartDate,DeliveryDate,PercentComplete,TskName from Task  where (StartDate <#05/10/2024# AND DeliveryDate > #04/01/2024#) Order by StartDate "),
            QStringLiteral("select PKey,StartDate,DeliveryDate,Percent,ProjectName,PrFullName from Project  Order by PrFullName"),
            QStringLiteral("select * from tasklist where day(startdate)=1 AND month(startdate)=5 and year(startdate)=2024"),
            QStringLiteral("select PKey,FullName,FirstName,LastName,Birthday from person where  day(Birthday)=1 AND month(Birthday)=5"),
            QStringLiteral("SELECT PersonKey,PersonName, Sum(Estimate) AS SumEstimate, Sum(Actual) AS SumActual, "
                           "IIf(Sum(Estimate)=0,0,(Sum(Estimate*AvEstRate)/Sum(Estimate))) AS AvgEstRate, "
                           "IIf(Sum(Actual)=0,0,(Sum(Actual*AvActRate)/Sum(Actual))) AS AvgActRate From JobProject "
                           "where Project=1 group by PersonKey,PersonName"),
            QStringLiteral("select PKey from Person where EmailAddress Like '%a@b.test%'"),
            QStringLiteral("select * from Material where MaterialID Like '%,X1%' or MaterialID Like '%X1,%' or MaterialID='X1'"),
            QStringLiteral("select sum(1) as RecCount from Document "),
            QStringLiteral("select min(StartDate) as sDate from Task"),
            QStringLiteral("select max(DeliveryDate) as fDate from Task"),
            QStringLiteral("select * from PersonList where LastName Like 'A%'"),
            QStringLiteral("select TaskKey,PredTask from Predecessor where TaskKey=1"),
        };
        // Each text is only opened, which proves it runs; its rows are not inspected.
        for (const QString &sql : texts) {
            Recordset rs;
            open(*g, rs, sql);
        }
        Recordset rs;
        // This finds the task that viewTypesAsDocumented inserted, starting on 2024-05-01. So it
        // passes only when that slot has already run on the same engine's database.
        open(*g, rs, QStringLiteral("select * from tasklist where day(startdate)=1 AND month(startdate)=5 and year(startdate)=2024"));
        QVERIFY(rs.recordCount() >= 1);
        open(*g, rs, QStringLiteral("select min(StartDate) as sDate from Task"));
        QCOMPARE(rs.field(0).type, FieldType::Date);
        // The only task, from 08:00 on 2024-05-01, is therefore the minimum that is expected back.
        QCOMPARE(dateOrToday(rs.value(0)), QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    }

    void insertProtocolOnRealTables_data() { engines(); }
    void insertProtocolOnRealTables()
    {
        std::unique_ptr<DataGateway> g;
        if (!pick(g))
            QSKIP("no PostgreSQL");
        // Runs the same round trip for every table that InsertProtocol::stampTables lists: insert
        // one row, save it, read it back by its new key.
        for (const QString &table : InsertProtocol::stampTables()) {
            Recordset rs;
            open(*g, rs, QStringLiteral("select * from ") + table + QStringLiteral(" where PKey=0"));
            rs.addNew();
            // Picks the column that gets the test text; any table not named here falls through to
            // ESubject.
            const QString nameField = table == u"users" ? QStringLiteral("UserName")
                                      : table == u"person" ? QStringLiteral("LastName")
                                      : table == u"company" ? QStringLiteral("CompanyName")
                                      : table == u"project" ? QStringLiteral("ProjectName")
                                      : table == u"task" ? QStringLiteral("TskName")
                                      : table == u"material" ? QStringLiteral("MaterialName")
                                      : table == u"monaccount" ? QStringLiteral("AccountName")
                                      : table == u"document" ? QStringLiteral("DocumentName")
                                                             : QStringLiteral("ESubject");
            rs.setValue(nameField, QStringLiteral("Protocol ") + table);
            int key = 0;
            const DataStatus st = InsertProtocol::saveRecord(*g, rs, table, 1, &key);
            QVERIFY2(st.ok, qPrintable(table + QStringLiteral(": ") + st.description));
            // The saved row must get a positive key, which the read-back below uses.
            QVERIFY(key > 0);
            Recordset back;
            open(*g, back, QStringLiteral("select * from ") + table + QStringLiteral(" where PKey=") + QString::number(key));
            QCOMPARE(back.recordCount(), 1);
            QCOMPARE(back.value(nameField).toString(), QStringLiteral("Protocol ") + table);
            // Who entered the row; a company keeps 0.
            const int expectedUser = table == u"company" ? 0 : 1;
            QCOMPARE(back.value(QStringLiteral("UserRecord")).toInt(), expectedUser);
        }
        Recordset grp;
        // Opens TaskGroup with the GroupID=0 filter, which gives a recordset with the table's
        // fields; addNew then starts the new group.
        open(*g, grp, QStringLiteral("select * from TaskGroup where GroupID=0"));
        grp.addNew();
        grp.setValue(QStringLiteral("GroupName"), QStringLiteral("New group"));
        grp.setValue(QStringLiteral("Parent"), 0);
        int gid = 0;
        // Group rows are saved through saveNewGroupRow instead of saveRecord, and the new GroupID
        // comes back in gid.
        const DataStatus st = InsertProtocol::saveNewGroupRow(*g, grp, QStringLiteral("TaskGroup"), &gid);
        QVERIFY2(st.ok, qPrintable(st.description));
        Recordset back;
        open(*g, back, QStringLiteral("select * from TaskGroup where GroupID=%1").arg(gid));
        // The test set only GroupName and Parent, so Code was filled in during the save; 1 is
        // expected for this group.
        QCOMPARE(back.value(QStringLiteral("Code")).toInt(), 1);
    }
};

// QTEST_GUILESS_MAIN creates only a QCoreApplication, which is enough because no widgets are used.
QTEST_GUILESS_MAIN(tst_GatewaySchema)
#include "tst_GatewaySchema.moc"
