// bench_project [DIR] [RUNS] [--pg]: times what the project editor reads when it
// opens on the root of a family of 2,000 projects (five children each, so
// five levels below the root): the project row and its parent's name, the
// family walk, the expenses and every summary tab. Each project has three
// tasks, each task two persons' work, one material row and one money row;
// 2,000 more projects with the same rows lie outside the family. The SQLite
// file is made once in DIR (default: a temporary folder) and reused.
// Prints each step's median over RUNS (default 5) and the total. With
// --pg the same data goes into a new database on the test PostgreSQL server
// (TESSARINE_PG_HOST, _PORT, _USER, _DB as tools/services prints them),
// which is dropped at the end.

#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "core/editors/project/ProjectExpenses.h"
#include "core/editors/project/ProjectFamily.h"
#include "core/editors/project/ProjectStore.h"
#include "core/editors/project/ProjectSummaries.h"
#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>

using namespace tess;

namespace {

QTextStream out(stdout);

// Projects 1 to 2000 form the measured family and 2001 to 4000 the second tree; at three tasks
// each that makes 12,000 tasks, 24,000 work rows and 12,000 each of material and money rows.
constexpr int FamilySize = 2000;
constexpr int Outside = 2000;
constexpr int TasksPerProject = 3;
constexpr int Persons = 50;
constexpr int Companies = 20;
constexpr int Materials = 30;

void fail(const QString &what)
{
    out << "error: " << what << Qt::endl;
    std::exit(1);
}

// Runs the statement and aborts with the statement and the error text if it fails.
void run(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        fail(sql + QStringLiteral(": ") + q.lastError().text());
}

// Projects 1..2000 are the family of 1 (parent (k-2)/5 + 1); 2001..4000 a
// second tree of the same shape.
void fill(QSqlDatabase db)
{
    // All inserts share one transaction; the commit after the documents is checked, and analyze
    // runs only after it.
    db.transaction();
    QSqlQuery q(db);
    for (int i = 1; i <= Persons; ++i)
        run(q, QStringLiteral("insert into Person (PKey, FirstName, LastName) values (%1, 'First%1', 'Last%1')").arg(i));
    for (int i = 1; i <= Companies; ++i)
        run(q, QStringLiteral("insert into Company (PKey, CompanyName, Fullname) values (%1, 'Company%1', '')").arg(i));
    for (int i = 1; i <= Materials; ++i)
        run(q, QStringLiteral("insert into Material (PKey, MaterialName) values (%1, 'Material%1')").arg(i));
    for (int i = 1; i <= 3; ++i)
        run(q, QStringLiteral("insert into MonAccount (PKey, AccountName, CurrencyName) values (%1, 'Account%1', 'C%1')")
                   .arg(i));

    QSqlQuery project(db), task(db), job(db), material(db), money(db);
    project.prepare(QStringLiteral("insert into Project (PKey, ProjectName, PrFullName, Parent, StartDate, DeliveryDate, "
                                   "Status) values (?, ?, ?, ?, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 1)"));
    task.prepare(QStringLiteral("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate, Status) values "
                                "(?, ?, ?, '2024-02-01 08:00:00', '2024-02-05 08:00:00', 1)"));
    job.prepare(QStringLiteral("insert into PersonJob (PersonKey, TaskKey, EstJobHours, EstRate, JobHours, ActRate) "
                               "values (?, ?, ?, 25, ?, 30)"));
    material.prepare(QStringLiteral("insert into MaterialAction (MaterialKey, TaskKey, EstQuantity, EstPrice, Quantity, "
                                    "Price) values (?, ?, -4, 3.5, -5, 3.75)"));
    money.prepare(QStringLiteral("insert into MonAccountAction (AccountKey, TaskKey, Company, Person, EstAmount, Amount, "
                                 "EstCurrRate, CurrRate) values (?, ?, ?, ?, -120, -100, 1, 1.1)"));
    // names[k] holds project k's full name, built from its parent's; index 0 is unused, and a
    // parent always has a smaller key, so its name is set before any child reads it.
    QVector<QString> names(FamilySize * 2 + 1);
    int taskKey = 0;
    for (int k = 1; k <= FamilySize + Outside; ++k) {
        const int base = k > FamilySize ? FamilySize : 0;
        const int local = k - base;
        // Worked keys: k=7 has local 7 and parent (7-2)/5+1 = 2; k=2001 has local 1, so parent 0,
        // the second root; k=2007 has parent 2000+1+1 = 2002. Locals 2 to 6 all get parent 1, so
        // each project has five children.
        const int parent = local == 1 ? 0 : base + (local - 2) / 5 + 1;
        const QString name = QStringLiteral("P%1").arg(k);
        // Project 7's full name is P1:P2:P7.
        names[k] = parent == 0 ? name : names[parent] + QLatin1Char(':') + name;
        project.addBindValue(k);
        project.addBindValue(name);
        project.addBindValue(names[k]);
        project.addBindValue(parent);
        if (!project.exec())
            fail(project.lastError().text());
        for (int t = 0; t < TasksPerProject; ++t) {
            // Task keys run on across projects, so project k owns tasks 3k-2 to 3k.
            ++taskKey;
            task.addBindValue(taskKey);
            task.addBindValue(QStringLiteral("T%1").arg(taskKey));
            task.addBindValue(k);
            if (!task.exec())
                fail(task.lastError().text());
            for (int p = 0; p < 2; ++p) {
                // Two persons per task, chosen in turn: task 1 gets persons 3 and 4; estimated
                // hours are 8 or 9 and actual hours 6 or 7.
                job.addBindValue(1 + (taskKey * 2 + p) % Persons);
                job.addBindValue(taskKey);
                job.addBindValue(8 + p);
                job.addBindValue(6 + p);
                if (!job.exec())
                    fail(job.lastError().text());
            }
            material.addBindValue(1 + taskKey % Materials);
            material.addBindValue(taskKey);
            if (!material.exec())
                fail(material.lastError().text());
            // Even tasks pay a company and odd tasks a person, with the other key 0: task 2 uses
            // account 3 and company 3.
            const bool toCompany = taskKey % 2 == 0;
            money.addBindValue(1 + taskKey % 3);
            money.addBindValue(taskKey);
            money.addBindValue(toCompany ? 1 + taskKey % Companies : 0);
            money.addBindValue(toCompany ? 0 : 1 + taskKey % Persons);
            if (!money.exec())
                fail(money.lastError().text());
        }
    }
    // 200 documents: even ones belong to project 1, odd ones to the second tree's root.
    for (int d = 1; d <= 200; ++d)
        run(q, QStringLiteral("insert into Document (PKey, DocumentName, ProjectKey, PersonFrom, PersonTo, DateCreate) "
                              "values (%1, 'Doc%1', %2, 1, 2, '2024-03-01 00:00:00')")
                   .arg(d)
                   .arg(d % 2 == 0 ? 1 : FamilySize + 1));
    if (!db.commit())
        fail(db.lastError().text());
    // Refreshes the planner's statistics after the bulk insert; both SQLite and PostgreSQL accept
    // analyze.
    run(q, QStringLiteral("analyze"));
}

struct Step {
    QString name;
    // One time in milliseconds per run, filled by the lap calls in main.
    QVector<double> ms = {};
};

// Takes a copy so that sorting leaves the caller's order alone; for an even count it returns the
// upper middle value, and 0 when empty.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    // The default folder is deleted on exit, so the SQLite file is rebuilt on each run; a named
    // folder keeps it for the next.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    // A second argument that starts with a dash, such as --pg, is not read as RUNS; text that is
    // no number gives 0, raised to 1.
    const int runs = argc > 2 && argv[2][0] != '-' ? qMax(1, atoi(argv[2])) : 5;
    QDir().mkpath(dir);
    const bool pg = app.arguments().contains(QStringLiteral("--pg"));
    ConnectionSettings settings;
    settings.kind = QStringLiteral("1");
    settings.database = QDir(dir).filePath(QStringLiteral("bench-project.db"));
    ConnectionSettings boot;
    if (pg) {
        boot.kind = QStringLiteral("2");
        boot.server = qEnvironmentVariable("TESSARINE_PG_HOST") + QLatin1Char(':') + qEnvironmentVariable("TESSARINE_PG_PORT");
        boot.user = qEnvironmentVariable("TESSARINE_PG_USER");
        boot.database = qEnvironmentVariable("TESSARINE_PG_DB");
        settings = boot;
        // The process id in the name keeps runs at the same time from sharing a database.
        settings.database = QStringLiteral("bench_project_%1").arg(QCoreApplication::applicationPid());
        DataGateway g;
        // Connects to the server's existing database only to issue create database for the new
        // one.
        g.setConnection(boot);
        QSqlQuery q(g.database());
        run(q, QStringLiteral("create database ") + settings.database);
    }
    // The PostgreSQL database is always filled anew; a SQLite file that already exists is reused
    // as is.
    if (pg || !QFileInfo::exists(settings.database)) {
        QElapsedTimer t;
        t.start();
        DataGateway g;
        if (pg) {
            g.setConnection(settings);
            QSqlDatabase db = g.database();
            if (const DataStatus st = Schema::create(db, Schema::Engine::PostgreSQL); !st)
                fail(st.description);
        } else {
            // The SQLite file must exist with its schema before the gateway connects to it,
            // whereas PostgreSQL gets its schema through an open connection.
            if (const DataStatus st = Schema::createSqliteFile(settings.database); !st)
                fail(st.description);
            g.setConnection(settings);
        }
        fill(g.database());
        out << "database made in " << t.elapsed() << " ms: " << settings.database << Qt::endl;
    }

    // Held by pointer so it can be destroyed, closing its connection, before the database is
    // dropped.
    auto gw = std::make_unique<DataGateway>();
    gw->setConnection(settings);
    gw->schemaColumnType = [](const QString &rel, const QString &col) { return Schema::columnType(rel, col); };
    gw->schemaColumnName = [](const QString &rel, const QString &col) { return Schema::canonicalColumnName(rel, col); };

    const QVector<ProjectTab> tabs{ProjectTab::Subprojects, ProjectTab::Tasks, ProjectTab::Documents, ProjectTab::Staff,
                                   ProjectTab::Material, ProjectTab::CompanyPayments, ProjectTab::PersonPayments};
    // Step order matters: lap indices 0, 1 and 2 are these three, and tab i records to index 3 +
    // i.
    QVector<Step> steps{{QStringLiteral("record and parent name")}, {QStringLiteral("family walk")},
                        {QStringLiteral("expenses")}};
    for (ProjectTab t : tabs)
        steps.push_back({QStringLiteral("tab ") + ProjectTabs::caption(t).trimmed()});
    QVector<double> totals;
    int familySize = 0;
    QVector<int> rowsShown(tabs.size());

    for (int r = 0; r < runs; ++r) {
        QElapsedTimer all, t;
        all.start();
        // Records the time since the last lap for one step and restarts t, so each step excludes
        // the ones before it, while all spans the whole run.
        auto lap = [&](int step) {
            steps[step].ms.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
        };
        t.start();
        ProjectStore store;
        ProjectRecord record;
        QString parent;
        if (!store.load(*gw, 1, {}, QDate::currentDate(), &record) || !ProjectStore::parentName(*gw, record.parent, &parent))
            fail(QStringLiteral("record"));
        lap(0);
        ProjectFamily family;
        if (!ProjectFamily::load(*gw, 1, &family))
            fail(QStringLiteral("family"));
        familySize = family.size();
        lap(1);
        ProjectExpenses expenses;
        if (!ProjectExpenses::load(*gw, family, &expenses))
            fail(QStringLiteral("expenses"));
        lap(2);
        for (int i = 0; i < tabs.size(); ++i) {
            Recordset rs;
            const DataStatus st = ProjectSummaries::load(*gw, tabs.at(i), family, &rs);
            if (!st)
                fail(st.text());
            // Row counts are overwritten on each run, so the last run's counts are printed.
            rowsShown[i] = rs.recordCount();
            lap(3 + i);
        }
        totals.push_back(all.nsecsElapsed() / 1e6);
        // The family size and expense texts print only after the first run.
        if (r == 0)
            out << "family " << familySize << " projects; expenses " << expenses.estimateText() << " / "
                << expenses.actualText() << Qt::endl;
    }
    for (const Step &s : steps)
        out << QStringLiteral("%1 %2 ms").arg(s.name, -26).arg(median(s.ms), 8, 'f', 1) << Qt::endl;
    for (int i = 0; i < tabs.size(); ++i)
        out << ProjectTabs::caption(tabs.at(i)) << ": " << rowsShown.at(i) << " rows; ";
    out << Qt::endl;
    out << QStringLiteral("total (median of %1) %2 ms").arg(runs).arg(median(totals), 0, 'f', 1) << Qt::endl;
    // Setting BENCH_KEEP to any value keeps the PostgreSQL database; with force ends any session
    // still connected to it.
    if (pg && qEnvironmentVariableIsEmpty("BENCH_KEEP")) {
        gw.reset();
        DataGateway g;
        g.setConnection(boot);
        QSqlQuery q(g.database());
        run(q, QStringLiteral("drop database if exists ") + settings.database + QStringLiteral(" with (force)"));
    }
    return 0;
}
