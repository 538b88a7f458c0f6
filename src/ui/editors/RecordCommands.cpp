/*
 * Carries out a list window's New, Edit and Delete, and opens editors modally for other callers. A
 * kind without an editor is reported; the list commands and openModal for an existing record raise
 * an editor that already has the record open instead of opening a second one. A new editor is
 * created, given its request and loaded, and a load error is reported and its window discarded.
 * Editors opened from a list are modeless and delete themselves on close; modal editors survive
 * exec so openModal can read their result before freeing them.
 */
#include "RecordCommands.h"

#include "EditorRegistry.h"

#include "core/app/Prompter.h"
#include "core/data/DataError.h"
#include "core/lists/ListKind.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/lists/ListWindow.h"
#include "core/lists/commands/DeleteRules.h"
#include "core/lists/commands/NewRecordPresets.h"

#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QTableView>

#include <memory>

namespace tess {

namespace RecordCommands {

namespace {

// The override cursor is restored on every exit from the scope, including the early returns in
// editRecord.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// A record an editor cannot read (a column the database does not give,
// a value of the wrong type) is reported, never the end of the program.
bool loadShown(RecordEditor *editor)
{
    try {
        editor->loadRecord();
        return true;
    } catch (const DataError &e) {
        Prompter::instance().error(QStringLiteral("Error %1: %2").arg(e.number()).arg(e.description()));
        QDialog *w = editor->editorWindow();
        // On false the editor's window is closed and freed later from the event loop, so the
        // caller must not use the editor again.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->close();
        w->deleteLater();
        return false;
    }
}

void reportNoEditor(RecordKind kind)
{
    Prompter::instance().inform(
        QStringLiteral("There is no editor for %1 records yet.").arg(recordKindName(kind).toLower()));
}

RecordEditor *openEditor(ListWindow &list, EditRequest request)
{
    const RecordKind kind = list.kind();
    const qint64 key = request.key;
    if (!EditorRegistry::hasEditor(kind)) {
        reportNoEditor(kind);
        return nullptr;
    }
    // Key 0 finds an open new-record editor, so a second New raises that one instead of opening
    // another.
    if (RecordEditor *open = EditorRegistry::findOpen(kind, key)) {
        EditorRegistry::bringToFront(open);
        return nullptr;
    }
    RecordEditor *editor = EditorRegistry::create(kind, list.window());
    if (!editor)
        return nullptr;
    QDialog *w = editor->editorWindow();
    // Editors opened from a list are modeless top-level windows that free themselves when closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowFlag(Qt::Window);
    w->setModal(false);
    request.lastNode = list.selectedNodeKey();
    editor->setRequest(request);
    return editor;
}

// Rows from the smaller to the larger of the current row and the end of
// the selection (1-based).
QPair<int, int> selectedRange(ListWindow &list)
{
    // Model rows are 0-based, hence the +1: current row 5 with a selection over model rows 1 to 2
    // gives rows 2 to 5.
    const int current = list.currentRow();
    int from = current;
    int to = current;
    for (const QItemSelectionRange &range : list.grid()->selectionModel()->selection()) {
        from = qMin(from, range.top() + 1);
        to = qMax(to, range.bottom() + 1);
    }
    return {from, to};
}

} // namespace

bool mayDelete(RecordKind kind)
{
    if (!DeleteRules::canDelete(kind))
        return false;
    const auto &env = ListEnvironment::instance();
    if (!env.currentUser)
        return true; // no login machinery (tools)
    const CurrentUser user = env.currentUser();
    if (user.isAdministrator())
        return true;
    const int right = recordKindInfo(kind).editRight;
    // A kind whose edit right is negative is never deletable by a non-administrator.
    return right >= 0 && env.rights && env.rights().has(Rights::Right(right));
}

void newRecord(ListWindow &list)
{
    if (list.role() == ListWindow::Role::Picker)
        return; // the picker's own New (PickerWindow) handles it
    EditRequest request;
    // The presets come from the list's kind, its group mode and the selected node.
    request.presets = NewRecordPresets::from(list.kind(), list.groupMode(), list.selectedNodeNumber());
    RecordEditor *editor = openEditor(list, request);
    if (!editor)
        return;
    if (!loadShown(editor))
        return;
    editor->editorWindow()->show();
}

void editRecord(ListWindow &list)
{
    if (list.role() == ListWindow::Role::Picker)
        return;
    if (list.rowCount() < 1)
        return;
    const qint64 key = list.currentKey();
    if (key <= 0)
        return;
    RecordEditor *editor = nullptr;
    {
        WaitCursor wait;
        EditRequest request;
        request.key = key;
        request.topRow = list.topRow();
        editor = openEditor(list, request);
        if (!editor)
            return;
        if (!loadShown(editor))
            return;
    }
    editor->editorWindow()->show();
}

void deleteRecords(ListWindow &list)
{
    const RecordKind kind = list.kind();
    if (!DeleteRules::canDelete(kind))
        return;
    if (!mayDelete(kind)) {
        Prompter::instance().warn(QStringLiteral("You have no right to delete this record"));
        return;
    }
    if (list.currentRow() < 1)
        return;
    // No is the default answer, so a stray Enter deletes nothing.
    if (Prompter::instance().question(QStringLiteral("Are you sure you want to delete this record?"),
                                      QStringLiteral("Close without save "), Prompter::Buttons::YesNo,
                                      Prompter::Icon::Question, Prompter::Answer::No)
        != Prompter::Answer::Yes)
        return;
    DataGateway *gw = list.gateway();
    if (!gw)
        return;

    const auto [from, to] = selectedRange(list);
    // The keys are all read before any deletion, while the rows still match what the user
    // selected.
    QList<qint64> keys;
    for (int row = from; row <= to; ++row)
        keys << list.gridModel()->keyAt(row - 1);
    const int top = list.topRow();
    int lastDeletedRow = 0;
    {
        WaitCursor wait;
        RecordDeleter deleter(*gw);
        for (int i = 0; i < keys.size(); ++i) {
            const qint64 key = keys[i];
            // A row without a positive key has nothing stored to delete.
            if (key < 1)
                continue;
            if (RecordEditor *open = EditorRegistry::findOpen(kind, key)) {
                // Its editor would save it back; the user finishes there first.
                EditorRegistry::bringToFront(open);
                Prompter::instance().warn(QStringLiteral("You can't delete. The record is open in its editor"));
                continue;
            }
            const RecordDeleter::Outcome out = deleter.deleteRecord(kind, key);
            switch (out.result) {
            case RecordDeleter::Result::Deleted:
                // from + i is the 1-based row of this key: from 3 and i 2 give row 5, and after
                // the requery the cursor returns there if the shorter list still has that row.
                lastDeletedRow = from + i;
                break;
            case RecordDeleter::Result::Blocked:
                Prompter::instance().message(out.message, QString(), Prompter::Buttons::Ok,
                                             Prompter::Icon::Information);
                break;
            case RecordDeleter::Result::Failed:
                Prompter::instance().failure(out.status);
                break;
            case RecordDeleter::Result::Gone:
            case RecordDeleter::Result::NotDeletable:
                break;
            }
        }
        list.requery();
        // The earlier top row is clamped to the new row count, as the list may now be shorter.
        list.setTopRow(qMin(top, list.rowCount()));
        if (lastDeletedRow > 0 && lastDeletedRow <= list.rowCount())
            list.setCurrentRow(lastDeletedRow);
    }
}

RecordEditor *runModal(const EditRequest &request, QWidget *parent)
{
    const RecordKind kind = request.kind;
    if (!EditorRegistry::hasEditor(kind)) {
        reportNoEditor(kind);
        return nullptr;
    }
    RecordEditor *editor = EditorRegistry::create(kind, parent);
    if (!editor)
        return nullptr;
    editor->setRequest(request);
    if (!loadShown(editor))
        return nullptr;
    QDialog *w = editor->editorWindow();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    try {
        // The ReminderPause lives exactly as long as the modal loop.
        ReminderPause pause;
        w->exec();
    } catch (const DataError &e) {
        Prompter::instance().error(QStringLiteral("Error %1: %2").arg(e.number()).arg(e.description()));
        w->close();
    }
    // The editor is returned even after an error during exec, so openModal still reads its result
    // and frees its window.
    return editor;
}

ModalResult openModal(const EditRequest &request, QWidget *parent)
{
    ModalResult result;
    // Only existing records are checked for an open editor; a new-record request always goes on to
    // a modal editor.
    if (request.key > 0) {
        if (RecordEditor *open = EditorRegistry::findOpen(request.kind, request.key)) {
            EditorRegistry::bringToFront(open);
            result.alreadyOpen = true;
            result.edit.key = request.key;
            return result;
        }
    }
    RecordEditor *editor = runModal(request, parent);
    if (!editor)
        return result;
    // The window is deleted when this function returns, after editResult has been read from the
    // editor.
    std::unique_ptr<QWidget> owner(editor->editorWindow());
    result.opened = true;
    result.edit = editor->editResult();
    return result;
}

ModalResult openModal(RecordKind kind, qint64 key, const NewRecordPresets &presets, QWidget *parent)
{
    // Builds the request from key and presets, then takes the same path as the request overload.
    EditRequest request = EditRequest::ofKey(key, presets);
    request.kind = kind;
    return openModal(request, parent);
}

} // namespace RecordCommands

} // namespace tess
