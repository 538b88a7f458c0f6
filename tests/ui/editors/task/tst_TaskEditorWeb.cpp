// The task editor over a real tessarine-webdb: a unit of work reaches the
// server only when it commits, so what the editor reads back after OK (the
// cost totals kept on the task) must already count the work rows of that OK;
// the tasks linked after a moved task move in the same OK; a new task
// stored by a tab and then declined is taken out through the server too.
#include "../../WebEditorSession.h"

#include "ui/editors/task/TaskEditor.h"
#include "ui/editors/task/TaskWorkPage.h"
#include "core/editors/work/PendingWorkRows.h"
#include "ui/widgets/DateBox.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace tess;
using namespace tess::webtest;

class tst_TaskEditorWeb : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();
    WebEditorSession m_admin;

    int addPerson(double hourlyRate)
    {
        Recordset person;
        if (!m_admin.gateway().openRecordset(person, "select * from Person where PKey = 0"))
            return 0;
        person.addNew();
        person.setValue("LastName", "Lee");
        person.setValue("HourlyRate", hourlyRate);
        if (!m_admin.gateway().saveRecordset(person))
            return 0;
        return person.value("PKey").toInt();
    }
    // A row added through the workstation; its new key (0 when refused).
    qint64 addRow(const QString &table, const QVariantMap &values)
    {
        Recordset rs;
        if (!m_admin.gateway().openRecordset(rs, "select * from " + table + " where PKey = 0"))
            return 0;
        rs.addNew();
        for (auto it = values.begin(); it != values.end(); ++it)
            rs.setValue(it.key(), it.value());
        if (!m_admin.gateway().saveRecordset(rs))
            return 0;
        return rs.value("PKey").toLongLong();
    }
    QDateTime finishOf(qint64 task)
    {
        Recordset rs;
        if (!m_admin.gateway().openRecordset(rs, QStringLiteral("select DeliveryDate from Task where PKey=%1").arg(task))
            || rs.recordCount() == 0)
            return {};
        rs.moveFirst();
        return rs.value("DeliveryDate").toDateTime();
    }
    static void showTab(TaskEditor &e, const QString &caption)
    {
        for (int i = 0; i < e.tabs()->count(); ++i)
            if (e.tabs()->tabText(i) == caption)
                e.tabs()->setCurrentIndex(i);
    }

private slots:
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    void cleanupTestCase()
    {
        TaskEditor::recordPicker() = nullptr;
        ListEnvironment::instance() = {};
    }

    void costTotalsCountTheWorkOfThisSave()
    {
        QVERIFY(m_admin.logOnAsAdministrator(m_web));
        const int person = addPerson(20);
        QVERIFY(person > 0);
        TaskEditor::recordPicker() = [](RecordKind, qint64, QWidget *, const QString &) { return qint64(0); };
        auto e = std::make_unique<TaskEditor>();
        e->loadRecord();
        e->show();
        QLineEdit *name = e->findChild<QLineEdit *>("txtTaskName");
        QTest::keyClicks(name, "Pour");
        showTab(*e, "Job");
        QVERIFY(e->recordKey() > 0);
        QVERIFY(e->jobPage()->isLoaded());
        e->jobPage()->choose(1, person);
        WorkRow r;
        r.from = r.to = QDateTime(QDate(2024, 6, 2), QTime(0, 0));
        r.quantity = 10;
        r.rate = 20;
        e->pendingWork().set(WorkRowKind::JobActual).replace(e->recordKey(), person, {r});
        QVERIFY(e->save());
        QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->texts().join(u'|')));
        QCOMPARE(m_web.count(QStringLiteral("select ActualCost from Task where PKey=%1").arg(e->recordKey())), 200);
        QCOMPARE(e->findChild<QLineEdit *>("txtActualCost")->text().toDouble(), 200.0);
    }

    void linkedTasksMoveAndADeclinedNewTaskGoes()
    {
        QVERIFY(m_admin.logOnAsAdministrator(m_web));
        TaskEditor::recordPicker() = [](RecordKind, qint64, QWidget *, const QString &) { return qint64(0); };
        const auto at = [](int day) { return QDateTime(QDate(2024, 6, day), QTime(8, 0)); };
        const qint64 dig = addRow("Task", {{"TskName", "Dig"}, {"StartDate", at(1)}, {"DeliveryDate", at(3)}});
        const qint64 fill = addRow("Task", {{"TskName", "Fill"}, {"StartDate", at(3)}, {"DeliveryDate", at(5)}});
        QVERIFY(dig > 0 && fill > 0);
        QVERIFY(addRow("Predecessor", {{"TaskKey", fill}, {"PredTask", dig}, {"PredType", 1}, {"Lag", "0d"}}) > 0);
        {
            auto e = std::make_unique<TaskEditor>();
            e->setRequest(EditRequest::ofKey(dig));
            e->loadRecord();
            e->show();
            e->findChild<DateBox *>("dtDeliveryDate")->setDate(QDate(2024, 6, 6));
            QVERIFY(e->save());
        }
        QCOMPARE(finishOf(fill), at(8));

        auto e = std::make_unique<TaskEditor>();
        e->loadRecord();
        e->show();
        QTest::keyClicks(e->findChild<QLineEdit *>("txtTaskName"), "Pour");
        showTab(*e, "Job");
        const qint64 key = e->recordKey();
        QVERIFY(key > 0);
        e->reject(); // "Save or don't save?" answered No
        QVERIFY2(m_prompter->texts() == QStringList{"Save or don't save?"}, qPrintable(m_prompter->texts().join(u'|')));
        QCOMPARE(m_web.count(QStringLiteral("select count(*) from Task where PKey=%1").arg(key)), 0);
    }

    // While the server is away OK says so once in plain words and keeps the
    // edits; once it answers again (its sessions gone with the restart) the
    // same OK saves after one login that says why it is asked.
    void okWorksAgainOnceTheServerAnswers()
    {
        QVERIFY(m_admin.logOnAsAdministrator(m_web));
        const qint64 dig = addRow("Task", {{"TskName", "Dig"},
                                           {"StartDate", QDateTime(QDate(2024, 6, 1), QTime(8, 0))},
                                           {"DeliveryDate", QDateTime(QDate(2024, 6, 3), QTime(8, 0))}});
        QVERIFY(dig > 0);
        QStringList reasons;
        DataGateway &g = m_admin.gateway();
        g.quietAfterFailureMs = 300;
        g.showLogin = [&] {
            reasons << g.loginReason();
            return m_admin.client->logon("admin", kAdminPassword);
        };
        auto e = std::make_unique<TaskEditor>();
        e->setRequest(EditRequest::ofKey(dig));
        e->loadRecord();
        e->show();
        auto *name = e->findChild<QLineEdit *>("txtTaskName");
        name->selectAll();
        QTest::keyClicks(name, "Dig deeper");

        m_web.pause();
        m_prompter->shown.clear();
        QVERIFY(!e->save());
        const QStringList told = m_prompter->texts();
        QVERIFY2(told.size() == 1, qPrintable(told.join(u"|")));
        QVERIFY2(told.first().startsWith("The web database server at " + m_web.base + " does not answer: "),
                 qPrintable(told.first()));
        QCOMPARE(name->text(), QStringLiteral("Dig deeper"));
        QVERIFY(reasons.isEmpty()); // no login can help a server that does not answer

        QString why;
        QVERIFY2(m_web.resume(&why), qPrintable(why));
        QTest::qWait(350);
        m_prompter->shown.clear();
        QVERIFY2(e->save(), qPrintable(m_prompter->texts().join(u'|')));
        QCOMPARE(reasons, QStringList{"Not logged in to the web database."});
        QCOMPARE(m_web.count(QStringLiteral("select count(*) from Task where TskName='Dig deeper'")), 1);
    }
};

QTEST_MAIN(tst_TaskEditorWeb)
#include "tst_TaskEditorWeb.moc"
