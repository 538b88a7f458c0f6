// The failed-save message through the prompter: a conflict offers a reload.
#include "ScriptedPrompter.h"

#include "ui/widgets/SaveFailurePrompt.h"

#include <QTest>

using namespace tess;

// Calls reportSaveFailure with built data statuses and checks both what it returns and what it
// showed through a scripted prompter. An update conflict becomes a Yes/No question, titled with
// the name the caller passes and worded without the database's text; Yes means reload and No keeps
// editing. Another failure shows its code and text with a critical icon. A status already
// reported, or a success, shows nothing and returns None.
class tst_SaveFailurePrompt : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

private slots:
    // Runs before each test: installs the prompter again and empties its record of shown messages
    // and any answers left over.
    void init()
    {
        Prompter::install(m_prompter);
        m_prompter->shown.clear();
        m_prompter->answers.clear();
    }

    void conflictAsksWhetherToReload()
    {
        const DataStatus conflict =
            DataStatus::failure(DataErrorCode::UpdateConflict, QStringLiteral("Row cannot be located for updating."));
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        QCOMPARE(reportSaveFailure(conflict, QStringLiteral("Users")), SaveFailureChoice::Reload);
        QCOMPARE(m_prompter->shown.size(), 1);
        QCOMPARE(m_prompter->shown[0].buttons, Prompter::Buttons::YesNo);
        QCOMPARE(m_prompter->shown[0].title, QStringLiteral("Users"));
        QVERIFY(m_prompter->lastText().startsWith(QStringLiteral("Another user changed this record")));
        QVERIFY(!m_prompter->lastText().contains(QStringLiteral("Row cannot be located")));
        // No (the default) keeps the edits.
        QCOMPARE(reportSaveFailure(conflict, QStringLiteral("Users")), SaveFailureChoice::KeepEditing);
    }

    void otherFailuresAndSuccess()
    {
        QCOMPARE(reportSaveFailure(DataStatus::failure(19, QStringLiteral("constraint")), QString()),
                 SaveFailureChoice::KeepEditing);
        QCOMPARE(m_prompter->lastText(), QStringLiteral("Error 19: constraint"));
        QCOMPARE(m_prompter->shown.last().icon, Prompter::Icon::Critical);
        DataStatus shown = DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("x"));
        shown.reported = true;
        QCOMPARE(reportSaveFailure(shown, QString()), SaveFailureChoice::None);
        QCOMPARE(reportSaveFailure(DataStatus::success(), QString()), SaveFailureChoice::None);
        // Only the first call in this test showed a message; the already reported status and the
        // success added none.
        QCOMPARE(m_prompter->shown.size(), 1);
    }
};

QTEST_MAIN(tst_SaveFailurePrompt)
#include "tst_SaveFailurePrompt.moc"
