// Two workstations edit the same person. B's "Keep mine" makes B's values
// win on OK over what A stored meanwhile; a person A deleted is never
// reloaded into an empty new one: B is told who deleted it and when, and
// may save the values as a new person, close, or go back to them. On each
// engine.

#include "EngineDatabases.h"
#include "ScriptedPrompter.h"

#include "core/app/settings/ProgramFolder.h"
#include "core/live/ChangeAuthor.h"
#include "core/live/LiveChanges.h"
#include "ui/editors/LiveChangeBar.h"
#include "ui/editors/person/PersonEditor.h"
#include "ui/lists/ListWindowHooks.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tess;

class tst_EditorConflicts : public QObject
{
    Q_OBJECT

public:
    explicit tst_EditorConflicts(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;
    EngineDatabases m_dbs;
    std::unique_ptr<DataGateway> m_gw;    // B's workstation, whose editor is tested
    std::unique_ptr<DataGateway> m_other; // A's
    std::shared_ptr<ScriptedPrompter> m_prompter;

    void other(const QString &sql)
    {
        const QString error = EngineDatabases::execError(*m_other, sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QString text(const QString &sql) { return EngineDatabases::scalar(*m_gw, sql).toString(); }
    int count(const QString &sql) { return EngineDatabases::scalar(*m_gw, sql).toInt(); }
    std::unique_ptr<PersonEditor> openCarla()
    {
        auto e = std::make_unique<PersonEditor>();
        e->setRequest(EditRequest::ofKey(700));
        e->loadRecord();
        e->show();
        return e;
    }
    static void typeInto(QWidget &e, const char *box, const QString &text)
    {
        auto *b = e.findChild<QLineEdit *>(box);
        QVERIFY(b);
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, text);
    }
    static void clickOk(QWidget &e) { QTest::mouseClick(e.findChild<QPushButton *>("OKButton"), Qt::LeftButton); }
    static LiveChangeBar *bar(QWidget &e) { return e.findChild<LiveChangeBar *>("liveChangeBar"); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dbs.create(QStringLiteral("editor_conflicts")).isEmpty());
        m_gw = m_dbs.gatewayFor(m_engine);
        if (!m_gw)
            QSKIP("no test PostgreSQL server");
        m_other = m_dbs.gatewayFor(m_engine);
        QSqlDatabase theirs = m_other->database();
        QVERIFY(ChangeAuthor::set(theirs, QStringLiteral("alice"), QStringLiteral("0123456789abcdef")));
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
    }
    void cleanupTestCase()
    {
        ListEnvironment::instance() = {};
        m_gw.reset();
        m_other.reset();
        m_dbs.drop();
    }
    void init()
    {
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        other("delete from Person");
        other("insert into Person (PKey, FirstName, LastName, Fullname, Phone, City) "
              "values (700, 'Carla', 'Diaz', 'Carla Diaz', '111', 'Lyon')");
    }
    void cleanup() { Prompter::install(std::make_shared<ConsolePrompter>()); }

    // B types 333 over the phone, A stores 444. B keeps hers, through the
    // bar the live refresh showed or the one a refused OK showed, and OK
    // stores 333 in a normal save.
    void keepMineWinsInTheSameField_data()
    {
        QTest::addColumn<bool>("heardLive");
        QTest::newRow("bar shown by the live refresh") << true;
        QTest::newRow("bar shown by a refused OK") << false;
    }
    void keepMineWinsInTheSameField()
    {
        QFETCH(bool, heardLive);
        auto e = openCarla();
        typeInto(*e, "txtPhone", "333");
        other("update Person set Phone='444' where PKey=700");
        if (heardLive) {
            ChangeEntry entry;
            entry.seq = 1;
            entry.table = QStringLiteral("Person");
            entry.key = 700;
            entry.user = QStringLiteral("alice");
            entry.origin = QStringLiteral("0123456789abcdef");
            entry.at = QDateTime::currentDateTime();
            LiveChanges::instance().publish({entry});
        } else {
            clickOk(*e); // No to the reload question keeps the edits
            QCOMPARE(m_prompter->texts().size(), 1);
            QVERIFY2(m_prompter->lastText().startsWith(QLatin1String("Another user changed this record")),
                     qPrintable(m_prompter->lastText()));
            QVERIFY(!e->editResult().saved);
            QCOMPARE(text("select Phone from Person where PKey=700"), QStringLiteral("444"));
        }
        QVERIFY(bar(*e)->isVisible());
        QVERIFY2(bar(*e)->text().startsWith(QLatin1String("Changed by alice")), qPrintable(bar(*e)->text()));
        QTest::mouseClick(bar(*e)->keepButton(), Qt::LeftButton);
        QVERIFY(!bar(*e)->isVisible());
        QCOMPARE(e->findChild<QLineEdit *>("txtPhone")->text(), QStringLiteral("333"));

        const int promptsBefore = m_prompter->texts().size();
        clickOk(*e);
        QCOMPARE(m_prompter->texts().size(), promptsBefore);
        QVERIFY(e->editResult().saved);
        QVERIFY(!e->isVisible());
        QCOMPARE(text("select Phone from Person where PKey=700"), QStringLiteral("333"));
        QCOMPARE(count("select count(*) from Person"), 1);
    }

    // A deleted Carla while B edited her phone: B's OK names who and when,
    // never reloads into "New - Person"; Yes stores B's values as a new
    // person, No closes without saving, Cancel goes back to the edits.
    void deletedRecordIsToldAndMaySaveAsNew_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("open");
        QTest::newRow("save as new") << int(Prompter::Answer::Yes) << true << false;
        QTest::newRow("close") << int(Prompter::Answer::No) << false << false;
        QTest::newRow("back to the edits") << int(Prompter::Answer::Cancel) << false << true;
    }
    void deletedRecordIsToldAndMaySaveAsNew()
    {
        QFETCH(int, answer);
        QFETCH(bool, stored);
        QFETCH(bool, open);
        auto e = openCarla();
        typeInto(*e, "txtPhone", "333");
        other("delete from Person where PKey=700");
        m_prompter->answers.enqueue(Prompter::Answer(answer));
        clickOk(*e);
        QCOMPARE(m_prompter->shown.size(), 1);
        const QString told = m_prompter->lastText();
        QVERIFY2(told.startsWith(QLatin1String("alice deleted this person on ")), qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("Save your values as a new person?")), qPrintable(told));
        QVERIFY(m_prompter->shown.first().buttons == Prompter::Buttons::YesNoCancel);

        QCOMPARE(e->editResult().saved, stored);
        QCOMPARE(e->isVisible(), open);
        QCOMPARE(count("select count(*) from Person where PKey=700"), 0);
        QCOMPARE(count("select count(*) from Person where FirstName='Carla' and Phone='333' and City='Lyon'"),
                 stored ? 1 : 0);
        if (stored)
            QVERIFY(e->recordKey() > 0 && e->recordKey() != 700);
        if (open) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Carla Diaz - Person"));
            QCOMPARE(e->findChild<QLineEdit *>("txtPhone")->text(), QStringLiteral("333"));
            QVERIFY(e->isDirty());
        }
    }
};

// Every case on SQLite, then on PostgreSQL when the test server runs.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    for (const char *engine : {"sqlite", "postgres"}) {
        tst_EditorConflicts test{QString::fromLatin1(engine)};
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}
#include "tst_EditorConflicts.moc"
