/*
 * Implements the edit state, the save loop and the save-failure handling shared by record editors.
 * The dirty and edit-allowed flags drive OK's enabled state through updateOk, and handing over OK
 * also creates the live-change bar. saveInUnit runs the caller's work inside a gateway transaction
 * and passes a failure to tellFailure. tellFailure may find that another program deleted the
 * record; tellDeleted can then turn the editor into a new record so the loop runs the work again.
 * A successful save and dropStoredEarly both end by telling the open list of the kind through
 * notifyList.
 */
#include "RecordEditor.h"

#include "EditorSupport.h"
#include "LiveChangeBar.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/SaveOutcome.h"
#include "core/editors/DeclinedRecord.h"
#include "core/editors/RecordFate.h"
#include "core/editors/StoredRow.h"
#include "ui/app/WindowRoutines.h"
#include "ui/lists/ListWindow.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QDialog>
#include <QPushButton>

namespace tess {

void RecordEditor::setRequest(const EditRequest &request)
{
    // The kind set by the constructor survives, so a request of another kind cannot change what
    // this editor edits; the key, presets and list position come from the request.
    const RecordKind own = m_request.kind;
    m_request = request;
    m_request.kind = own;
}

EditResult RecordEditor::editResult() const
{
    // The presets' category and type hold what setSavedGroups stored after a save, so the caller
    // reads the groups the record was saved with.
    return {m_request.key, m_saved, m_request.presets.category, m_request.presets.type};
}

void RecordEditor::setOkButton(QPushButton *ok)
{
    m_ok = ok;
    // OK takes the current dirty and right state at once, and the bar is created only after the
    // button exists.
    updateOk();
    watchOtherWrites();
}

void RecordEditor::watchOtherWrites()
{
    // The bar is created only once and is parented to the editor window; later calls keep the
    // existing bar.
    if (!m_liveBar)
        m_liveBar = new LiveChangeBar(*this, editorWindow());
}

LiveChangeBar *RecordEditor::liveChangeBar() const { return m_liveBar; }

void RecordEditor::setEditAllowed(bool allowed)
{
    m_editAllowed = allowed;
    updateOk();
}

void RecordEditor::markDirty()
{
    m_dirty = true;
    updateOk();
}

void RecordEditor::setClean()
{
    m_dirty = false;
    updateOk();
}

void RecordEditor::updateOk()
{
    // m_ok is a QPointer, so a button already deleted is skipped. Both flags are needed: a
    // read-only editor with edits keeps OK disabled.
    if (m_ok)
        m_ok->setEnabled(m_dirty && m_editAllowed);
}

void RecordEditor::setSavedGroups(qint64 category, qint64 type)
{
    m_request.presets.category = category;
    m_request.presets.type = type;
}

bool RecordEditor::saveInUnit(DataGateway &gateway, const SaveWork &work, const std::function<void()> &reload)
{
    // The loop repeats only when tellFailure answers SaveAsNew; tellDeleted has then set the key
    // to 0, so the next pass stores a new record.
    for (;;) {
        qint64 key = m_request.key;
        DataStatus st;
        {
            // The unit's scope closes before afterSave or any prompt runs, so no dialog opens
            // while the unit is still in progress.
            DataGateway::Transaction unit(gateway);
            st = unit.status();
            // Each step runs only after the previous one succeeded, so the first failing status is
            // the one reported.
            if (st)
                st = work(gateway, &key);
            if (st)
                st = unit.commit();
        }
        if (st) {
            afterSave(key);
            return true;
        }
        // canRetry true allows a deleted record to be offered as new; every other answer ends the
        // save with false and leaves the edits.
        if (tellFailure(st, reload, true) != AfterFailure::SaveAsNew)
            return false;
    }
}

bool RecordEditor::saveFailed(const DataStatus &status, const std::function<void()> &reload)
{
    // canRetry false: the store's own unit cannot be run again here, so a deleted record is only
    // offered closing.
    tellFailure(status, reload, false);
    return false;
}

RecordEditor::AfterFailure RecordEditor::tellFailure(const DataStatus &status, const std::function<void()> &reload,
                                                     bool canRetry)
{
    // A status the gateway already showed is not told a second time.
    if (status.reported)
        return AfterFailure::KeepEditing;
    QDialog *window = editorWindow();
    const QString title = window ? window->windowTitle() : QString();
    DataGateway *gateway = EditorSupport::gateway();
    RecordFate fate;
    // A conflict counts only for a stored record (key above 0) whose fate could be read; a new
    // record has nothing another program could have changed.
    const bool conflict = SaveOutcome::of(status).isConflict() && m_request.key > 0 && gateway
                          && RecordFate::read(*gateway, kind(), m_request.key, &fate);
    // For a deleted record a reload would start an empty new record, so the deletion question
    // replaces the usual failure prompt.
    if (conflict && fate.gone)
        return tellDeleted(fate, canRetry);
    const SaveFailureChoice choice = reportSaveFailure(status, title);
    if (choice == SaveFailureChoice::Reload && reload) {
        // The bar is hidden because the reload drops the edits that the bar refers to.
        if (m_liveBar)
            m_liveBar->hide();
        reload();
    } else if (conflict && choice == SaveFailureChoice::KeepEditing && m_liveBar) {
        // The edits stay: the bar offers to keep them over the other change.
        m_liveBar->tell(fate.changeText(), canReload());
    }
    return AfterFailure::KeepEditing;
}

RecordEditor::AfterFailure RecordEditor::tellDeleted(const RecordFate &fate, bool canRetry)
{
    QDialog *window = editorWindow();
    const QString title = window ? window->windowTitle() : QString();
    // Saving the record anew needs the stored row and a retry loop; without them the user can only
    // choose whether to close.
    StoredRow *row = canRetry ? storedRow() : nullptr;
    DataGateway *gateway = EditorSupport::gateway();
    Prompter &prompter = Prompter::instance();
    if (!row || !gateway) {
        if (prompter.question(fate.deletionQuestion(kind(), false), title, Prompter::Buttons::YesNo,
                              Prompter::Icon::Warning, Prompter::Answer::No)
            != Prompter::Answer::Yes)
            return AfterFailure::KeepEditing;
        closeUnsaved();
        return AfterFailure::Closed;
    }
    // Yes saves as new, No closes unsaved, and Cancel (the default) or any other answer keeps
    // editing.
    const Prompter::Answer answer = prompter.question(fate.deletionQuestion(kind(), true), title,
                                                      Prompter::Buttons::YesNoCancel, Prompter::Icon::Warning,
                                                      Prompter::Answer::Cancel);
    if (answer == Prompter::Answer::No) {
        closeUnsaved();
        return AfterFailure::Closed;
    }
    if (answer != Prompter::Answer::Yes)
        return AfterFailure::KeepEditing;
    // If the row cannot become new, the failure is shown and editing continues, leaving the key
    // unchanged.
    if (const DataStatus st = row->becomeNew(*gateway); !st) {
        prompter.failure(st, title);
        return AfterFailure::KeepEditing;
    }
    // Key 0 marks the record as new, so the next run of the work in saveInUnit stores it under a
    // fresh key.
    m_request.key = 0;
    if (m_liveBar)
        m_liveBar->hide();
    return AfterFailure::SaveAsNew;
}

void RecordEditor::closeUnsaved()
{
    QDialog *window = editorWindow();
    m_saved = false;
    // Leaving the editor clean before the base reject keeps the close from asking again.
    setClean();
    if (window)
        window->QDialog::reject(); // the close question is answered already
}

bool RecordEditor::keepMine()
{
    StoredRow *row = storedRow();
    DataGateway *gateway = EditorSupport::gateway();
    // Editors without a stored row cannot keep their values, so this returns false without a
    // prompt.
    if (!row || !gateway)
        return false;
    bool gone = false;
    const DataStatus st = row->takeStoredAsBase(*gateway, &gone);
    if (!st) {
        QDialog *window = editorWindow();
        Prompter::instance().failure(st, window ? window->windowTitle() : QString());
        return false;
    }
    // True only when the stored record was read and still exists.
    return !gone;
}

void RecordEditor::afterSave(qint64 key)
{
    // The key is taken first, so notifyList tells the list the key the record was stored under.
    m_request.key = key;
    m_saved = true;
    // What another program did is now behind the record as saved.
    if (m_liveBar)
        m_liveBar->hide();
    notifyList();
    setClean();
}

// Passes the request's tree node, key and top row so the list can return to where the editor was
// opened.
void RecordEditor::notifyList() const
{
    // An editor whose list window has been closed meanwhile skips this.
    if (auto *list = qobject_cast<ListWindow *>(findListWindow(m_request.kind)))
        list->AfterEdit(m_request.lastNode, m_request.key, m_request.topRow);
}

void RecordEditor::closeAsking(const std::function<bool()> &save)
{
    QDialog *window = editorWindow();
    // isDirty is virtual, so editors that keep their own edit state decide whether the question is
    // asked.
    const EditorClose close = askBeforeClose(window, isDirty(), save);
    if (close == EditorClose::StayOpen)
        return;
    // Any close other than Saved, including one without a question, leaves the record counted as
    // not saved.
    m_saved = close == EditorClose::Saved;
    // The base class's reject: the editor's own override is the caller.
    window->QDialog::reject();
}

void RecordEditor::dropStoredEarly(DataGateway &gateway, const QString &table)
{
    const DeclinedRecord::Outcome out = DeclinedRecord::remove(gateway, table, m_request.key);
    if (!out.status)
        Prompter::instance().failure(out.status); // nothing when already told
    else if (!out.keptBecause.isEmpty())
        Prompter::instance().warn(out.keptBecause);
    // A removed record becomes new (key 0) and counts as not saved; a kept one counts as saved, so
    // the list shows what is still stored.
    if (out.removed)
        m_request.key = 0;
    m_saved = !out.removed;
    notifyList();
}

} // namespace tess
