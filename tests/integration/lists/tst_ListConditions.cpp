// What the conditions of lists, filters and pickers find on each engine:
// user text inside LIKE matches only itself, a date range takes its last
// day whole, the picker's search reads dates and numbers as the grid shows
// them, and the time tree's months come from the tasks. SQLite always;
// PostgreSQL when TESSARINE_PG_HOST is set (a database of its own, dropped
// at the end).
#include "EngineDatabases.h"
#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "core/lists/FindCondition.h"
#include "core/lists/GroupMode.h"
#include "core/lists/LikeCondition.h"
#include "core/lists/ListKind.h"
#include "core/lists/TreeLoader.h"
#include "core/lists/filters/FilterBuilder.h"
#include "core/lists/filters/FilterState.h"
#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

class tst_ListConditions : public QObject
{
    Q_OBJECT

    EngineDatabases m_dbs;

    static void addEngineColumn()
    {
        // Every data function starts with this column so that pick can read the engine.
        QTest::addColumn<QString>("engine");
    }
    static void engineRows(const char *name, const std::function<void(QTestData &)> &rest)
    {
        // One row per engine, named "<engine> <name>"; rest appends the row's remaining columns.
        for (const char *engine : {"sqlite", "postgres"}) {
            QTestData &row = QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(engine), QLatin1String(name))))
                             << QString::fromLatin1(engine);
            rest(row);
        }
    }

    bool pick(std::unique_ptr<DataGateway> &g)
    {
        // Reads the engine of the current data row. An empty gateway, as for PostgreSQL when it is
        // not configured, makes the callers skip.
        QFETCH(QString, engine);
        g = m_dbs.gatewayFor(engine);
        return bool(g);
    }

    static QStringList column(DataGateway &g, const QString &sql)
    {
        Recordset rs;
        // A failed query only warns and yields an empty list, which then fails the caller's
        // compare.
        const DataStatus st = g.openRecordset(rs, sql);
        if (!st)
            qWarning("%s: %s", qPrintable(sql), qPrintable(st.description));
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r)
            out << rs.valueAt(r, 0).toString();
        // Sorted so the order each engine returns rows in does not matter.
        out.sort();
        return out;
    }

    static void fill(DataGateway &g)
    {
        Recordset people;
        // PKey=0 matches no row, so the recordset gives the table's shape for adding new rows, all
        // saved together below.
        QVERIFY(g.openRecordset(people, QStringLiteral("select * from Person where PKey=0")));
        // Pairs tell wildcards from letters: "AxB" would match an unescaped "A_B", "StarXName" a
        // wildcard star or question mark, and "5000" an unescaped "50%".
        for (const char *name : {"AxB", "A_B", "Star*Name", "StarXName", "50%", "5000", "back\\slash", "O'Brien",
                                 "Under_score_"}) {
            people.addNew();
            people.setValue(QStringLiteral("LastName"), QString::fromUtf8(name));
            people.setValue(QStringLiteral("FirstName"), QStringLiteral("x"));
        }
        const DataStatus saved = g.saveRecordset(people);
        QVERIFY2(saved.ok, qPrintable(saved.description));

        struct TaskRow {
            const char *name;
            QDateTime start;
            QDateTime end;
            double cost;
        };
        // Tasks around 31 March 2025: "day before" ends the minute before, "day after" starts at
        // midnight after it; "open end" runs to the sentinel 31 Dec 9999, and 1234.5 is the cost
        // the picker search must find.
        const TaskRow tasks[] = {
            {"nine", QDateTime(QDate(2025, 3, 31), QTime(9, 0)), QDateTime(QDate(2025, 4, 2), QTime(17, 0)), 1234.5},
            {"noon", QDateTime(QDate(2025, 3, 31), QTime(12, 0)), QDateTime(QDate(2025, 3, 31), QTime(13, 0)), 10},
            {"day before", QDateTime(QDate(2025, 3, 30), QTime(23, 59)), QDateTime(QDate(2025, 5, 1), QTime(8, 0)), 0},
            {"day after", QDateTime(QDate(2025, 4, 1), QTime(0, 0)), QDateTime(QDate(2025, 4, 1), QTime(8, 0)), 0},
            {"open end", QDateTime(QDate(2025, 1, 6), QTime(8, 0)), QDateTime(QDate(9999, 12, 31), QTime(0, 0)), 0},
        };
        Recordset t;
        QVERIFY(g.openRecordset(t, QStringLiteral("select * from Task where PKey=0")));
        for (const TaskRow &row : tasks) {
            t.addNew();
            t.setValue(QStringLiteral("TskName"), QString::fromUtf8(row.name));
            t.setValue(QStringLiteral("StartDate"), row.start);
            t.setValue(QStringLiteral("DeliveryDate"), row.end);
            t.setValue(QStringLiteral("EstimateCost"), row.cost);
            t.setValue(QStringLiteral("Status"), 1);
        }
        const DataStatus tasksSaved = g.saveRecordset(t);
        QVERIFY2(tasksSaved.ok, qPrintable(tasksSaved.description));
    }

private slots:
    void initTestCase()
    {
        // A fixed UK English locale makes the dates typed and shown below the same on every
        // machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        const QString error = m_dbs.create(QStringLiteral("tess_listcond"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        fill(*EngineDatabases::gateway(m_dbs.sqlite));
        // PostgreSQL is filled only when create set up a database there.
        if (!m_dbs.pg.database.isEmpty())
            fill(*EngineDatabases::gateway(m_dbs.pg));
    }

    void cleanupTestCase() { m_dbs.drop(); }

    void userTextMatchesOnlyItself_data()
    {
        addEngineColumn();
        // Each row gives the typed text, whether it must start the name or may appear anywhere in
        // it, and the names expected.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("startsWith");
        QTest::addColumn<QStringList>("found");
        auto rows = [](const char *name, const QString &typed, bool startsWith, const QStringList &found) {
            engineRows(name, [&](QTestData &row) { row << typed << startsWith << found; });
        };
        // Only names with a real underscore are found, not "AxB".
        rows("underscore", QStringLiteral("_"), false, {"A_B", "Under_score_"});
        rows("letter and underscore", QStringLiteral("A_"), true, {"A_B"});
        // Matching ignores case: "a_b" finds "A_B".
        rows("no case", QStringLiteral("a_b"), true, {"A_B"});
        // The star is matched literally, so "StarXName" is not found.
        rows("star is a letter", QStringLiteral("Star*"), true, {"Star*Name"});
        // No name holds a literal question mark, so nothing is found, not even "StarXName".
        rows("question mark is a letter", QStringLiteral("Star?"), true, {});
        // The percent sign is literal, so "5000" is not found.
        rows("percent", QStringLiteral("50%"), false, {"50%"});
        rows("backslash", QStringLiteral("k\\s"), false, {"back\\slash"});
        rows("quote", QStringLiteral("O'B"), true, {"O'Brien"});
        // The underscore at the end of the typed text must also be taken literally.
        rows("ending underscore", QStringLiteral("score_"), false, {"Under_score_"});
    }
    void userTextMatchesOnlyItself()
    {
        std::unique_ptr<DataGateway> g;
        if (!pick(g))
            QSKIP("no PostgreSQL");
        QFETCH(QString, typed);
        QFETCH(bool, startsWith);
        QFETCH(QStringList, found);
        const QString condition = LikeCondition::build(
            QStringLiteral("LastName"), typed,
            startsWith ? LikeCondition::Match::StartsWith : LikeCondition::Match::Contains);
        QCOMPARE(column(*g, QStringLiteral("select LastName from Person where ") + condition), found);
    }

    // The program's own patterns: a backslash is a letter on both engines.
    void patternsWithoutEscapeClause_data() { addEngineColumn(); engineRows("plain", [](QTestData &) {}); }
    void patternsWithoutEscapeClause()
    {
        std::unique_ptr<DataGateway> g;
        if (!pick(g))
            QSKIP("no PostgreSQL");
        QCOMPARE(column(*g, QStringLiteral("select LastName from Person where LastName Like 'back\\s%'")),
                 QStringList{"back\\slash"});
        // A star is an ordinary character in LIKE; only the percent sign here is a wildcard.
        QCOMPARE(column(*g, QStringLiteral("select LastName from Person where LastName Like 'Star*%'")),
                 QStringList{"Star*Name"});
    }

    // Start Date from 31 Mar to 31 Mar: both tasks of that day, whatever
    // their time, and nothing of the days around.
    void filterDateRangeTakesTheLastDayWhole_data() { addEngineColumn(); engineRows("one day", [](QTestData &) {}); }
    void filterDateRangeTakesTheLastDayWhole()
    {
        std::unique_ptr<DataGateway> g;
        if (!pick(g))
            QSKIP("no PostgreSQL");
        const FilterDefinition &def = *filterDefinition(QStringLiteral("Task"));
        FilterState state;
        // Ticking the StartDate row turns the condition on; StartDate1 and StartDate2 are the two
        // ends of the range.
        state.setChecked(*def.row(QStringLiteral("StartDate")), true);
        state.setDate(QStringLiteral("StartDate1"), QDate(2025, 3, 31));
        state.setDate(QStringLiteral("StartDate2"), QDate(2025, 3, 31));
        const QString fragment = FilterBuilder::fragment(def, state);
        // There is no space after "where", so the fragment must bring its own. "day before" at
        // 23:59 on 30 March and "day after" at 00:00 on 1 April must both stay out.
        QCOMPARE(column(*g, QStringLiteral("select TskName from Task where") + fragment), (QStringList{"nine", "noon"}));
    }

    void pickerFindReadsWhatTheGridShows_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        auto rows = [](const char *name, const QString &typed, const QStringList &found) {
            engineRows(name, [&](QTestData &row) { row << typed << found; });
        };
        // Formatted with the default locale set in initTestCase, the same way the grid shows it.
        const QString shown = QLocale().toString(QDate(2025, 3, 31), QLocale::ShortFormat);
        rows("date as the grid shows it", shown, {"nine", "noon"});
        // Only "day after" starts or ends on 1 April.
        rows("date with month name", QStringLiteral("1 Apr 2025"), {"day after"});
        // The end date column is searched too: only "nine" ends on 2 April.
        rows("end date", QStringLiteral("2 April 2025"), {"nine"});
        rows("number", QStringLiteral("1234.5"), {"nine"});
        // Part of a number matches: "34" lies within 1234.5.
        rows("part of a number", QStringLiteral("34"), {"nine"});
        rows("text", QStringLiteral("NOON"), {"noon"});
        // A typed percent sign must match nothing; an empty condition is accepted for this row.
        rows("wildcard text", QStringLiteral("%"), {});
    }
    void pickerFindReadsWhatTheGridShows()
    {
        std::unique_ptr<DataGateway> g;
        if (!pick(g))
            QSKIP("no PostgreSQL");
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        Recordset shape;
        // No rows are needed, only the field types FindCondition uses to read the typed text.
        QVERIFY(g->openRecordset(shape, QStringLiteral("select PKey, TskName, StartDate, DeliveryDate, EstimateCost "
                                                       "from Task where PKey=0")));
        const QString condition = FindCondition::build(shape.fields(), typed);
        // An empty condition for an expected empty result ends the row, since "where " with
        // nothing after it is not valid SQL.
        if (found.isEmpty() && condition.isEmpty())
            return;
        QCOMPARE(column(*g, QStringLiteral("select TskName from Task where ") + condition), found);
    }

    // A sentinel date far away adds its own month only.
    void timeTreeMonthsComeFromTasks_data() { addEngineColumn(); engineRows("tasks", [](QTestData &) {}); }
    void timeTreeMonthsComeFromTasks()
    {
        std::unique_ptr<DataGateway> g;
        if (!pick(g))
            QSKIP("no PostgreSQL");
        const ListKindInfo &info = *listKindInfo(QStringLiteral("Task"));
        TreeLoader loader(*g, info);
        DataStatus st;
        const QVector<NodeDescription> nodes = loader.build(treeDescription(info, GroupMode::Time), 1, &st);
        QVERIFY2(st.ok, qPrintable(st.description));
        QStringList months;
        for (const NodeDescription &n : nodes) {
            // Month nodes have keys "grmon" followed by year and month, as in "grmon2025-03".
            if (n.key.startsWith(QLatin1String("grmon")))
                months << n.key;
        }
        // The months run unbroken from January to May 2025, February included though no task
        // starts or ends in it, then jump straight to December 9999.
        QCOMPARE(months, (QStringList{"grmon2025-01", "grmon2025-02", "grmon2025-03", "grmon2025-04", "grmon2025-05",
                                      "grmon9999-12"}));
    }
};

QTEST_GUILESS_MAIN(tst_ListConditions)
#include "tst_ListConditions.moc"
