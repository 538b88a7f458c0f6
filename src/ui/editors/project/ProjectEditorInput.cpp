// The project editor's pickers and number boxes: the parent, client and
// manager choices and the spinners' steps, with the rules of core.

#include "ProjectEditor.h"

#include "ProjectGeneralPage.h"

#include "ui/editors/EditorPicker.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/editors/NumberInput.h"
#include "core/editors/project/ProjectNames.h"
#include "core/editors/project/ProjectSpinners.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QToolButton>

namespace tess {

void ProjectEditor::chooseParent()
{
    if (!m_gateway)
        return;
    const qint64 current = m_general->parentKey();
    const qint64 chosen =
        EditorPicker::pick(RecordKind::Project, current, m_general->parentButton(), QStringLiteral("ProjectListM"));
    // Cancelling the picker, or picking the current parent, changes nothing and leaves the window
    // clean.
    if (chosen <= 0 || chosen == current)
        return;
    DataStatus st;
    // The store decides whether the chosen project may be this project's parent, given this
    // project's key. A read failure ends here without showing anything new.
    const QString why = ProjectStore::parentRefusal(*m_gateway, m_request.key, chosen, &st);
    if (!succeeded(st))
        return;
    // A non-empty reason is shown, and the old parent stays.
    if (!why.isEmpty()) {
        Prompter::instance().warn(why);
        return;
    }
    QString name;
    // The name is fetched before anything is shown, so a failed read leaves both key and text
    // unchanged.
    st = ProjectStore::parentName(*m_gateway, chosen, &name);
    if (!succeeded(st))
        return;
    m_general->showParent(chosen, name);
    markDirty();
}

void ProjectEditor::chooseClient()
{
    if (!m_gateway)
        return;
    const qint64 current = m_general->clientKey();
    const qint64 chosen =
        EditorPicker::pick(RecordKind::Company, current, m_general->clientButton(), QStringLiteral("CompanyListM"));
    // The same rule as for the parent applies, but any client picked is taken without a check.
    if (chosen <= 0 || chosen == current)
        return;
    showClient(chosen);
    markDirty();
}

void ProjectEditor::chooseManager()
{
    if (!m_gateway)
        return;
    const qint64 current = m_general->managerKey();
    const qint64 chosen =
        EditorPicker::pick(RecordKind::Person, current, m_general->managerButton(), QStringLiteral("PersonListM"));
    // The same pattern applies here: no pick or the same person changes nothing.
    if (chosen <= 0 || chosen == current)
        return;
    showManager(chosen);
    markDirty();
}

void ProjectEditor::showClient(qint64 key)
{
    QString name;
    // A failed name lookup still sets the key and shows an empty name.
    succeeded(ProjectNames::client(*m_gateway, key, &name));
    m_general->showClient(key, name);
}

void ProjectEditor::showManager(qint64 key)
{
    QString name;
    succeeded(ProjectNames::manager(*m_gateway, key, &name));
    m_general->showManager(key, name);
}

void ProjectEditor::stepBudget(int direction)
{
    // No value comes back when the step is not possible. Then the text stays and the window is not
    // marked dirty.
    if (const auto next = ProjectSpinners::budgetStep(m_general->budgetText(), direction > 0)) {
        m_general->setBudgetText(ProjectSpinners::budgetText(*next));
        markDirty();
    }
}

void ProjectEditor::stepPercent(int direction)
{
    if (const auto next = ProjectSpinners::percentStep(m_general->percentText(), direction)) {
        m_general->setPercentText(QString::number(*next));
        // The stepped value becomes the fallback, so a later invalid entry reverts to it.
        m_lastPercent = *next;
        markDirty();
    }
}

void ProjectEditor::stepDuration(int direction)
{
    if (const auto next = ProjectSpinners::durationStep(m_general->durationText(), direction)) {
        // `setDuration` also moves the end date from the start date and the new day count.
        m_general->setDuration(*next);
        markDirty();
    }
}

void ProjectEditor::leaveBudget()
{
    // A text that is no number stays as typed, for OK to refuse by name.
    if (numberInput(m_general->budgetText()))
        m_general->setBudgetText(ProjectSpinners::budgetText(m_general->budgetText()));
}

// Leaving the box only fixes the text. It does not mark the window dirty, because typing already
// did.
void ProjectEditor::leavePercent()
{
    const QString typed = m_general->percentText();
    if (!ProjectSpinners::isValidPercent(typed)) {
        // Not stored: the box goes back to the last value that would be.
        m_general->setPercentText(QString::number(m_lastPercent));
        Prompter::instance().warn(ProjectSpinners::percentMessage());
        return;
    }
    // A valid entry becomes the new fallback, and the box shows the typed value in its normalized
    // form.
    m_lastPercent = ProjectSpinners::percent(typed);
    m_general->setPercentText(ProjectSpinners::percentText(typed));
}

// The duration text is rebuilt from the two dates, which undoes any typed text that did not move
// the end date.
void ProjectEditor::leaveDuration() { m_general->showDurationFromDates(); }

} // namespace tess
