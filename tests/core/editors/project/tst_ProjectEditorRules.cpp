// The project editor's rules: PrFullName down the tree, the family walk and
// its sums, parents that would close a circle, the one-transaction save,
// the summary tabs and the spinners.

#include "core/editors/project/ProjectExpenses.h"
#include "core/editors/project/ProjectFamily.h"
#include "core/editors/project/ProjectNames.h"
#include "core/editors/project/ProjectSpinners.h"
#include "core/editors/project/ProjectStore.h"
#include "core/editors/project/ProjectSummaries.h"
#include "core/editors/project/ProjectSummaryLayout.h"

#include "core/data/FieldHelpers.h"

#include "EngineDatabases.h"

#include <QSqlQuery>
#include <QTest>

using namespace tess;

namespace {

// Keys well above the counters, so rows the gateway adds never meet them.
// A 1001 > B 1002 > D 1004, A > C 1003 > E 1005; X 1006 stands alone.
constexpr qint64 A = 1001, B = 1002, C = 1003, D = 1004, E = 1005, X = 1006;
// Passed as the user to every save; newProjectThenSaveAgainIsOneRow expects it in UserRecord.
constexpr int User = 7;

// Midnight on a day of 2024, the year all project dates here use.
QDateTime day(int month, int d)
{
    return QDateTime(QDate(2024, month, d), QTime(0, 0));
}

} // namespace

// Checks the project editor's store, family walk, summary tabs, layouts and spinners against one
// engine's database, which init rebuilds for each case.
class TestProjectEditorRules : public QObject
{
    Q_OBJECT

public:
    explicit TestProjectEditorRules(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;
    EngineDatabases m_db;
    // Null when the engine has no server, in which case initTestCase skips every case.
    std::unique_ptr<DataGateway> m_gw;

    void exec(const QString &sql)
    {
        QSqlQuery q(m_gw->database());
        // A failed statement fails the case with the SQL and the driver's error. Being a helper,
        // it only returns, so the caller keeps going.
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(m_gw->database());
        // Returns an invalid QVariant when the query fails or finds no row, so toInt gives 0 and
        // toString gives an empty string.
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    QString fullName(qint64 key)
    {
        return scalar(QStringLiteral("select PrFullName from Project where PKey=%1").arg(key)).toString();
    }
    // Values are spliced in with arg, so names must contain no quote. Every project runs from May
    // 1 to June 1 with status 1, and the date questions rely on that span.
    void addProject(qint64 key, const QString &name, qint64 parent, const QString &full)
    {
        exec(QStringLiteral("insert into Project (PKey, ProjectName, Parent, PrFullName, StartDate, DeliveryDate, "
                            "Status) values (%1, '%2', %3, '%4', '2024-05-01 00:00:00', '2024-06-01 00:00:00', 1)")
                 .arg(key)
                 .arg(name)
                 .arg(parent)
                 .arg(full));
    }
    ProjectRecord load(ProjectStore &store, qint64 key)
    {
        ProjectRecord r;
        // The date passed is the day a new project starts from, so load(store, 0) gives a project
        // starting May 1 2024.
        const DataStatus st = store.load(*m_gw, key, {}, QDate(2024, 5, 1), &r);
        // A failed load only warns and returns the default record, so the case fails at its own
        // checks.
        if (!st)
            qWarning("%s", qPrintable(st.text()));
        return r;
    }
    ProjectFamily family(qint64 key)
    {
        ProjectFamily f;
        const DataStatus st = ProjectFamily::load(*m_gw, key, &f);
        if (!st)
            qWarning("%s", qPrintable(st.text()));
        return f;
    }
    // Loads the family of key first and builds the tab from it; key 0 yields an empty family.
    Recordset tab(ProjectTab t, qint64 key)
    {
        Recordset rs;
        const DataStatus st = ProjectSummaries::load(*m_gw, t, family(key), &rs);
        if (!st)
            qWarning("%s", qPrintable(st.text()));
        return rs;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_db.create(QStringLiteral("projrules")).isEmpty());
        m_gw = m_db.gatewayFor(m_engine);
        if (!m_gw)
            QSKIP("no test PostgreSQL server");
    }
    void cleanupTestCase()
    {
        m_gw.reset();
        m_db.drop();
    }
    void init()
    {
        // Rows that point at tasks, persons and projects are deleted before the tables they point
        // at.
        for (const char *t : {"MonAccountAction", "MaterialAction", "PersonJob", "Document", "Task", "Project",
                              "Person", "Company", "Material", "MonAccount"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Each PrFullName is written already joined with ':' down the tree, as the store itself
        // would keep it.
        addProject(A, "A", 0, "A");
        addProject(B, "B", A, "A:B");
        addProject(C, "C", A, "A:C");
        addProject(D, "D", B, "A:B:D");
        addProject(E, "E", C, "A:C:E");
        addProject(X, "X", 0, "X");
        exec("insert into Person (PKey, FirstName, LastName) values (1, 'Ann', 'Lee')");
        exec("insert into Person (PKey, FirstName, LastName) values (2, 'Bob', 'Ray')");
        exec("insert into Company (PKey, CompanyName, Fullname) values (7, 'Acme', '')");
        exec("insert into Material (PKey, MaterialName) values (1, 'Bricks')");
        exec("insert into MonAccount (PKey, AccountName, CurrencyName) values (1, 'Main', 'USD')");
        // One task per project (task k+2000 in project k); Ann works k hours
        // planned at 10 and 2k done at 20 on each, so the family of A
        // plans 1+2+3+4+5 and X's 100 hours never count.
        int hours = 0;
        // hours runs from 1 to 5 over A to E in this order, while X gets 100.
        for (qint64 p : {A, B, C, D, E, X}) {
            hours = p == X ? 100 : hours + 1;
            // Each task gets key p + 1000 and the name "T" followed by the project key, for
            // example T1001 for A.
            exec(QStringLiteral("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate) values "
                                "(%1, 'T%2', %2, '2024-05-02 08:00:00', '2024-05-03 08:00:00')")
                     .arg(p + 1000)
                     .arg(p));
            // Ann plans the hours at rate 10 and does twice as many at rate 20, so A's task has 1
            // hour planned and 2 done.
            exec(QStringLiteral("insert into PersonJob (PersonKey, TaskKey, EstJobHours, EstRate, JobHours, ActRate) "
                                "values (1, %1, %2, 10, %3, 20)")
                     .arg(p + 1000)
                     .arg(hours)
                     .arg(2 * hours));
        }
        // D's task uses bricks: 2 planned and 3 used at 5 (stored negative).
        exec(QStringLiteral("insert into MaterialAction (MaterialKey, TaskKey, EstQuantity, EstPrice, Quantity, Price) "
                            "values (1, %1, -2, 5, -3, 5)")
                 .arg(D + 1000));
        // Acme's payment on E's task: estimate −100 and actual −50 at rate 1.2.
        exec(QStringLiteral("insert into MonAccountAction (AccountKey, TaskKey, Company, Person, EstAmount, Amount, "
                            "EstCurrRate, CurrRate) values (1, %1, 7, 0, -100, -50, 1, 1.2)")
                 .arg(E + 1000));
        // Bob's 30 on B's task, inside A's family.
        exec(QStringLiteral("insert into MonAccountAction (AccountKey, TaskKey, Company, Person, EstAmount, Amount, "
                            "EstCurrRate, CurrRate) values (1, %1, 0, 2, 30, 30, 1, 1)")
                 .arg(B + 1000));
        // Bob's 500 on X's task, outside A's family; the person payments tab must not show it.
        exec(QStringLiteral("insert into MonAccountAction (AccountKey, TaskKey, Company, Person, EstAmount, Amount, "
                            "EstCurrRate, CurrRate) values (1, %1, 0, 2, 500, 500, 1, 1)")
                 .arg(X + 1000));
        // The only document, filed under A.
        exec(QStringLiteral("insert into Document (PKey, DocumentName, ProjectKey, DateCreate) values "
                            "(1, 'Contract', %1, '2024-05-03 00:00:00')")
                 .arg(A));
    }

    // --- PrFullName ------------------------------------------------------

    void fullNameFollowsTheParent()
    {
        ProjectStore store;
        // Key 0 loads a new project; saving it with parent A builds its full name from A's.
        ProjectRecord b = load(store, 0);
        b.name = QStringLiteral("B2");
        b.parent = A;
        QVERIFY(store.save(*m_gw, &b, User).ok);
        QCOMPARE(fullName(b.key), QStringLiteral("A:B2"));

        // A second new project under the first checks that the parent's stored name, itself just
        // built, is used, and that the record's fullName is updated as well.
        ProjectStore under;
        ProjectRecord c = load(under, 0);
        c.name = QStringLiteral("C2");
        c.parent = b.key;
        QVERIFY(under.save(*m_gw, &c, User).ok);
        QCOMPARE(fullName(c.key), QStringLiteral("A:B2:C2"));
        QCOMPARE(c.fullName, QStringLiteral("A:B2:C2"));
    }

    // Renaming A rewrites the stored full name of every project below it, while X, which is
    // unrelated, keeps its own.
    void renameReachesEveryProjectBelow()
    {
        ProjectStore store;
        ProjectRecord a = load(store, A);
        a.name = QStringLiteral("Z");
        QVERIFY(store.save(*m_gw, &a, User).ok);
        QCOMPARE(fullName(A), QStringLiteral("Z"));
        QCOMPARE(fullName(B), QStringLiteral("Z:B"));
        QCOMPARE(fullName(C), QStringLiteral("Z:C"));
        QCOMPARE(fullName(D), QStringLiteral("Z:B:D"));
        QCOMPARE(fullName(E), QStringLiteral("Z:C:E"));
        QCOMPARE(fullName(X), QStringLiteral("X"));

        // Moving B under X takes D along.
        ProjectStore move;
        // Only B's parent changes; D's stored name follows from B's new one.
        ProjectRecord b = load(move, B);
        b.parent = X;
        QVERIFY(move.save(*m_gw, &b, User).ok);
        QCOMPARE(fullName(B), QStringLiteral("X:B"));
        QCOMPARE(fullName(D), QStringLiteral("X:B:D"));
    }

    // Clearing the parent must write 0, and C then heads its own names: "C" and "C:E".
    void clearedParentStoresZero()
    {
        ProjectStore store;
        ProjectRecord c = load(store, C);
        QCOMPARE(c.parent, A);
        c.parent = 0; // "Parent Project" unticked
        QVERIFY(store.save(*m_gw, &c, User).ok);
        QCOMPARE(scalar(QStringLiteral("select Parent from Project where PKey=%1").arg(C)).toInt(), 0);
        QCOMPARE(fullName(C), QStringLiteral("C"));
        QCOMPARE(fullName(E), QStringLiteral("C:E"));
    }

    // --- The family ------------------------------------------------------

    void familyOfFive()
    {
        // The family of A is A with all of its descendants, A first; familyOf(B) gives B with its
        // own descendants.
        const ProjectFamily f = family(A);
        QCOMPARE(f.size(), 5);
        QCOMPARE(f.keys().first(), A);
        for (qint64 k : {B, C, D, E})
            QVERIFY(f.contains(k));
        QVERIFY(!f.contains(X));
        QCOMPARE(f.familyOf(B), (QVector<qint64>{B, D}));
        QCOMPARE(f.parentOf(E), C);
        // A project with no children is a family of one, and key 0 gives an empty family.
        QCOMPARE(family(D).size(), 1); // no descendants: a family of one
        QVERIFY(family(0).isEmpty());

        // Job Staff sums the work of all five, nothing of X.
        const Recordset staff = tab(ProjectTab::Staff, A);
        // Summary tabs end with a blank row whose first value is null.
        QCOMPARE(staff.recordCount(), 2); // Ann and the blank row
        QCOMPARE(staff.valueAt(0, 1).toString(), QStringLiteral("Ann Lee"));
        // Ann's planned hours are 1+2+3+4+5 = 15 and her done hours 2+4+6+8+10 = 30; X's 100 and
        // 200 stay out.
        QCOMPARE(staff.valueAt(0, 2).toDouble(), 15.0);
        QCOMPARE(staff.valueAt(0, 3).toDouble(), 30.0);
        // Rates come back as text with two decimals.
        QCOMPARE(staff.valueAt(0, 4).toString(), QStringLiteral("10.00"));
        QCOMPARE(staff.valueAt(0, 5).toString(), QStringLiteral("20.00"));
        QVERIFY(staff.valueAt(1, 0).isNull());

        ProjectExpenses money;
        QVERIFY(ProjectExpenses::load(*m_gw, A, &money).ok);
        // The estimate is planned hours 15 × 10 = 150 plus planned bricks 2 × 5 = 10, with the
        // stored −2 counted as 2. The company and person payments add nothing to either sum.
        QCOMPARE(money.estimate, 150.0 + 10.0); // work 10 x 15, bricks 2 x 5
        // The actual is 30 hours × 20 = 600 plus 3 bricks × 5 = 15.
        QCOMPARE(money.actual, 600.0 + 15.0);
        QCOMPARE(money.estimateText(), QStringLiteral("160.00"));
        // Key 0 loads without error and gives an actual of 0.
        QVERIFY(ProjectExpenses::load(*m_gw, 0, &money).ok);
        QCOMPARE(money.actual, 0.0);
    }

    void subprojectRowsCarryTheirFamilies()
    {
        const Recordset subs = tab(ProjectTab::Subprojects, A);
        // Only direct children get a row, each carrying the sums of its own family.
        QCOMPARE(subs.recordCount(), 3); // B, C, blank
        QCOMPARE(subs.valueAt(0, 0).toLongLong(), B);
        QCOMPARE(subs.valueAt(0, 1).toString(), QStringLiteral("B"));
        // B and D: work 20 + 40 planned, 80 + 160 done; D's bricks.
        const QVector<double> b{60, 240, 10, 15, 70, 255};
        // C with E gives planned (3+5) × 10 = 80 and done (6+10) × 20 = 320, with no material.
        // Columns 5 to 10 hold planned work, done work, planned material, used material, then the
        // two totals, for example B's 60 + 10 = 70 and 240 + 15 = 255.
        const QVector<double> c{80, 320, 0, 0, 80, 320};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(subs.valueAt(0, 5 + i).toDouble(), b.at(i));
            QCOMPARE(subs.valueAt(1, 5 + i).toDouble(), c.at(i));
        }
        QVERIFY(subs.valueAt(2, 0).isNull());
        // The recordset has exactly the columns that the tab's layout describes.
        QCOMPARE(subs.fieldCount(), ProjectSummaryLayout::of(ProjectTab::Subprojects).columns.size());
    }

    // A column widens for a text wider than its design; the totals follow
    // the estimate and actual columns wherever they end up.
    void summaryWidthsAndTotals()
    {
        using Placement = ProjectSummaryLayout::TotalsPlacement;
        const ProjectSummaryLayout staff = ProjectSummaryLayout::of(ProjectTab::Staff);
        // The text-width callback reports 1700 for column 2 and 500 for the rest. Column 2 widens
        // to 1700, while the others keep their design widths, column 0 staying at 0 even though
        // 500 is wider.
        const QVector<int> widths = staff.fittedWidths([](int c) { return c == 2 ? 1700 : 500; });
        QCOMPARE(widths, (QVector<int>{0, 4000, 1700, 1200, 1200, 1200}));
        // The staff totals start at 4000, which is the width of the columns before column 2 (0 +
        // 4000). They take the widths of estimate column 2 and actual column 3: 1700 and 1200.
        QCOMPARE(staff.totalsPlacement(widths), (Placement{4000, 1700, 1200}));
        const ProjectSummaryLayout company = ProjectSummaryLayout::of(ProjectTab::CompanyPayments);
        QCOMPARE(company.totalsPlacement(company.fittedWidths([](int) { return 0; })), (Placement{4500, 1200, 1200}));
        const ProjectSummaryLayout documents = ProjectSummaryLayout::of(ProjectTab::Documents);
        // The documents tab has no totals, so its placement is the default one.
        QCOMPARE(documents.totalsPlacement(documents.fittedWidths([](int) { return 0; })), Placement{});
    }

    void otherTabs()
    {
        const Recordset tasks = tab(ProjectTab::Tasks, A);
        // Only A's own task is listed, with the blank row, even though the family holds five
        // tasks.
        QCOMPARE(tasks.recordCount(), 2);
        QCOMPARE(tasks.valueAt(0, 1).toString(), QStringLiteral("T%1").arg(A));
        QCOMPARE(tasks.valueAt(0, 5).toDouble(), 10.0);

        const Recordset docs = tab(ProjectTab::Documents, A);
        QCOMPARE(docs.recordCount(), 2);
        QCOMPARE(docs.valueAt(0, 1).toString(), QStringLiteral("Contract"));

        const Recordset material = tab(ProjectTab::Material, A);
        QCOMPARE(material.recordCount(), 2);
        QCOMPARE(material.valueAt(0, 1).toString(), QStringLiteral("Bricks"));
        // D's bricks are planned at −2 and come out as 2.
        QCOMPARE(material.valueAt(0, 2).toDouble(), 2.0); // used material shows positive
        QCOMPARE(material.valueAt(0, 4).toString(), QStringLiteral("5.00"));

        const Recordset company = tab(ProjectTab::CompanyPayments, A);
        QCOMPARE(company.recordCount(), 2);
        QCOMPARE(company.valueAt(0, 1).toString(), QStringLiteral("Acme"));
        QCOMPARE(company.valueAt(0, 2).toString(), QStringLiteral("USD"));
        // The company's estimate keeps its stored sign, −100, and the rate 1.2 is shown as "1.20".
        QCOMPARE(company.valueAt(0, 3).toDouble(), -100.0);
        QCOMPARE(company.valueAt(0, 6).toString(), QStringLiteral("1.20"));

        const Recordset persons = tab(ProjectTab::PersonPayments, A);
        QCOMPARE(persons.recordCount(), 2); // Bob on B; his 500 on X do not count
        QCOMPARE(persons.valueAt(0, 4).toDouble(), 30.0);

        // A project not saved yet reads nothing: the blank row only.
        for (ProjectTab t : ProjectTabs::all()) {
            if (t == ProjectTab::General)
                continue;
            Recordset rs;
            QVERIFY(ProjectSummaries::load(*m_gw, t, ProjectFamily(), &rs).ok);
            QCOMPARE(rs.recordCount(), 1);
            QCOMPARE(rs.fieldCount(), ProjectSummaryLayout::of(t).columns.size());
        }
    }

    void storedCircleEndsTheWalk()
    {
        // Makes D the parent of A, a stored circle; parentChoices shows that the editor refuses
        // such a choice.
        exec(QStringLiteral("update Project set Parent=%1 where PKey=%2").arg(D).arg(A)); // A > B > D > A
        QCOMPARE(family(A).size(), 5);
        // The walk from B passes through D back up to A and still ends, counting each project
        // once.
        QCOMPARE(family(B).size(), 5); // B, D, A, C, E
        bool below = true;
        // X is not below A even with the circle, and below is set to false.
        QVERIFY(ProjectFamily::isSelfOrDescendant(*m_gw, X, A, &below).ok);
        QVERIFY(!below);
        ProjectRecord under;
        under.parent = D;
        under.start = day(1, 1);
        under.finish = day(12, 1);
        QVector<ProjectDateQuestion> questions;
        // A record under D spans January to December, while D, B and A each span May 1 to June 1,
        // so each gives two questions.
        QVERIFY(ProjectStore::dateQuestions(*m_gw, under, &questions).ok);
        QCOMPARE(questions.size(), 6); // D, B and A once each
        ProjectStore store;
        ProjectRecord a = load(store, A);
        a.name = QStringLiteral("Z");
        // Clearing A's parent while renaming it removes the circle, and the rename reaches D
        // through B.
        a.parent = 0; // breaks the circle
        QVERIFY(store.save(*m_gw, &a, User).ok);
        QCOMPARE(fullName(D), QStringLiteral("Z:B:D"));
    }

    // --- Parents that close a circle ---------------------------------------

    void parentChoices_data()
    {
        QTest::addColumn<qint64>("project");
        QTest::addColumn<qint64>("candidate");
        QTest::addColumn<bool>("refused");
        // A project can be neither its own parent nor under any of its descendants, at any depth.
        QTest::newRow("itself") << B << B << true;
        QTest::newRow("its child") << A << B << true;
        QTest::newRow("its grandchild") << A << E << true;
        // Its own ancestors and unrelated projects are allowed.
        QTest::newRow("its parent") << D << B << false;
        QTest::newRow("a stranger") << B << X << false;
        // A new project, key 0, has no descendants, and candidate 0 means no parent at all.
        QTest::newRow("new project") << qint64(0) << A << false;
        QTest::newRow("none") << A << qint64(0) << false;
    }
    void parentChoices()
    {
        QFETCH(qint64, project);
        QFETCH(qint64, candidate);
        QFETCH(bool, refused);
        DataStatus st;
        QCOMPARE(!ProjectStore::parentRefusal(*m_gw, project, candidate, &st).isEmpty(), refused);
        // A refusal comes back as text, and the status stays ok, since it reports only on the
        // queries.
        QVERIFY(st.ok);
    }

    void refusedSavesStoreNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("message");
        // Messages are matched on their beginning only.
        QTest::newRow("descendant as parent") << "A" << E << 0 << "This project lies below";
        QTest::newRow("itself as parent") << "A" << A << 0 << "A project cannot be its own";
        QTest::newRow("blank name") << "  " << qint64(0) << 0 << "You should enter Project Name";
        QTest::newRow("percent over 100") << "A" << qint64(0) << 150 << "Percent complete";
    }
    void refusedSavesStoreNothing()
    {
        QFETCH(QString, name);
        QFETCH(qint64, parent);
        QFETCH(int, percent);
        QFETCH(QString, message);
        ProjectStore store;
        // Each refused save of A must leave its parent at 0 and the names of A and B as they were.
        ProjectRecord a = load(store, A);
        a.name = name;
        a.parent = parent;
        a.percent = percent;
        const DataStatus st = store.save(*m_gw, &a, User);
        QVERIFY(!st.ok);
        QVERIFY2(st.text().startsWith(message), qPrintable(st.text()));
        QCOMPARE(scalar(QStringLiteral("select Parent from Project where PKey=%1").arg(A)).toInt(), 0);
        QCOMPARE(fullName(A), QStringLiteral("A"));
        QCOMPARE(fullName(B), QStringLiteral("A:B"));

        ProjectStore fresh;
        ProjectRecord n = load(fresh, 0);
        n.name = name;
        // A new project cannot take itself as parent, so A is replaced by 0. E as parent is then
        // allowed, since a new project has nothing below it.
        n.parent = parent == A ? qint64(0) : parent;
        n.percent = percent;
        const int before = scalar("select count(*) from Project").toInt();
        // Only name "A" with percent 0 saves. The blank name and 150 percent are refused for a new
        // project too, and then the count must not change.
        QCOMPARE(fresh.save(*m_gw, &n, User).ok, name.trimmed() == u"A" && percent == 0);
        if (name.trimmed().isEmpty() || percent != 0)
            QCOMPARE(scalar("select count(*) from Project").toInt(), before);
    }

    // --- The save ----------------------------------------------------------

    void newProjectThenSaveAgainIsOneRow()
    {
        // The presets are parent A and client 7, as checked here; the other two are not looked at.
        // The new project runs 5 days from May 1 with status 1.
        const ProjectRecord fresh = ProjectStore::newProject(QDate(2024, 5, 1), {A, 7, 3, 4});
        QCOMPARE(ProjectSpinners::durationDays(fresh.start, fresh.finish), 5);
        QCOMPARE(fresh.status, 1);
        QCOMPARE(fresh.parent, A);
        QCOMPARE(fresh.client, qint64(7));
        // Until the project is named, the caption says "New".
        QCOMPARE(fresh.caption(), QStringLiteral("New - Project"));

        ProjectStore store;
        ProjectRecord r;
        QVERIFY(store.load(*m_gw, 0, {A, 7, 3, 4}, QDate(2024, 5, 1), &r).ok);
        QVERIFY(store.isNew());
        // The finish is five days after the start date given to load: May 1 to May 6.
        QCOMPARE(r.finish, day(5, 6));
        r.name = QStringLiteral("Early");
        const int before = scalar("select count(*) from Project").toInt();
        QVERIFY(store.save(*m_gw, &r, User).ok); // the early save
        QVERIFY(r.key > 0);
        // The store keeps the key that the early save gave, so the next save updates that row,
        // leaving one row more than before rather than two.
        QCOMPARE(store.key(), r.key);
        QCOMPARE(scalar(QStringLiteral("select UserRecord from Project where PKey=%1").arg(r.key)).toInt(), User);
        r.comments = QStringLiteral("then OK");
        QVERIFY(store.save(*m_gw, &r, User).ok);
        QCOMPARE(scalar("select count(*) from Project").toInt(), before + 1);
        QCOMPARE(scalar(QStringLiteral("select Comments from Project where PKey=%1").arg(r.key)).toString(),
                 QStringLiteral("then OK"));
        QCOMPARE(scalar(QStringLiteral("select Client from Project where PKey=%1").arg(r.key)).toInt(), 7);
        QCOMPARE(r.caption(), QStringLiteral("Early - Project"));
    }

    // A start after the finish is stored swapped, and the date questions that are answered widen
    // the parent.
    void datesStoredInOrderAndParentsWidened()
    {
        ProjectStore store;
        ProjectRecord d = load(store, D);
        d.start = day(7, 1); // after the end: stored as the end
        d.finish = day(4, 20);
        QVector<ProjectDateQuestion> questions;
        QVERIFY(ProjectStore::dateQuestions(*m_gw, d, &questions).ok);
        // B and A both start on May 1st and end on June 1st.
        QCOMPARE(questions.size(), 4);
        QCOMPARE(questions.first().project, B);
        QVERIFY(questions.first().text.contains(QStringLiteral("than this subproject.")));
        bool widened = false;
        // Only the first question, B's, is passed as answered, so only B widens; widened reports
        // that a parent changed.
        QVERIFY(store.save(*m_gw, &d, User, {questions.at(0)}, &widened).ok);
        QVERIFY(widened);
        // The record itself is put in order, with the earlier date as the start.
        QCOMPARE(d.start, day(4, 20));
        QCOMPARE(scalar(QStringLiteral("select StartDate from Project where PKey=%1").arg(B)).toDateTime().date(),
                 QDate(2024, 4, 20));
        QCOMPARE(scalar(QStringLiteral("select DeliveryDate from Project where PKey=%1").arg(D)).toDateTime().date(),
                 QDate(2024, 7, 1));

        // Unticked: no parent to ask about, whatever was shown in the box.
        d.parent = 0;
        // With parent 0 no question comes back, even though the record still holds D's other
        // fields.
        QVERIFY(ProjectStore::dateQuestions(*m_gw, d, &questions).ok);
        QVERIFY(questions.isEmpty());
    }

    void conflictKeepsTheEdits()
    {
        ProjectStore store;
        ProjectRecord b = load(store, B);
        // Another writer renames B after this load.
        exec(QStringLiteral("update Project set ProjectName='Other' where PKey=%1").arg(B));
        b.name = QStringLiteral("Mine");
        const DataStatus st = store.save(*m_gw, &b, User);
        QVERIFY(!st.ok);
        // The save fails with UpdateConflict instead of overwriting the other change.
        QCOMPARE(st.number, DataErrorCode::UpdateConflict);
        // The record keeps its loaded full name and D's stored name is unchanged, so nothing of
        // the rename was written.
        QCOMPARE(b.fullName, QStringLiteral("A:B")); // the record is as the user left it
        QCOMPARE(fullName(D), QStringLiteral("A:B:D"));
    }

    void namesInTheBoxes()
    {
        QString text;
        QVERIFY(ProjectStore::parentName(*m_gw, D, &text).ok);
        QCOMPARE(text, QStringLiteral("A:B:D"));
        // With no stored full name, parentName falls back to ProjectName.
        exec(QStringLiteral("update Project set PrFullName=NULL where PKey=%1").arg(D));
        QVERIFY(ProjectStore::parentName(*m_gw, D, &text).ok);
        QCOMPARE(text, QStringLiteral("D"));
        QVERIFY(ProjectNames::client(*m_gw, 7, &text).ok);
        QCOMPARE(text, QStringLiteral("Acme"));
        QVERIFY(ProjectNames::manager(*m_gw, 2, &text).ok);
        QCOMPARE(text, QStringLiteral("Bob Ray"));
        // Key 0 gives an empty name and still an ok status.
        QVERIFY(ProjectNames::manager(*m_gw, 0, &text).ok);
        QVERIFY(text.isEmpty());
    }

    // --- Spinners and typed numbers ------------------------------------------

    void budgetSpinner()
    {
        QString text = ProjectSpinners::budgetText(0.0);
        QCOMPARE(text, QStringLiteral("0.00"));
        // Traced steps: 0.00 up gives 100, 100 down gives 50, 50 down gives 0, and at 0 a step
        // down gives no value.
        const auto up = ProjectSpinners::budgetStep(text, true);
        QVERIFY(up);
        QCOMPARE(*up, 100.0);
        const auto down = ProjectSpinners::budgetStep(ProjectSpinners::budgetText(*up), false);
        QCOMPARE(*down, 50.0);
        const auto zero = ProjectSpinners::budgetStep(ProjectSpinners::budgetText(*down), false);
        QCOMPARE(*zero, 0.0);
        QVERIFY(!ProjectSpinners::budgetStep(ProjectSpinners::budgetText(*zero), false)); // blocked at 0
        // Stepping down from 30 stops at 0.
        QCOMPARE(*ProjectSpinners::budgetStep(QStringLiteral("30"), false), 0.0);
        // Stepping up from 1200 gives 1300.
        QCOMPARE(*ProjectSpinners::budgetStep(ProjectSpinners::budgetText(1200.0), true), 1300.0);
        // budgetText's output reads back exactly through budget, even for 1234567.5.
        QCOMPARE(ProjectSpinners::budget(ProjectSpinners::budgetText(1234567.5)), 1234567.5);
        // Text that is no number shows as "0.00".
        QCOMPARE(ProjectSpinners::budgetText(QStringLiteral("abc")), QStringLiteral("0.00"));
    }

    // Percent steps by 5 within 0 to 100: 98 up stops at 100, and 98 down gives 93.
    void percentAndDuration_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("up");   // -1: blocked
        QTest::addColumn<int>("down"); // -1: blocked
        QTest::newRow("0") << "0" << true << "0" << 5 << -1;
        QTest::newRow("50") << "50" << true << "50" << 55 << 45;
        QTest::newRow("98") << "98" << true << "98" << 100 << 93;
        QTest::newRow("100") << "100" << true << "100" << -1 << 95;
        // A value that is no number, or an empty one, reads as 0 and counts as valid.
        QTest::newRow("no number") << "abc" << true << "0" << 5 << -1;
        QTest::newRow("empty") << "" << true << "0" << 5 << -1;
        // 150 is invalid and shown as typed; stepping up is blocked, and stepping down gives 95,
        // as from 100.
        QTest::newRow("150") << "150" << false << "150" << -1 << 95;
        // -5 is invalid, and stepping up starts from 0 to give 5.
        QTest::newRow("-5") << "-5" << false << "-5" << 5 << -1;
        // A fraction is cut to 12, and the steps go from 12.
        QTest::newRow("fraction") << "12.5" << true << "12" << 17 << 7;
    }
    void percentAndDuration()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, shown);
        QFETCH(int, up);
        QFETCH(int, down);
        QCOMPARE(ProjectSpinners::isValidPercent(text), valid);
        QCOMPARE(ProjectSpinners::percentText(text), shown);
        // value_or(-1) turns a blocked step, which is an empty optional, into the table's -1.
        QCOMPARE(ProjectSpinners::percentStep(text, 1).value_or(-1), up);
        QCOMPARE(ProjectSpinners::percentStep(text, -1).value_or(-1), down);
    }

    void durationBox()
    {
        // Duration cannot go below 0, and text that is no number counts as 0.
        QCOMPARE(ProjectSpinners::durationStep(QStringLiteral("0"), -1).has_value(), false);
        QCOMPARE(*ProjectSpinners::durationStep(QStringLiteral("0"), 1), 1);
        QCOMPARE(*ProjectSpinners::durationStep(QStringLiteral("x"), 1), 1);
        QCOMPARE(ProjectSpinners::durationText(QStringLiteral("x")), QStringLiteral("0"));
        // The finish is the start plus the typed days: May 1 + 5 = May 6. A value that is no
        // number leaves the start unchanged.
        QCOMPARE(ProjectSpinners::finishFromDuration(day(5, 1), QStringLiteral("5")), day(5, 6));
        QCOMPARE(ProjectSpinners::finishFromDuration(day(5, 1), QStringLiteral("abc")), day(5, 1));
    }
};

// Every case on SQLite, then on PostgreSQL when the test server runs.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Sums the failures of both runs, so any failure on either engine gives a nonzero exit.
    int failed = 0;
    for (const char *engine : {"sqlite", "postgres"}) {
        TestProjectEditorRules test{QString::fromLatin1(engine)};
        // Each engine gets a fresh instance, so m_gw and m_db do not carry over between runs.
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}
#include "tst_ProjectEditorRules.moc"
