// Editor windows on each engine: a task moved in its editor moves the
// tasks linked after it and asks about every project they outgrow; a new
// task, project or company stored by opening a tab and then declined is
// taken out again, unless other records were filed under it meanwhile.

#include "EngineDatabases.h"
#include "ScriptedPrompter.h"

#include "core/app/settings/ProgramFolder.h"
#include "ui/editors/company/CompanyEditor.h"
#include "ui/editors/project/ProjectEditor.h"
#include "ui/editors/task/TaskEditor.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/widgets/DateBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace tess;

class tst_EditorSavesOnEngines : public QObject
{
    Q_OBJECT

public:
    explicit tst_EditorSavesOnEngines(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;
    EngineDatabases m_dbs;
    std::unique_ptr<DataGateway> m_gw;
    std::shared_ptr<ScriptedPrompter> m_prompter;

    void exec(const QString &sql)
    {
        const QString error = EngineDatabases::execError(*m_gw, sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // Dates as text the same on both engines.
    QString text(const QString &sql)
    {
        const QVariant v = EngineDatabases::scalar(*m_gw, sql);
        return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                          : v.toString().left(16);
    }
    int count(const QString &sql) { return EngineDatabases::scalar(*m_gw, sql).toInt(); }
    template <typename Editor>
    std::unique_ptr<Editor> open(qint64 key)
    {
        auto e = std::make_unique<Editor>();
        e->setRequest(EditRequest::ofKey(key));
        e->loadRecord();
        e->show();
        return e;
    }
    static void typeInto(QWidget &e, const char *box, const QString &text)
    {
        QLineEdit *b = e.findChild<QLineEdit *>(box);
        QVERIFY(b);
        b->selectAll();
        QTest::keyClicks(b, text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dbs.create(QStringLiteral("editor_engines")).isEmpty());
        m_gw = m_dbs.gatewayFor(m_engine);
        if (!m_gw)
            QSKIP("no test PostgreSQL server");
        ProgramFolder::setPath(m_dbs.dir.path());
        auto &env = ListEnvironment::instance();
        env.gateway = [this] { return m_gw.get(); };
        env.currentUser = [] {
            CurrentUser u;
            u.loggedIn = true;
            u.userKey = 1;
            u.status = 0;
            return u;
        };
        env.rights = [] { return Rights::all(); };
        TaskEditor::recordPicker() = [](RecordKind, qint64, QWidget *, const QString &) { return qint64(0); };
    }
    void cleanupTestCase()
    {
        TaskEditor::recordPicker() = nullptr;
        ListEnvironment::instance() = {};
        m_gw.reset();
        m_dbs.drop();
    }
    void init()
    {
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        for (const char *table : {"Predecessor", "Document", "Task", "Project", "Person", "Company"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        // Keys far above what the counters hand out to the editors' new rows.
        exec("insert into Project (PKey, ProjectName, PrFullName, StartDate, DeliveryDate, Parent) values "
             "(500, 'Road', 'Road', '2024-06-01 00:00:00', '2024-06-09 00:00:00', 0)");
        exec("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate) values "
             "(501, 'Dig', 500, '2024-06-01 08:00:00', '2024-06-03 08:00:00')");
        exec("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate) values "
             "(502, 'Pipe', 500, '2024-06-04 08:00:00', '2024-06-06 08:00:00')");
        exec("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate) values "
             "(503, 'Fill', 500, '2024-06-06 08:00:00', '2024-06-08 08:00:00')");
        exec("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (502, 501, 1, '1d')");
        exec("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (503, 502, 1, '0d')");
    }
    void cleanup() { Prompter::install(std::make_shared<ConsolePrompter>()); }

    // Dig ends two days later: Pipe and Fill follow in the same OK, and the
    // project is asked about once, for Fill's finish (Dig alone fits).
    void movingATaskMovesTheTasksLinkedAfterIt()
    {
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        auto e = open<TaskEditor>(501);
        e->findChild<DateBox *>("dtDeliveryDate")->setDate(QDate(2024, 6, 5));
        QVERIFY(e->save());
        QCOMPARE(m_prompter->texts(), QStringList{"The parent project Road finishes earlier than the task \"Fill\". Do you want "
                                                  "to change End Date of the Parent Project?"});
        QCOMPARE(text("select StartDate from Task where PKey=502"), QStringLiteral("2024-06-06 08:00"));
        QCOMPARE(text("select DeliveryDate from Task where PKey=502"), QStringLiteral("2024-06-08 08:00"));
        QCOMPARE(text("select StartDate from Task where PKey=503"), QStringLiteral("2024-06-08 08:00"));
        QCOMPARE(text("select DeliveryDate from Task where PKey=503"), QStringLiteral("2024-06-10 08:00"));
        QCOMPARE(text("select DeliveryDate from Project where PKey=500"), QStringLiteral("2024-06-10 08:00"));
        QVERIFY(e->projectChanged());
    }

    // New, a name, a tab that stores it, Cancel, "Don't save": the row is
    // gone, with the link another window gave it meanwhile; a document
    // filed under it keeps it (and the user is told).
    void declinedNewTaskIsRemoved_data()
    {
        QTest::addColumn<bool>("documentFiled");
        QTest::newRow("nothing filed") << false;
        QTest::newRow("a document filed") << true;
    }
    void declinedNewTaskIsRemoved()
    {
        QFETCH(bool, documentFiled);
        auto e = open<TaskEditor>(0);
        typeInto(*e, "txtTaskName", "Pour");
        e->tabs()->setCurrentIndex(2); // Job
        const qint64 key = e->recordKey();
        QVERIFY(key > 0);
        exec(QStringLiteral("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (503, %1, 1, '0d')").arg(key));
        if (documentFiled)
            exec(QStringLiteral("insert into Document (PKey, DocumentName, TaskKey) values (600, 'Order', %1)").arg(key));
        m_prompter->answers.enqueue(Prompter::Answer::No);
        e->findChild<QPushButton *>("cmdCancel")->click();
        QVERIFY(!e->isVisible());
        QCOMPARE(m_prompter->texts().first(), QStringLiteral("Save or don't save?"));
        QCOMPARE(count(QStringLiteral("select count(*) from Task where PKey=%1").arg(key)), documentFiled ? 1 : 0);
        QCOMPARE(count(QStringLiteral("select count(*) from Predecessor where PredTask=%1").arg(key)), documentFiled ? 1 : 0);
        QCOMPARE(e->editResult().saved, documentFiled);
        QCOMPARE(m_prompter->texts().size(), documentFiled ? 2 : 1);
    }

    // The project and company editors store a new record the same way.
    void declinedNewProjectAndCompanyAreRemoved()
    {
        auto project = open<ProjectEditor>(0);
        typeInto(*project, "txtProjectName", "Bridge");
        project->tabs()->setCurrentIndex(1);
        QVERIFY(project->recordKey() > 0);
        auto company = open<CompanyEditor>(0);
        typeInto(*company, "txtCompanyName", "Fresh");
        company->tabs()->setCurrentIndex(1);
        QVERIFY(company->recordKey() > 0);
        for (QWidget *e : {static_cast<QWidget *>(project.get()), static_cast<QWidget *>(company.get())}) {
            m_prompter->answers.enqueue(Prompter::Answer::No);
            e->findChild<QPushButton *>("CancelButton")->click();
            QVERIFY(!e->isVisible());
        }
        QCOMPARE(count("select count(*) from Project where ProjectName='Bridge'"), 0);
        QCOMPARE(count("select count(*) from Company where CompanyName='Fresh'"), 0);
        QVERIFY(!project->editResult().saved);
        QVERIFY(!company->editResult().saved);
    }
};

// Every case on SQLite, then on PostgreSQL when the test server runs.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    for (const char *engine : {"sqlite", "postgres"}) {
        tst_EditorSavesOnEngines test{QString::fromLatin1(engine)};
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}
#include "tst_EditorSavesOnEngines.moc"
