// The project editor's OK and early save: the checks and the parent date
// questions first (nothing is locked while the user thinks), then one unit
// of work in core; a failure keeps the window and its edits.

#include "ProjectEditor.h"

#include "ProjectGeneralPage.h"

#include "ui/editors/EditorSupport.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/editors/NumberInput.h"
#include "ui/widgets/SaveFailurePrompt.h"
#include "ui/widgets/DateBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace tess {

bool ProjectEditor::refuse(const QString &message, QWidget *focus)
{
    Prompter::instance().warn(message);
    if (focus) {
        const QSignalBlocker quiet(tabs());
        tabs()->setCurrentWidget(m_general);
        focus->setFocus();
    }
    return false;
}

bool ProjectEditor::store(bool early)
{
    if (!isLoaded() || !m_gateway)
        return false;
    if (!canEdit()) {
        m_saved = false;
        return false;
    }
    if (DateBox *refused = DateBox::commitAll(m_general))
        return refuse(refused->refusal(), refused);
    ProjectRecord record = collect();
    if (record.name.trimmed().isEmpty()) {
        setClean();
        m_saved = false;
        return refuse(ProjectStore::blankNameMessage(), m_general->nameBox());
    }
    if (!numberInput(m_general->budgetText()))
        return refuse(notANumberMessage(QStringLiteral("Budget of project"), m_general->budgetText()),
                      m_general->budgetBox());
    DataStatus st;
    const QString why = m_store.refusal(*m_gateway, record, &st);
    if (!succeeded(st))
        return false;
    if (!why.isEmpty())
        return refuse(why, m_general->parentButton());

    QVector<ProjectDateQuestion> questions;
    st = ProjectStore::dateQuestions(*m_gateway, record, &questions);
    if (!succeeded(st))
        return false;
    QVector<ProjectDateQuestion> accepted;
    for (const ProjectDateQuestion &q : questions) {
        if (Prompter::instance().askYesNo(q.text, QStringLiteral("Save or not ")))
            accepted << q;
    }

    bool parentsChanged = false;
    st = m_store.save(*m_gateway, &record, EditorSupport::currentUserKey(), accepted, &parentsChanged);
    if (!st)
        return saveFailed(st, [this] { loadRecord(); });
    m_request.key = record.key;
    m_request.presets.category = record.category;
    m_request.presets.type = record.type;
    m_record = record;
    setWindowTitle(record.caption());
    // The list shows the project (and any parent whose dates moved) at once,
    // also when it was stored by opening a tab.
    notifyList();
    if (early) {
        setStoredEarly();
        return true;
    }
    setClean();
    m_saved = true;
    return true;
}

bool ProjectEditor::saveEarly() { return store(true); }

bool ProjectEditor::save() { return store(false); }

} // namespace tess
