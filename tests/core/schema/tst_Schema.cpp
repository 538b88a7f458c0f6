// The schema on both engines: every table and view exists,
// views yield their columns in their fixed order, counters are never
// reused, text compares without regard to case, user names are unique
// without regard to case, dates sort, the seed rows and the views' sums.

#include "SchemaTestDb.h"

#include "core/data/Recordset.h"
#include "core/schema/Schema.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QtTest>

using schematest::TestDb;
using tess::Schema;

namespace {

// Returns the first column of the first row, or an invalid QVariant when the query fails or yields
// no rows. Its toInt() then gives 0, so a failed COUNT(*) reads as zero in the comparisons.
QVariant scalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

// Runs one statement, logs the SQL text together with the driver error on failure, and reports
// success so callers can wrap it in QVERIFY.
bool run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Field names in the order the result set delivers them, which lets the column order be compared
// against the schema description.
QStringList recordNames(const QSqlRecord &r)
{
    QStringList out;
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

// Takes the list by value and lower-cases each entry, so names can be compared whatever case an
// engine reports them in.
QStringList lower(QStringList l)
{
    for (QString &s : l)
        s = s.toLower();
    return l;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows its namesake runs once
// per row, and most of those rows are the two engines.
class tst_Schema : public QObject
{
    Q_OBJECT

private:
    // Shared row source for the engine-dependent tests: "sqlite" and "pg" become the names handed
    // to TestDb.
    void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("pg");
    }
    // Opens the database of the row and creates the schema in it.
    std::unique_ptr<TestDb> created(const QString &engine)
    {
        // Returns null after a warning when the database cannot be opened or the schema cannot be
        // created. Callers QVERIFY the pointer, so a setup failure fails the test instead of
        // crashing it. The returned TestDb owns the connection, which stays usable only while it
        // lives.
        auto t = std::make_unique<TestDb>(engine);
        if (!t->ok()) {
            qWarning("cannot open the %s test database: %s", qPrintable(engine), qPrintable(t->error()));
            return nullptr;
        }
        QSqlDatabase db = t->db();
        // DataStatus is false on failure and carries the reason in description.
        const tess::DataStatus s = Schema::create(db);
        if (!s) {
            qWarning("create: %s", qPrintable(s.description));
            return nullptr;
        }
        return t;
    }

// Must follow the QFETCH of engine. The "pg" rows are skipped when no PostgreSQL test server is
// reachable, while the "sqlite" rows always run.
#define NEED_ENGINE(engine)                                                                                          \
    if ((engine) == QLatin1String("pg") && !schematest::pgAvailable())                                              \
        QSKIP("no PostgreSQL test server (TESSARINE_PG_HOST)");

private slots:
    // --- The description itself ---------------------------------------
    void description()
    {
        // Checks only the static description, with no database: 17 main tables, 23 group tables
        // and 5 lookup tables, 45 names in all.
        const QStringList tables = Schema::tableNames();
        QCOMPARE(Schema::mainTableNames().size(), 17);
        QCOMPARE(Schema::groupTableNames().size(), 23); // 8 group + 8 type + 7 alphabet (no TaskABC)
        // The lookup tables must come back in exactly this order, not merely as a set.
        QCOMPARE(Schema::lookupTableNames(),
                 QStringList({"Statusn", "StatusRepl", "Priority", "PredType", "Department"}));
        QCOMPARE(tables.size(), 17 + 23 + 5);
        // A sample of names across the kinds of table. The QVERIFY2 message names the one that is
        // absent.
        for (const char *t : {"Person", "Company", "Project", "Task", "Material", "MonAccount", "Document", "users",
                              "Calendar", "PersonJob", "MaterialAction", "MonAccountAction", "Predecessor",
                              "DocumentAssign", "DocumentFiles", "Marketing", "CalParticipant", "PersonGroup",
                              "UsersABC", "MonAccountType", "TaskGroup", "TaskType"})
            QVERIFY2(tables.contains(QLatin1String(t)), t);
        // The alphabet tables number seven because the task one is left out, which is why the
        // group count is 23 rather than 24.
        QVERIFY(!tables.contains(QStringLiteral("TaskABC")));
        QCOMPARE(Schema::viewNames().size(), 48);
        // Lookups ignore case in the table name. The key column differs by kind: group tables key
        // on GroupID, Task on PKey.
        QCOMPARE(Schema::keyColumn("persongroup"), QStringLiteral("GroupID"));
        QCOMPARE(Schema::keyColumn("TASK"), QStringLiteral("PKey"));
        QCOMPARE(Schema::canonicalName("tasklist"), QStringLiteral("TaskList"));
        QCOMPARE(Schema::canonicalColumnName("tasklist", "tskname"), QStringLiteral("TskName"));
        QCOMPARE(Schema::canonicalColumnName("users", "upassword"), QStringLiteral("UPassword"));
        // An unknown object hands the column name back unchanged, with no attempt to fix its case.
        QCOMPARE(Schema::canonicalColumnName("nosuch", "abc"), QStringLiteral("abc"));
        QVERIFY(Schema::isView("calendarrepr"));
        QVERIFY(Schema::isTable("USERS"));
        // TaskList is a view, so it is not a table, while calendarrepr resolves as a view despite
        // its lower case.
        QVERIFY(!Schema::isTable("TaskList"));
    }

    // Column types come from the description for tables and views alike, and the object name may
    // be given in any case.
    void columnTypes()
    {
        using namespace tess::FieldType;
        QCOMPARE(Schema::columnType("Task", "StartDate"), Date);
        QCOMPARE(Schema::columnType("Task", "PKey"), Integer);
        QCOMPARE(Schema::columnType("Task", "EstimateCost"), Double);
        QCOMPARE(Schema::columnType("Task", "Notes"), Memo);
        QCOMPARE(Schema::columnType("Task", "TskName"), Text);
        QCOMPARE(Schema::columnType("users", "Status"), SmallInt);
        QCOMPARE(Schema::columnType("users", "TaskEdit"), SmallInt);
        QCOMPARE(Schema::columnType("Company", "InActive"), SmallInt);
        QCOMPARE(Schema::columnType("MonAccount", "Swift"), Text); // mended: text, not a number
        QCOMPARE(Schema::columnType("tasklist", "startdate"), Date);
        QCOMPARE(Schema::columnType("TaskList", "StatusR"), Integer);
        QCOMPARE(Schema::columnType("CalendarRem", "SDate"), Date);
        // STime, a time of day, is typed Date just like SDate. datesSort shows it held as a
        // date-time on 1899-12-30.
        QCOMPARE(Schema::columnType("CalendarRem", "STime"), Date);
        QCOMPARE(Schema::columnType("JobSumTask", "AvEstRate"), Double);
        // Either an unknown column or an unknown object yields -1.
        QCOMPARE(Schema::columnType("TaskList", "nosuch"), -1);
        QCOMPARE(Schema::columnType("nosuch", "PKey"), -1);
        // Every column of every table and view has a type.
        for (const QString &o : Schema::tableNames() + Schema::viewNames())
            for (const QString &c : Schema::columns(o))
                QVERIFY2(Schema::columnType(o, c) > 0, qPrintable(o + "." + c));
    }

    // Views read by column position keep their fixed column positions (the
    // editors, the task links and the calendar read them by index).
    void positionalViewColumns_data()
    {
        // One row per view whose columns are read by index. A row gives the name expected at each
        // position, and "exact" says whether the column count itself is fixed or the list is only
        // a prefix.
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("expected"); // "" = any column
        QTest::addColumn<bool>("exact");           // the whole column count is fixed
        // Six columns exactly. Positions 0, 1, 3 and 4 must be PKey, PersonName, Notes and
        // PersonKey; positions 2 and 5 may hold anything.
        QTest::newRow("calparticipantlist")
            << "calparticipantlist" << QStringList{"PKey", "PersonName", "", "Notes", "PersonKey", ""} << true;
        QTest::newRow("DocumentAssignList")
            << "DocumentAssignList"
            << QStringList{"PKey", "", "DateAssign", "DateEnd", "Resolution", "Notes", "StatusDesc", "", "PersonKey",
                           "", "Status"}
            << true;
        QTest::newRow("MoneyPerson") << "MoneyPerson"
                                     << QStringList{"PKey", "DateAct", "", "", "EstAmount", "Amount", "EstCurrRate",
                                                    "CurrRate", "", "", "", "DocumentKey", "TaskKey", "AccountKey"}
                                     << true;
        QTest::newRow("MonActionCompany")
            << "MonActionCompany"
            << QStringList{"PKey", "DateAct", "", "EstAmount", "Amount", "EstCurrRate", "CurrRate", "", "", "Company",
                           "DocumentKey", "TaskKey", ""}
            << true;
        QTest::newRow("MonActionPerson")
            << "MonActionPerson"
            << QStringList{"PKey", "DateAct", "", "EstAmount", "Amount", "EstCurrRate", "CurrRate", "", "", "Person",
                           "DocumentKey", "TaskKey", ""}
            << true;
        // Fifteen columns, one more than MoneyTaskPerson's fourteen. viewValues reads AccountKey
        // at 13 and the company key at 10 here.
        QTest::newRow("MoneyTaskCompany")
            << "MoneyTaskCompany"
            << QStringList{"PKey", "DateAct", "AccountName", "CurrencyName", "EstAmount", "Amount", "EstCurrRate",
                           "CurrRate", "", "", "Company", "DocumentKey", "", "AccountKey", ""}
            << true;
        QTest::newRow("MoneyTaskPerson")
            << "MoneyTaskPerson"
            << QStringList{"PKey", "DateAct", "AccountName", "CurrencyName", "EstAmount", "Amount", "EstCurrRate",
                           "CurrRate", "", "", "Person", "DocumentKey", "", "AccountKey"}
            << true;
        // Position 1 holds the task name; viewValues reads "P:Build" there.
        QTest::newRow("MatActionSumTask")
            << "MatActionSumTask"
            << QStringList{"TaskKey", "", "MaterialName", "Estimate", "Actual", "AvEstPrice", "AvActPrice",
                           "MaterialKey"}
            << true;
        QTest::newRow("MaterialCompany")
            << "MaterialCompany"
            << QStringList{"PKey", "DateAct", "", "EstQuantity", "Quantity", "EstPrice", "Price", "", "Company", ""}
            << true;
        QTest::newRow("MaterialDocument")
            << "MaterialDocument"
            << QStringList{"PKey", "DateAct", "MaterialName", "", "EstQuantity", "Quantity", "EstPrice", "Price", "",
                           "", "", "MaterialKey"}
            << true;
        QTest::newRow("MonAccountDocument")
            << "MonAccountDocument"
            << QStringList{"PKey", "DateAct", "AccountName", "CurrencyName", "EstAmount", "Amount", "EstCurrRate",
                           "CurrRate", "AccountKey", "", "", "", ""}
            << true;
        QTest::newRow("PersonCompanyList")
            << "PersonCompanyList"
            << QStringList{"PKey", "PersonName", "JobTitle", "Department", "Phone", "MobilePhone", "EmailAddress",
                           "Birthday", ""}
            << true;
        QTest::newRow("PredTaskList")
            << "PredTaskList"
            << QStringList{"", "PredTask", "TskName", "PreTypeDescr", "Lag", "PredType", "", "StartDate",
                           "DeliveryDate"}
            << true;
        QTest::newRow("ProjectInfo")
            << "ProjectInfo"
            << QStringList{"PKey", "", "StatusDesc", "StartDate", "DeliveryDate", "EstimateJob", "ActualJob",
                           "EstimateMat", "ActualMat", "EstimateExpenses", "ActualExpenses", "", ""}
            << true;
        QTest::newRow("TaskInfo")
            << "TaskInfo"
            << QStringList{"PKey", "TskName", "StatusDesc", "StartDate", "DeliveryDate", "EstimateJob", "ActualJob",
                           "EstimateMat", "ActualMat", "EstimateExpenses", "ActualExpenses", "", "", ""}
            << true;
        // Views whose own columns come first, in their fixed order.
        QTest::newRow("ProjectList")
            << "ProjectList"
            << QStringList{"PKey", "ProjectName", "PrFullName", "Department", "StartDate", "DeliveryDate",
                           "EstimateCost", "Client", "CompanyName", "ManagerName", "PriorityDesc", "StatusDesc",
                           "Percent", "PrType", "PrCategory"}
            << false;
        // A prefix only: these eighteen columns must lead in this order, and more may follow.
        QTest::newRow("TaskList")
            << "TaskList"
            << QStringList{"PKey", "TskName", "Project", "ProjectName", "StartDate", "DeliveryDate", "Duration",
                           "Department", "EstimateCost", "ActualCost", "Status", "StatusDesc", "StatusR",
                           "PriorityDesc", "LastName", "TaskCategory", "PercentComplete", "TaskType"}
            << false;
        QTest::newRow("MaterialList") << "MaterialList"
                                      << QStringList{"PKey", "MaterialName", "MUnit", "Cost", "SumQuantity",
                                                     "SalesPrice", "BarCode", "MaterialLabel", "MaterialType",
                                                     "CompanyName", "MaterialID"}
                                      << false;
        QTest::newRow("MonAccountList")
            << "MonAccountList"
            << QStringList{"PKey", "AccountName", "CurrencyName", "BankName", "BankAddress", "BankCity",
                           "BankCountry", "BankPostalCode", "AccountType", "CompanyName", "Swift", "OnHand",
                           "PersonName"}
            << false;
        QTest::newRow("DocumentList")
            << "DocumentList"
            << QStringList{"PKey",        "DocumentName", "Subject",    "DateCreate",   "DateRec",     "DateRepl",
                           "PersonFromN", "CompanyFromN", "PersonToN",  "CompanytoN",   "DocumentType", "StatusDesc",
                           "StatusR",     "Replied",      "PriorityDesc", "ProjectName", "TskName",     "ReplDesc",
                           "ParentD",     "PersonFrom",   "CompanyFrom", "PersonTo",    "CompanyTo",   "ProjectKey",
                           "TaskKey"}
            << false;
        QTest::newRow("UserList") << "UserList" << QStringList{"PKey", "UserName", "PersonName", "UserType"} << false;
        QTest::newRow("calendarlist")
            << "calendarlist"
            << QStringList{"PKey", "ESubject", "StatusDesc", "StartDate", "Status", "Initiator", "UserRecord"}
            << false;
        QTest::newRow("CalendarRepr")
            << "CalendarRepr"
            << QStringList{"PKey", "ESubject", "StatusDesc", "StartDate", "Status", "Initiator", "PersonKey",
                           "CalPartKey", "Remind", "RemDate", "SDate", "STime"}
            << false;
        QTest::newRow("CalendarRem")
            << "CalendarRem" << QStringList{"PKey", "ESubject", "SDate", "STime", "UserRecord", "Remind", "RemDate"}
            << false;
        QTest::newRow("MarketingList")
            << "MarketingList"
            << QStringList{"PersonKey", "DocumentKey", "DocumentName", "DateSent", "SendType", "Notes"} << false;
        QTest::newRow("PersonJobEst")
            << "PersonJobEst"
            << QStringList{"PKey", "DateFrom", "DateTo", "JobHours", "ActRate", "TaskKey", "PersonKey"} << true;
        QTest::newRow("JobSumTask")
            << "JobSumTask"
            << QStringList{"TaskKey", "TaskName", "PersonName", "Estimate", "Actual", "AvEstRate", "AvActRate",
                           "PersonKey"}
            << true;
        QTest::newRow("JobProject")
            << "JobProject"
            << QStringList{"PersonKey", "PersonName", "Estimate", "Actual", "AvEstRate", "AvActRate", "Project"}
            << false;
        // Carries the same column set as JobProject, with material names and prices in place of
        // person names and rates.
        QTest::newRow("VavezavEaterial")
            << "VavezavEaterial"
            << QStringList{"MaterialKey", "MaterialName", "Estimate", "Actual", "AvEstPrice", "AvActPrice", "Project"}
            << false;
        QTest::newRow("MoneyCompProject")
            << "MoneyCompProject"
            << QStringList{"Company", "FullName", "CurrencyName", "Estimate", "Actual", "AvgEstCurrRate",
                           "AvgCurrRate", "Project"}
            << false;
        QTest::newRow("MoneyPersProject")
            << "MoneyPersProject"
            << QStringList{"Person", "FullName", "CurrencyName", "Estimate", "Actual", "AvgEstCurrRate",
                           "AvgCurrRate", "Project"}
            << false;
        QTest::newRow("MaterialActionCompany")
            << "MaterialActionCompany"
            << QStringList{"PKey", "DateAct", "MaterialName", "MUnit", "EstQuantity", "Quantity", "EstPrice", "Price",
                           "DocumentName", "MaterialKey", "Company"}
            << false;
        // Exactly two columns: the material key and its summed quantity.
        QTest::newRow("MaterialOnHand") << "MaterialOnHand" << QStringList{"MaterialKey", "SumQuantity"} << true;
        QTest::newRow("MonAccountOnHand") << "MonAccountOnHand" << QStringList{"AccountKey", "SumofAmount"} << true;
        QTest::newRow("PersonUsage")
            << "PersonUsage"
            << QStringList{"PersonKey", "PersonName", "TaskName", "Estimate", "Actual", "TaskKey"} << false;
        QTest::newRow("PersonUsageAct")
            << "PersonUsageAct" << QStringList{"DateFrom", "DateTo", "JobHours", "EstJobHours", "TaskKey"} << false;
        QTest::newRow("MaterialStock") << "MaterialStock" << QStringList{"PKey", "MaterialName", "SumQuantity"}
                                       << false;
        QTest::newRow("PredTaskO")
            << "PredTaskO"
            << QStringList{"TaskKey", "PredType", "Lag", "StartPred", "DeliveryPred", "StartTask", "DeliveryTask"}
            << false;
        QTest::newRow("ProjTaskName") << "ProjTaskName" << QStringList{"PKey", "TaskName"} << false;
    }
    // Looks columns up in the description, not in a live database.
    void positionalViewColumns()
    {
        QFETCH(QString, view);
        QFETCH(QStringList, expected);
        QFETCH(bool, exact);
        const QStringList cols = Schema::viewColumns(view);
        // An empty list means the view name was not recognised at all.
        QVERIFY2(!cols.isEmpty(), qPrintable(view));
        // With exact false, the view must have at least as many columns as listed; the extras
        // after the prefix are unchecked.
        if (exact)
            QCOMPARE(cols.size(), expected.size());
        else
            QVERIFY(cols.size() >= expected.size());
        // Blank entries are skipped. The others compare without case, and a mismatch reports, for
        // example, "TaskList column 2 is ProjectName, expected Project".
        for (int i = 0; i < expected.size(); ++i) {
            if (!expected[i].isEmpty())
                QVERIFY2(cols[i].compare(expected[i], Qt::CaseInsensitive) == 0,
                         qPrintable(QStringLiteral("%1 column %2 is %3, expected %4")
                                        .arg(view)
                                        .arg(i)
                                        .arg(cols[i], expected[i])));
        }
    }

    // Names the lists, filters and time sheets use in WHERE texts over the views.
    void filterColumnsPresent()
    {
        // View name paired with the columns that filter texts name. Only presence is checked, not
        // position, so these may sit anywhere in the view.
        const QList<QPair<QString, QStringList>> needs{
            {"PersonList", {"Categories", "cType", "LastName", "CompanyKey", "Department", "Company", "State", "City"}},
            {"CompanyList", {"Categories", "cType", "FullName", "BillingCountry", "BillingState", "BillingCity"}},
            {"ProjectList", {"Categories", "cType", "ProjectName", "Department", "Client", "Manager", "Status",
                             "Priority", "Percent"}},
            {"TaskList", {"Categories", "cType", "Project", "Department", "Manager", "Status", "Priority",
                          "PercentComplete", "StatusR"}},
            {"MaterialList", {"Categories", "cType", "MaterialName", "Vendor", "CompanyName", "Cost", "OnHand"}},
            {"MonAccountList", {"Categories", "cType", "AccountName", "CompanyName", "CurrencyName", "OnHand"}},
            {"DocumentList", {"Categories", "cType", "DocumentName", "TskName", "DateCreate", "DateRepl",
                              "ProjectKey", "PersonFrom", "PersonTo", "CompanyFrom", "CompanyTo", "Status",
                              "Priority", "ParentD", "TaskKey"}},
            {"UserList", {"Categories", "cType", "UserName"}},
            {"MaterialStock", {"Categories", "cType", "MaterialName", "Vendor"}},
            {"MaterialUsage", {"Categories", "cType", "MaterialName", "Vendor", "DateAct"}},
            {"MaterialUsageEstAct", {"TaskKey", "MaterialKey", "DateAct", "EstQuantity", "Quantity"}},
            {"MoneyActionList", {"Categories", "cType", "AccountName", "AccountKey", "DateAct", "EstAmount", "Amount",
                                 "CurrencyName", "CompanyName", "PersonName", "Company"}},
            {"materialactionlist", {"MaterialName", "EstQuantity", "DateAct"}},
            {"PersonUsage", {"Categories", "cType", "LastName", "CompanyKey"}},
            {"PersonUsageAct", {"Categories", "cType", "LastName", "CompanyKey", "PersonKey", "DateFrom", "DateTo"}},
            {"personproject", {"PersonKey", "StartDate", "DeliveryDate", "PrFullname", "PKey"}},
            {"persontask", {"PersonKey", "StartDate", "DeliveryDate", "TskName", "ProjectName", "PKey", "StatusR"}},
            {"persondocument", {"PersonKey", "DateEnd", "DocumentName", "PKey", "StatusR", "Replied"}},
            {"calparticipantlist", {"CalendarKey"}},
            {"DocumentAssignList", {"DocumentKey", "PersonKey"}},
            {"MaterialCompany", {"MaterialKey", "DateAct"}},
            {"MaterialDocument", {"DocumentKey"}},
            {"MonAccountDocument", {"DocumentKey"}},
            {"MoneyTaskCompany", {"TaskKey", "Company", "TaskName", "DocumentName", "AccountKey", "DocumentKey"}},
            {"MoneyTaskPerson", {"TaskKey"}},
            {"MoneyPerson", {"Person", "DateAct"}},
            {"MonActionCompany", {"AccountKey", "DateAct"}},
            {"MonActionPerson", {"AccountKey", "DateAct"}},
            {"MaterialActionCompany", {"Company", "DateAct"}},
            {"MatActionSumTask", {"TaskKey", "MaterialKey"}},
            {"JobSumTask", {"TaskKey", "PersonKey"}},
            {"ProjectInfo", {"Parent", "PKey"}},
            {"TaskInfo", {"Project", "PKey"}},
            {"PredTaskList", {"TaskKey"}},
            {"ProjTaskName", {"PKey", "TaskName"}},
            {"CalendarRepr", {"PersonKey", "Remind", "RemDate", "CalPartKey"}},
            {"calendarlist", {"UserRecord", "StartDate"}},
        };
        // Several view names here are lower case, such as "persontask" and "materialactionlist",
        // so viewColumns is expected to find views whatever the case. Both sides are lower-cased
        // before the search.
        for (const auto &n : needs) {
            const QStringList cols = lower(Schema::viewColumns(n.first));
            for (const QString &c : n.second)
                QVERIFY2(cols.contains(c.toLower()), qPrintable(n.first + "." + c));
        }
    }

    // --- Created databases ----------------------------------------------
    void everyObjectExists_data() { engines(); }
    // Lists the objects actually present in a freshly created database and checks every described
    // table and view among them, without regard to case.
    void everyObjectExists()
    {
        QFETCH(QString, engine);
        NEED_ENGINE(engine);
        auto t = created(engine);
        QVERIFY(t);
        QSqlDatabase db = t->db();
        QStringList tables, views;
        QString error;
        QVERIFY2(Schema::existingObjects(db, &tables, &views, &error), qPrintable(error));
        for (const QString &name : Schema::tableNames())
            QVERIFY2(tables.contains(name, Qt::CaseInsensitive), qPrintable(name));
        for (const QString &name : Schema::viewNames())
            QVERIFY2(views.contains(name, Qt::CaseInsensitive), qPrintable(name));
        // A freshly created schema must be recognised as one of ours.
        QVERIFY(Schema::isTessarineDatabase(db));
        // The recognised objects must number exactly 45 + 48 = 93, so none is missing and no extra
        // object counts.
        QCOMPARE(Schema::existingSchemaObjects(db).size(), Schema::tableNames().size() + Schema::viewNames().size());
    }

    void columnsInOrder_data() { engines(); }
    // Compares each table and view as the engine returns it against the described column list, in
    // order.
    void columnsInOrder()
    {
        QFETCH(QString, engine);
        NEED_ENGINE(engine);
        auto t = created(engine);
        QVERIFY(t);
        QSqlDatabase db = t->db();
        // SELECT * actually runs each view's query, so a view that only parses but fails at run
        // time is caught too.
        for (const QString &name : Schema::tableNames() + Schema::viewNames()) {
            QSqlQuery q(db);
            // Views open (and run) with a real select, not only describe.
            QVERIFY2(q.exec(QStringLiteral("SELECT * FROM %1").arg(name)),
                     qPrintable(name + ": " + q.lastError().text()));
            // Both sides are lower-cased because an engine may report names in a different case
            // from the description.
            QCOMPARE(lower(recordNames(q.record())), lower(Schema::columns(name)));
        }
    }

    void createRefusesExistingSchema_data() { engines(); }
    // A second create on a populated database must fail, and its message must say the schema is
    // "already" there.
    void createRefusesExistingSchema()
    {
        QFETCH(QString, engine);
        NEED_ENGINE(engine);
        auto t = created(engine);
        QVERIFY(t);
        QSqlDatabase db = t->db();
        const tess::DataStatus s = Schema::create(db);
        QVERIFY(!s);
        QVERIFY2(s.description.contains(QLatin1String("already")), qPrintable(s.description));
        // The refused call left the seed rows alone: still only the one administrator.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM users").toInt(), 1);
    }

    void notTessarineDatabase_data() { engines(); }
    // An empty database, never passed to create().
    void notTessarineDatabase()
    {
        QFETCH(QString, engine);
        NEED_ENGINE(engine);
        TestDb t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QSqlDatabase db = t.db();
        QString reason;
        // With none of our tables present, the reason mentions "none".
        QVERIFY(!Schema::isTessarineDatabase(db, &reason));
        QVERIFY(reason.contains(QLatin1String("none")));
        // Two tables with our names but not our columns still do not make the database ours.
        QVERIFY(run(db, "CREATE TABLE users (PKey integer)"));
        QVERIFY(run(db, "CREATE TABLE Person (PKey integer)"));
        QVERIFY(!Schema::isTessarineDatabase(db, &reason));
        // The reason lists tables still missing, such as Task. Person exists, so it must not
        // appear in that list followed by a comma.
        QVERIFY(reason.contains(QLatin1String("Task")));
        QVERIFY(!reason.contains(QLatin1String("Person,")));
        // create() refuses a database that holds some of our tables.
        QVERIFY(!Schema::create(db));
    }

    // A pure check over name lists. The full list of our tables reports nothing missing.
    void missingTables()
    {
        QCOMPARE(Schema::missingTables(Schema::tableNames()), QStringList());
        // Lower-cases every name, drops calendar and prefixes the first name with "main.". Only
        // "Calendar" must be reported, in its described case, so matching ignores case and that
        // schema prefix.
        QStringList some = lower(Schema::tableNames());
        some.removeAll("calendar");
        some.replace(0, "main." + some[0]);
        QCOMPARE(Schema::missingTables(some), QStringList{"Calendar"});
    }

    void seedRows_data() { engines(); }
    // Checks the rows that create() inserts by default into lookup tables and users.
    void seedRows()
    {
        QFETCH(QString, engine);
        NEED_ENGINE(engine);
        auto t = created(engine);
        QVERIFY(t);
        QSqlDatabase db = t->db();
        // Formats each row as "key:text", for example "1:Low". A failed query yields an empty
        // list, and the comparison then fails.
        auto texts = [&](const QString &sql) {
            QStringList out;
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next())
                    out << QString::number(q.value(0).toInt()) + ":" + q.value(1).toString();
            return out;
        };
        QCOMPARE(texts("SELECT PKey, PreTypeDescr FROM PredType ORDER BY PKey"),
                 QStringList({"1:Finish-to-Start", "2:Start-to-Start", "3:Finish-to-Finish", "4:Start-to-Finish"}));
        QCOMPARE(texts("SELECT PKey, ReplDesc FROM StatusRepl ORDER BY PKey"),
                 QStringList({"1:No reply needed", "2:Reply required", "3:Replied"}));
        QCOMPARE(texts("SELECT PKey, PriorityDesc FROM Priority ORDER BY PKey"),
                 QStringList({"1:Low", "2:Normal", "3:High"}));
        // Statusn holds one row per entry of Schema::statusTexts(), and Department one per
        // departmentTexts().
        QCOMPARE(texts("SELECT PKey, StatusDesc FROM Statusn ORDER BY PKey").size(), Schema::statusTexts().size());
        QCOMPARE(texts("SELECT PKey, StatusDesc FROM Statusn ORDER BY PKey").first(), QStringLiteral("1:Not started"));
        // Matching 'completed' in lower case relies on text comparing without case. Status
        // "completed" carries StatusR 0, while status 1 carries 1.
        QCOMPARE(scalar(db, "SELECT StatusR FROM Statusn WHERE StatusDesc = 'completed'").toInt(), 0);
        QCOMPARE(scalar(db, "SELECT StatusR FROM Statusn WHERE PKey = 1").toInt(), 1);
        QCOMPARE(texts("SELECT PKey, DepartmentDesc FROM Department ORDER BY PKey").size(),
                 Schema::departmentTexts().size());
        // One administrator, status 0, every right, no password.
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT * FROM users"));
        QVERIFY(q.next());
        QCOMPARE(q.value("UserName").toString(), QStringLiteral("admin"));
        QCOMPARE(q.value("Status").toInt(), 0);
        QVERIFY(q.value("UPassword").isNull());
        QCOMPARE(q.value("TaskEdit").toInt(), 1);
        QCOMPARE(q.value("DocumentShowOnly").toInt(), 1);
        // TimeRecord is filled in for the seed administrator, unlike the password.
        QVERIFY(!q.value("TimeRecord").isNull());
        // Exactly one user row.
        QVERIFY(!q.next());
        // Alphabet and group tables start empty.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM PersonABC").toInt(), 0);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM TaskGroup").toInt(), 0);
    }

    // Runs on SQLite only, which needs no skip check.
    void noSeed()
    {
        TestDb t("sqlite");
        QVERIFY(t.ok());
        QSqlDatabase db = t.db();
        // With both seeding options off, create() makes the tables but leaves users and Statusn
        // empty.
        Schema::SeedOptions none;
        none.lookupRows = false;
        none.administrator = false;
        QVERIFY(Schema::create(db, none));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM users").toInt(), 0);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM Statusn").toInt(), 0);
        // The SQLite file is still stamped with the application id and schema version, even
        // without seed rows.
        QCOMPARE(scalar(db, "PRAGMA application_id").toInt(), Schema::SqliteApplicationId);
        QCOMPARE(scalar(db, "PRAGMA user_version").toInt(), Schema::Version);
    }

    void countersNeverReused_data() { engines(); }
    // Checks one main table, one group table and a seeded lookup table.
    void countersNeverReused()
    {
        QFETCH(QString, engine);
        NEED_ENGINE(engine);
        auto t = created(engine);
        QVERIFY(t);
        QSqlDatabase db = t->db();
        for (const char *table : {"Person", "PersonGroup", "Statusn"}) {
            const QString key = Schema::keyColumn(table);
            // A text column of that table to insert into; Statusn's seeded rows make its counter
            // start above zero.
            const QString col = QString::fromLatin1(table) == "Person" ? "LastName"
                : QString::fromLatin1(table) == "Statusn"              ? "StatusDesc"
                                                                       : "GroupName";
            // COALESCE turns the MAX of an empty table into 0. Trace: with N existing rows, 'a'
            // and 'b' take N+1 and N+2. Deleting N+2 and inserting 'c' must give N+3, whereas a
            // counter computed as MAX+1 would hand 'c' the deleted key N+2.
            const int before = scalar(db, QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(key, table)).toInt();
            QVERIFY(run(db, QStringLiteral("INSERT INTO %1 (%2) VALUES ('a')").arg(table, col)));
            QVERIFY(run(db, QStringLiteral("INSERT INTO %1 (%2) VALUES ('b')").arg(table, col)));
            const int last = scalar(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)).toInt();
            QCOMPARE(last, before + 2);
            QVERIFY(run(db, QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(table, key).arg(last)));
            QVERIFY(run(db, QStringLiteral("INSERT INTO %1 (%2) VALUES ('c')").arg(table, col)));
            QCOMPARE(scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'c'").arg(key, table, col)).toInt(),
                     last + 1);
        }
    }

    void textWithoutCase_data() { engines(); }
    // Verifies that equality, LIKE and ORDER BY all ignore letter case in stored and computed
    // text.
    void textWithoutCase()
    {
        QFETCH(QString, engine);
        NEED_ENGINE(engine);
        auto t = created(engine);
        QVERIFY(t);
        QSqlDatabase db = t->db();
        // Only LastName is needed for the searches; the other columns are filled so the person
        // also appears in the list views queried below.
        QVERIFY(run(db, "INSERT INTO Person (FirstName, LastName, Fullname, CompanyKey, Categories, cType) "
                        "VALUES ('John', 'Smith', '', 0, 0, 0)"));
        // 'SMITH' matches the stored 'Smith' through '=', 'smi%' through LIKE, and the column name
        // may be written in lower case through the view.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM Person WHERE LastName = 'SMITH'").toInt(), 1);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM Person WHERE LastName LIKE 'smi%'").toInt(), 1);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM PersonList WHERE lastname = 'smith'").toInt(), 1);
        // Computed text of views compares without regard to case as well.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM PersonCompanyList WHERE PersonName = 'JOHN SMITH'").toInt(), 1);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM PersonCompanyList WHERE PersonName LIKE 'john%'").toInt(), 1);
        // Sorting ignores case too.
        QVERIFY(run(db, "INSERT INTO Person (LastName) VALUES ('adams')"));
        QVERIFY(run(db, "INSERT INTO Person (LastName) VALUES ('Baker')"));
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT LastName FROM Person ORDER BY LastName"));
        QStringList order;
        while (q.next())
            order << q.value(0).toString();
        // A binary order would give "Baker", "Smith", "adams", since capitals sort before small
        // letters. Ignoring case gives adams, Baker, Smith.
        QCOMPARE(order, QStringList({"adams", "Baker", "Smith"}));
        // The password hash is the one text that keeps its case.
        QVERIFY(run(db, "UPDATE users SET UPassword = '$argon2id$AbC'"));
        // Changing the case of one letter in UPassword must no longer match.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM users WHERE UPassword = '$argon2id$abc'").toInt(), 0);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM users WHERE UPassword = '$argon2id$AbC'").toInt(), 1);
    }

    void userNameUnique_data() { engines(); }
    // The seed "admin" already exists, so both 'ADMIN' and 'admin' are refused. After 'Bob' is
    // added, 'bOB' is refused as well.
    void userNameUnique()
    {
        QFETCH(QString, engine);
        NEED_ENGINE(engine);
        auto t = created(engine);
        QVERIFY(t);
        QSqlDatabase db = t->db();
        QSqlQuery q(db);
        QVERIFY(!q.exec("INSERT INTO users (UserName, Status) VALUES ('ADMIN', 1)"));
        QVERIFY(!q.exec("INSERT INTO users (UserName, Status) VALUES ('admin', 1)"));
        QVERIFY(q.exec("INSERT INTO users (UserName, Status) VALUES ('Bob', 1)"));
        QVERIFY(!q.exec("INSERT INTO users (UserName, Status) VALUES ('bOB', 1)"));
        // (PostgreSQL spends identity values on refused inserts: keys grow, never repeat.)
        const int bob = scalar(db, "SELECT PKey FROM users WHERE UserName = 'BOB'").toInt();
        // admin holds key 1, and Bob must come after it even though refused inserts may have used
        // up keys in between.
        QVERIFY(bob > 1);
        // Only admin and Bob are stored.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM users").toInt(), 2);
        // A hash fits.
        const QString hash = QString(120, QLatin1Char('x'));
        QVERIFY(q.exec(QStringLiteral("UPDATE users SET UPassword = '%1' WHERE PKey = %2").arg(hash).arg(bob)));
        QCOMPARE(scalar(db, QStringLiteral("SELECT UPassword FROM users WHERE PKey = %1").arg(bob)).toString(), hash);
    }

    void datesSort_data() { engines(); }
    // Five date-times inserted as text in no particular order, then read back sorted through the
    // TaskList view.
    void datesSort()
    {
        QFETCH(QString, engine);
        NEED_ENGINE(engine);
        auto t = created(engine);
        QVERIFY(t);
        QSqlDatabase db = t->db();
        const QStringList dates{"2024-01-02 10:00:00", "2023-12-31 23:59:59", "2024-01-02 09:30:00",
                                "1999-05-06 00:00:00", "2024-10-01 08:00:00"};
        int n = 0;
        for (const QString &d : dates) {
            QSqlQuery q(db);
            q.prepare("INSERT INTO Task (TskName, StartDate, DeliveryDate) VALUES (?, ?, ?)");
            q.addBindValue(QStringLiteral("t%1").arg(n++));
            q.addBindValue(d);
            q.addBindValue(d);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT StartDate FROM TaskList ORDER BY StartDate"));
        QStringList got;
        while (q.next()) {
            const QVariant v = q.value(0);
            // One engine may hand back a QDateTime and the other text. Both are brought to the
            // same "yyyy-MM-dd HH:mm:ss" text before comparing.
            const QDateTime dt = v.typeId() == QMetaType::QDateTime
                ? v.toDateTime()
                : QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            QVERIFY2(dt.isValid(), qPrintable(v.toString()));
            got << dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        // That fixed-width format sorts as text in date order, so a string sort gives the expected
        // order: 1999-05-06, 2023-12-31, 2024-01-02 09:30, 2024-01-02 10:00, 2024-10-01.
        QStringList sorted = dates;
        sorted.sort();
        QCOMPARE(got, sorted);
        const QVariant minimum = scalar(db, "SELECT min(StartDate) AS sDate FROM Task");
        // Only the date prefix is checked, since the two engines may render the time part
        // differently.
        QVERIFY(minimum.toString().startsWith(QLatin1String("1999-05-06")));
        const QVariant maximum = scalar(db, "SELECT max(DeliveryDate) AS fDate FROM Task");
        QVERIFY(maximum.toString().startsWith(QLatin1String("2024-10-01")));
        // Day and time parts of the calendar views.
        QVERIFY(run(db, "INSERT INTO Calendar (ESubject, StartDate, UserRecord, Remind) "
                        "VALUES ('Meet', '2024-03-04 14:45:00', 1, 1)"));
        // CalendarRem splits 14:45 on 2024-03-04 into the day at midnight and the time placed on
        // 1899-12-30.
        QVERIFY(q.exec("SELECT SDate, STime FROM CalendarRem"));
        QVERIFY(q.next());
        // Renders a QDateTime in the same text form the other engine returns, so a single expected
        // string serves both.
        auto asText = [](const QVariant &v) {
            return v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString("yyyy-MM-dd HH:mm:ss") : v.toString();
        };
        QCOMPARE(asText(q.value(0)), QStringLiteral("2024-03-04 00:00:00"));
        QCOMPARE(asText(q.value(1)), QStringLiteral("1899-12-30 14:45:00"));
    }

    // The sums and names the views compute, on one small scenario.
    void viewValues_data() { engines(); }
    // On a fresh database each table's first row gets key 1, so the literal 1s in the setup rows
    // refer to Acme, Ann Lee, project P, task Build, Bolt, account Main, document D1 and the
    // meeting.
    void viewValues()
    {
        QFETCH(QString, engine);
        NEED_ENGINE(engine);
        auto t = created(engine);
        QVERIFY(t);
        QSqlDatabase db = t->db();
        // Build is task 1 with status 2 and Ann as manager; Test is task 2 with status 3. One
        // material row is a purchase of 100 on no task; the other uses 30 (estimated 40) on task
        // 1.
        const char *setup[] = {
            "INSERT INTO Company (CompanyName, Fullname) VALUES ('Acme', 'Acme Ltd')",                 // 1
            "INSERT INTO Person (FirstName, LastName, Fullname, CompanyKey) VALUES ('Ann', 'Lee', 'Ann Lee', 1)",
            "INSERT INTO Project (ProjectName, PrFullname, Status, Parent, Client) VALUES ('P', 'P', 3, 0, 1)",
            "INSERT INTO Task (TskName, Project, Status, Manager, StartDate, DeliveryDate) "
            "VALUES ('Build', 1, 2, 1, '2024-01-01 08:00:00', '2024-01-05 17:00:00')",
            "INSERT INTO Task (TskName, Project, Status, StartDate, DeliveryDate) "
            "VALUES ('Test', 1, 3, '2024-01-06 08:00:00', '2024-01-08 17:00:00')",
            "INSERT INTO PersonJob (PersonKey, TaskKey, EstJobHours, EstRate, JobHours, ActRate) VALUES (1, 1, 10, 20, 0, 0)",
            "INSERT INTO PersonJob (PersonKey, TaskKey, EstJobHours, EstRate, JobHours, ActRate) VALUES (1, 1, 30, 40, 0, 0)",
            "INSERT INTO PersonJob (PersonKey, TaskKey, EstJobHours, EstRate, JobHours, ActRate) VALUES (1, 1, 0, 0, 5, 50)",
            "INSERT INTO Material (MaterialName, MUnit) VALUES ('Bolt', 'pcs')",
            "INSERT INTO MaterialAction (MaterialKey, TaskKey, Company, DateAct, Quantity, Price, EstQuantity, EstPrice) "
            "VALUES (1, 0, 1, '2024-01-01 00:00:00', 100, 2, 100, 2)",
            "INSERT INTO MaterialAction (MaterialKey, TaskKey, Company, DateAct, Quantity, Price, EstQuantity, EstPrice) "
            "VALUES (1, 1, 0, '2024-01-02 00:00:00', -30, 3, -40, 2.5)",
            "INSERT INTO MonAccount (AccountName, CurrencyName) VALUES ('Main', 'EUR')",
            "INSERT INTO MonAccountAction (AccountKey, TaskKey, Person, Company, DateAct, Amount, EstAmount, CurrRate, EstCurrRate) "
            "VALUES (1, 1, 0, 1, '2024-01-03 00:00:00', -80, -100, 1.5, 1.5)",
            "INSERT INTO MonAccountAction (AccountKey, TaskKey, Person, Company, DateAct, Amount, EstAmount, CurrRate, EstCurrRate) "
            "VALUES (1, 1, 1, 0, '2024-01-04 00:00:00', -10, -10, 1, 1)",
            "INSERT INTO Predecessor (TaskKey, PredTask, PredType, Lag) VALUES (2, 1, 1, '0d')",
            "INSERT INTO Document (DocumentName, Status, Replied, PersonTo) VALUES ('D1', 1, 2, 1)",
            "INSERT INTO DocumentAssign (DocumentKey, PersonKey, Status) VALUES (1, 1, 3)",
            "INSERT INTO Calendar (ESubject, StartDate, Initiator, UserRecord) VALUES ('Meet', '2024-03-04 14:45:00', 1, 1)",
            "INSERT INTO CalParticipant (CalendarKey, PersonKey, Remind) VALUES (1, 1, 1)",
        };
        for (const char *sql : setup)
            QVERIFY(run(db, sql));

        QSqlQuery q(db);
        // Person 1 has three job rows on task 1. Estimate sums 10 + 30 + 0 = 40 hours and Actual 0
        // + 0 + 5 = 5 hours. AvActRate is 5*50/5 = 50.
        QVERIFY(q.exec("SELECT * FROM JobSumTask WHERE TaskKey = 1"));
        QVERIFY(q.next());
        // The task name is prefixed with its project name and a colon.
        QCOMPARE(q.value("TaskName").toString(), QStringLiteral("P:Build"));
        QCOMPARE(q.value("PersonName").toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(q.value("Estimate").toDouble(), 40.0);
        QCOMPARE(q.value("Actual").toDouble(), 5.0);
        QCOMPARE(q.value("AvEstRate").toDouble(), 35.0); // (10*20 + 30*40) / 40
        QCOMPARE(q.value("AvActRate").toDouble(), 50.0);
        QVERIFY(!q.next());

        // Only the use on task 1 appears, since the purchase row has TaskKey 0. Estimated price
        // 2.5 and actual price 3 come from that single row.
        QVERIFY(q.exec("SELECT * FROM MatActionSumTask WHERE MaterialKey = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("P:Build"));
        QCOMPARE(q.value(3).toDouble(), 40.0); // used quantities shown positive
        QCOMPARE(q.value(4).toDouble(), 30.0);
        QCOMPARE(q.value(5).toDouble(), 2.5);
        QCOMPARE(q.value(6).toDouble(), 3.0);
        QVERIFY(!q.next());

        // The stock on hand sums actual quantities, 100 − 30 = 70; the estimates would give 60.
        // The account balance is −80 + −10 = −90.
        QCOMPARE(scalar(db, "SELECT SumQuantity FROM MaterialOnHand WHERE MaterialKey = 1").toDouble(), 70.0);
        QCOMPARE(scalar(db, "SELECT SumQuantity FROM MaterialList WHERE PKey = 1").toDouble(), 70.0);
        QCOMPARE(scalar(db, "SELECT SumofAmount FROM MonAccountOnHand WHERE AccountKey = 1").toDouble(), -90.0);
        QCOMPARE(scalar(db, "SELECT OnHand FROM MonAccountList WHERE PKey = 1").toDouble(), -90.0);
        // Acme's balance converts its single amount: −80 × 1.5 = −120.
        QCOMPARE(scalar(db, "SELECT CurrBalance FROM CompanyList WHERE PKey = 1").toDouble(), -120.0);

        // Costs: job est 10*20+30*40 = 1400, act 5*50 = 250; material est
        // 40*2.5 = 100, act 30*3 = 90.
        QVERIFY(q.exec("SELECT * FROM TaskInfo WHERE PKey = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value("EstimateJob").toDouble(), 1400.0);
        QCOMPARE(q.value("ActualJob").toDouble(), 250.0);
        QCOMPARE(q.value("EstimateMat").toDouble(), 100.0);
        QCOMPARE(q.value("ActualMat").toDouble(), 90.0);
        // Expenses here are job plus material: 1400 + 100 = 1500 estimated and 250 + 90 = 340
        // actual.
        QCOMPARE(q.value("EstimateExpenses").toDouble(), 1500.0);
        QCOMPARE(q.value("ActualExpenses").toDouble(), 340.0);
        // Read by position: 9 and 10 are the expense totals, and 2 is the status text of status 3.
        QVERIFY(q.exec("SELECT * FROM ProjectInfo WHERE PKey = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(9).toDouble(), 1500.0);
        QCOMPARE(q.value(10).toDouble(), 340.0);
        QCOMPARE(q.value(2).toString(), QStringLiteral("Completed"));

        // Money rows by position.
        QVERIFY(q.exec("SELECT * FROM MoneyTaskCompany WHERE TaskKey = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toString(), QStringLiteral("Main"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("EUR"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("Acme Ltd"));
        QCOMPARE(q.value(10).toInt(), 1);
        QCOMPARE(q.value(13).toInt(), 1);
        QCOMPARE(q.value("TaskName").toString(), QStringLiteral("P:Build"));
        QVERIFY(!q.next());
        // The person-side twin: position 8 is Ann's full name and 10 her key.
        QVERIFY(q.exec("SELECT * FROM MoneyTaskPerson WHERE TaskKey = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(8).toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(q.value(10).toInt(), 1);
        QVERIFY(!q.next());
        // Position 8 carries the task name, 12 the task key and 13 the account key.
        QVERIFY(q.exec("SELECT * FROM MoneyPerson WHERE  Person=1 order by DateAct asc"));
        QVERIFY(q.next());
        QCOMPARE(q.value(8).toString(), QStringLiteral("P:Build"));
        QCOMPARE(q.value(12).toInt(), 1);
        QCOMPARE(q.value(13).toInt(), 1);
        // Acme's estimate on the project is its one EstAmount, −100, at rate 1.5.
        QVERIFY(q.exec("SELECT Company, FullName, CurrencyName, Estimate, Actual, AvgCurrRate FROM MoneyCompProject "
                       "WHERE Project = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("Acme Ltd"));
        QCOMPARE(q.value(3).toDouble(), -100.0);
        QCOMPARE(q.value(5).toDouble(), 1.5);

        // Lists, status and the day plan.
        QVERIFY(q.exec("SELECT StatusR, LastName, ProjectName FROM TaskList ORDER BY PKey"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("Lee"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("P"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0); // "Completed"
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM persontask WHERE PersonKey = 1").toInt(), 1);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM personproject WHERE PersonKey = 1").toInt(), 1);
        // The assignment carries status 3, so the person's document row reads as finished, with
        // StatusR 0.
        QCOMPARE(scalar(db, "SELECT StatusR FROM persondocument WHERE PersonKey = 1").toInt(), 0); // assignment done
        // D1 has status 1 and Replied 2, so it counts as open and as needing a reply, and the
        // seeded text "Reply required" is attached to it.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM DocumentList WHERE StatusR > 0 and Replied=2").toInt(), 1);
        QCOMPARE(scalar(db, "SELECT ReplDesc FROM DocumentList").toString(), QStringLiteral("Reply required"));
        QCOMPARE(scalar(db, "SELECT PersonToN FROM DocumentList").toString(), QStringLiteral("Ann Lee"));

        // Links.
        QVERIFY(q.exec("SELECT * FROM PredTaskList WHERE TaskKey = 2"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toString(), QStringLiteral("Build"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("Finish-to-Start"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("0d"));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM PredTaskO").toInt(), 1);

        // Calendar.
        QVERIFY(q.exec("SELECT PKey, Initiator, CalPartKey, Remind FROM CalendarRepr WHERE PersonKey = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(q.value(2).toInt(), 1);
        // Position 1 gives the participant's name and 4 the person key.
        QVERIFY(q.exec("SELECT * FROM calparticipantlist WHERE CalendarKey = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(q.value(4).toInt(), 1);

        // Time sheets: a person's rows and the stock rows.
        QVERIFY(q.exec("SELECT PersonKey, PersonName, TaskName, Estimate, Actual, TaskKey FROM PersonUsage "
                       "where CompanyKey=1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(3).toDouble(), 40.0);
        // Stock through the list view matches the 70 on hand, and matching the name with 'B%'
        // finds Bolt.
        QCOMPARE(scalar(db, "SELECT SumQuantity FROM MaterialStock where MaterialName Like 'B%'").toDouble(), 70.0);
        // Of the two actions on material 1, only the purchase names a company, and exactly one row
        // is expected in each company view.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM MaterialCompany WHERE MaterialKey=1").toInt(), 1);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM MaterialActionCompany WHERE Company=1").toInt(), 1);
    }
};

// Runs the tests with a console-only application object, so no display is needed.
QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_Schema.moc"
