#include "RecordEditor.h"

#include "LiveChangeBar.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/editors/DeclinedRecord.h"
#include "ui/app/WindowRoutines.h"
#include "ui/lists/ListWindow.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QDialog>
#include <QPushButton>

namespace tess {

void RecordEditor::setRequest(const EditRequest &request)
{
    const RecordKind own = m_request.kind;
    m_request = request;
    m_request.kind = own;
}

EditResult RecordEditor::editResult() const
{
    return {m_request.key, m_saved, m_request.presets.category, m_request.presets.type};
}

void RecordEditor::setOkButton(QPushButton *ok)
{
    m_ok = ok;
    updateOk();
    watchOtherWrites();
}

void RecordEditor::watchOtherWrites()
{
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
    qint64 key = m_request.key;
    DataStatus st;
    {
        DataGateway::Transaction unit(gateway);
        st = unit.status();
        if (st)
            st = work(gateway, &key);
        if (st)
            st = unit.commit();
    }
    if (!st)
        return saveFailed(st, reload);
    afterSave(key);
    return true;
}

bool RecordEditor::saveFailed(const DataStatus &status, const std::function<void()> &reload)
{
    QDialog *window = editorWindow();
    const QString title = window ? window->windowTitle() : QString();
    if (!status.reported && reportSaveFailure(status, title) == SaveFailureChoice::Reload && reload)
        reload();
    return false;
}

void RecordEditor::afterSave(qint64 key)
{
    m_request.key = key;
    m_saved = true;
    notifyList();
    setClean();
}

void RecordEditor::notifyList() const
{
    // An editor whose list window has been closed meanwhile skips this.
    if (auto *list = qobject_cast<ListWindow *>(findListWindow(m_request.kind)))
        list->AfterEdit(m_request.lastNode, m_request.key, m_request.topRow);
}

void RecordEditor::closeAsking(const std::function<bool()> &save)
{
    QDialog *window = editorWindow();
    const EditorClose close = askBeforeClose(window, isDirty(), save);
    if (close == EditorClose::StayOpen)
        return;
    m_saved = close == EditorClose::Saved;
    // The base class's reject: the editor's own override is the caller.
    window->QDialog::reject();
}

void RecordEditor::dropStoredEarly(DataGateway &gateway, const QString &table)
{
    const DeclinedRecord::Outcome out = DeclinedRecord::remove(gateway, table, m_request.key);
    if (!out.status)
        Prompter::instance().error(out.status.text());
    else if (!out.keptBecause.isEmpty())
        Prompter::instance().warn(out.keptBecause);
    if (out.removed)
        m_request.key = 0;
    m_saved = !out.removed;
    notifyList();
}

} // namespace tess
