#pragma once

#include "core/data/DataError.h"
#include "core/editors/EditRequest.h"

#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QPushButton;

namespace tess {

class DataGateway;
class LiveChangeBar;
class StoredRow;
struct RecordFate;

// What every record editor offers the list window and the picker, and the
// close and save routine they all share. The caller passes an EditRequest,
// calls loadRecord() and shows the window (not modally from a list,
// modally from a picker or another editor); the editor's editResult() tells
// what it stored.
//
// The editor marks its own edits dirty (markDirty) and clean (setClean);
// OK, when the editor hands it over, follows that state and is never
// enabled without the right to edit. Closing with unsaved edits asks
// "Save or don't save?". saveInUnit() runs a save in one unit of work,
// reports a failure once, and on success takes the key, tells the open
// list of the kind and leaves the editor clean.
class RecordEditor
{
public:
    explicit RecordEditor(RecordKind kind) { m_request.kind = kind; }
    virtual ~RecordEditor() = default;

    virtual QDialog *editorWindow() = 0;
    // Reads the record of request() (or starts a new one with its presets).
    virtual void loadRecord() = 0;

    // Before loadRecord(); the kind stays the editor's own.
    void setRequest(const EditRequest &request);
    const EditRequest &request() const { return m_request; }
    EditResult editResult() const;
    RecordKind kind() const { return m_request.kind; }
    // The record being edited: 0 while new, its key once saved.
    qint64 recordKey() const { return m_request.key; }

    // Editors that still keep their own edit state override this.
    virtual bool isDirty() const { return m_dirty; }

    // Whether the editor can read its record again as stored (what the
    // bar's Reload offers when another program changed it). Editors whose
    // loadRecord() reads a shown record afresh say so.
    virtual bool canReload() const { return false; }
    // Reads the record again as stored; the unsaved edits go.
    virtual void reloadRecord() { loadRecord(); }
    // The bar that tells of other programs' writes to the record (nullptr
    // until the editor watches for them).
    LiveChangeBar *liveChangeBar() const;

    // The row the editor's store read; nullptr where the editor cannot keep
    // its values over another program's change nor save them anew.
    virtual StoredRow *storedRow() { return nullptr; }
    // Keep mine: the next OK writes the values on screen over the record as
    // it is stored now (what others changed stays in its history). False
    // when the record is gone or cannot be read; OK then tells.
    bool keepMine();

protected:
    // OK is enabled while there are unsaved edits and the user may edit.
    // The editor then watches for other programs' writes to its record.
    void setOkButton(QPushButton *ok);
    // Shows the bar when another program changes or deletes the record
    // (editors without an OK button handed over call it themselves).
    void watchOtherWrites();
    void setEditAllowed(bool allowed);
    bool editAllowed() const { return m_editAllowed; }
    void markDirty();
    void setClean();

    // The group and type the record was saved with (a picker shows them).
    void setSavedGroups(qint64 category, qint64 type);

    // One save: `work` stores the record and its rows on the gateway and
    // sets the key it stored under; all of it in one unit of work. A
    // failure the gateway has not shown yet is reported (Reload runs
    // `reload`), the edits stay and false comes back. A record another
    // program deleted meanwhile may be saved as a new one: `work` then runs
    // again. On success afterSave() follows.
    using SaveWork = std::function<DataStatus(DataGateway &gateway, qint64 *key)>;
    bool saveInUnit(DataGateway &gateway, const SaveWork &work, const std::function<void()> &reload = {});
    // A save that failed (its store's own unit of work, or saveInUnit's):
    // told to the user once, unless told already, and `reload` run when
    // they choose to read the record again. A record another program
    // changed offers Reload, and on No the bar with Keep mine; one it
    // deleted is never reloaded (that would start an empty new record): the
    // user is told who deleted it and may close the window. Always false,
    // for the caller's return.
    bool saveFailed(const DataStatus &status, const std::function<void()> &reload);
    // After a save made some other way: the key taken, the record saved,
    // the list told, the editor clean.
    void afterSave(qint64 key);
    // The open list of the kind goes back to the editor's tree node and
    // shows the record.
    void notifyList() const;

    // Cancel and the frame's close box: with unsaved edits asks whether to
    // save (`save` on Yes); closes unless the user goes back to the edits
    // or the save was refused. The result tells whether it saved.
    void closeAsking(const std::function<bool()> &save);

    // A new record stored before OK (a tab needed its key) whose editor
    // closed without saving: removed from `table` again, or kept with the
    // reason told; the list then shows what is stored.
    void dropStoredEarly(DataGateway &gateway, const QString &table);

    EditRequest m_request;
    bool m_saved = false; // the record counts as saved when the editor closes

private:
    enum class AfterFailure { KeepEditing, SaveAsNew, Closed };
    AfterFailure tellFailure(const DataStatus &status, const std::function<void()> &reload, bool canRetry);
    AfterFailure tellDeleted(const RecordFate &fate, bool canRetry);
    void closeUnsaved();
    void updateOk();

    QPointer<QPushButton> m_ok;
    QPointer<LiveChangeBar> m_liveBar;
    bool m_dirty = false;
    bool m_editAllowed = true;
};

} // namespace tess
