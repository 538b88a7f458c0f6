// The person editor over a real tessarine-webdb while another program
// writes past the server: Keep mine makes the values on screen win on OK,
// and a person deleted meanwhile is told and may be saved as a new one.
#include "../../WebEditorSession.h"

#include "ui/editors/LiveChangeBar.h"
#include "ui/editors/person/PersonEditor.h"

#include <QLineEdit>
#include <QPushButton>

using namespace tess;
using namespace tess::webtest;

// Both cases log on as administrator, insert person 700, then write past the editor through the
// owner connection so the open editor holds stale values.
class tst_EditorConflictsWeb : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    // One prompter serves the whole class; it is handed to TESS_WEBDB_TEST_SETUP below, which the
    // cases rely on to answer and record prompts.
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();
    WebEditorSession m_admin;

    // The record is read at load time, so later owner writes leave the editor holding the old
    // values until OK checks them.
    std::unique_ptr<PersonEditor> openCarla()
    {
        auto e = std::make_unique<PersonEditor>();
        e->setRequest(EditRequest::ofKey(700));
        e->loadRecord();
        e->show();
        return e;
    }
    // Selecting all first makes the keystrokes replace the stored 111, giving 333 rather than
    // 111333.
    static void typePhone(PersonEditor &e, const QString &text)
    {
        auto *b = e.findChild<QLineEdit *>("txtPhone");
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, text);
    }
    static void clickOk(PersonEditor &e) { QTest::mouseClick(e.findChild<QPushButton *>("OKButton"), Qt::LeftButton); }
    // The && stops early: if logon fails, the insert is skipped and false fails the case's
    // QVERIFY.
    bool prepareCarla()
    {
        return m_admin.logOnAsAdministrator(m_web)
               && m_web.ownerExec("insert into Person (PKey, FirstName, LastName, Fullname, Phone, City) "
                                  "values (700, 'Carla', 'Diaz', 'Carla Diaz', '111', 'Lyon')");
    }

private slots:
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    void cleanupTestCase() { ListEnvironment::instance() = {}; }

    void keepMineWinsOverTheWeb()
    {
        QVERIFY(prepareCarla());
        auto e = openCarla();
        typePhone(*e, "333");
        QVERIFY(m_web.ownerExec("update Person set Phone='444' where PKey=700"));
        // This first OK is refused because the stored phone is now 444, not the loaded 111, and
        // the reload question is shown.
        clickOk(*e);
        QVERIFY(!e->editResult().saved);
        QVERIFY2(m_prompter->lastText().startsWith(QLatin1String("Another user changed this record")),
                 qPrintable(m_prompter->lastText()));
        LiveChangeBar *bar = e->findChild<LiveChangeBar *>("liveChangeBar");
        QVERIFY(bar && bar->isVisible());
        QTest::mouseClick(bar->keepButton(), Qt::LeftButton);
        // After Keep mine, this OK stores 333 over 444; if it does not save, the joined prompt
        // texts explain why.
        clickOk(*e);
        QVERIFY2(e->editResult().saved, qPrintable(m_prompter->texts().join('|')));
        QCOMPARE(m_web.ownerValue("select Phone from Person where PKey=700").toString(), QStringLiteral("333"));
    }

    void deletedPersonIsSavedAsNewOverTheWeb()
    {
        QVERIFY(prepareCarla());
        auto e = openCarla();
        typePhone(*e, "333");
        QVERIFY(m_web.ownerExec("delete from Person where PKey=700"));
        // Yes is queued before OK so the single deletion prompt answers save as new.
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        clickOk(*e);
        QVERIFY2(m_prompter->texts().size() == 1 && m_prompter->lastText().contains(QLatin1String("deleted this person")),
                 qPrintable(m_prompter->texts().join('|')));
        QVERIFY(e->editResult().saved);
        // The count below checks B's phone and the kept city under the new key.
        QVERIFY(e->recordKey() > 0 && e->recordKey() != 700);
        QCOMPARE(m_web.ownerCount(QStringLiteral("select count(*) from Person where PKey=%1 and Phone='333' "
                                                 "and City='Lyon'").arg(e->recordKey())),
                 1);
    }
};

QTEST_MAIN(tst_EditorConflictsWeb)
#include "tst_EditorConflictsWeb.moc"
