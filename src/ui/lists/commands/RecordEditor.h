#pragma once

#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/editors/DeclinedRecord.h"
#include "ui/lists/ListWindow.h"
#include "core/lists/commands/NewRecordPresets.h"

#include <QDialog>
#include <QString>

namespace tess {

// What every record editor offers the list window and the picker: the
// caller sets the pb members, calls loadRecord() and shows the window (not
// modally from a list, modally from a picker or another editor); after a
// save the editor sets pbOk and pbTekKey and calls notifyAfterEdit().
// An editor opens another one with RecordCommands::openModal() and the
// presets of the new record (a sub-project's parent, a document's sender),
// which brings an editor already open on that record forward instead.
class RecordEditor
{
public:
    virtual ~RecordEditor() = default;

    qint64 pbTekKey = 0;     // record to edit; 0 for a new one (its key after a save)
    QString pbLastKey;       // tree node selected when the editor opened
    int pbTopRow = 0;        // list grid's top row when Edit was pressed
    qint64 pbCategory = 0;   // presets of a new record
    qint64 pbType = 0;
    qint64 pbCompany = 0;
    qint64 pbVendor = 0;
    qint64 pbProject = 0;
    qint64 pbParentProject = 0; // presets an editor passes to the one it opens
    qint64 pbClient = 0;
    qint64 pbTask = 0;
    qint64 pbCompanyFrom = 0;
    qint64 pbPersonFrom = 0;
    bool pbOk = false;       // the record was saved

    void applyPresets(const NewRecordPresets &p)
    {
        pbCategory = p.category;
        pbType = p.type;
        pbCompany = p.company;
        pbVendor = p.vendor;
        pbProject = p.project;
        pbParentProject = p.parentProject;
        pbClient = p.client;
        pbTask = p.task;
        pbCompanyFrom = p.companyFrom;
        pbPersonFrom = p.personFrom;
    }
    NewRecordPresets presets() const
    {
        NewRecordPresets p;
        p.category = pbCategory;
        p.type = pbType;
        p.company = pbCompany;
        p.vendor = pbVendor;
        p.project = pbProject;
        p.parentProject = pbParentProject;
        p.client = pbClient;
        p.task = pbTask;
        p.companyFrom = pbCompanyFrom;
        p.personFrom = pbPersonFrom;
        return p;
    }

    virtual QDialog *editorWindow() = 0;
    // Reads the record (or starts a new one) from the pb members.
    virtual void loadRecord() = 0;
};

// After a save: the open list window of the kind goes back to the node of
// `lastKey` and shows the saved record. An editor whose list window has
// been closed skips this.
inline void notifyAfterEdit(const QString &kind, const QString &lastKey, qint64 key, int topRow)
{
    if (auto *list = qobject_cast<ListWindow *>(findOpenWindow(QStringLiteral("PersonListF"), kind)))
        list->AfterEdit(lastKey, key, topRow);
}

// A new record stored before its OK (a tab needed its key) whose editor
// closed without saving: removed again, or kept with the reason told; the
// open list of `kind` then shows what is stored. Sets pbOk (the record
// stays) and pbTekKey (0 once removed).
inline void dropStoredEarly(RecordEditor &editor, DataGateway &gateway, const QString &kind, const QString &table)
{
    const DeclinedRecord::Outcome out = DeclinedRecord::remove(gateway, table, editor.pbTekKey);
    if (!out.status)
        Prompter::instance().error(out.status.text());
    else if (!out.keptBecause.isEmpty())
        Prompter::instance().warn(out.keptBecause);
    if (out.removed)
        editor.pbTekKey = 0;
    editor.pbOk = !out.removed;
    notifyAfterEdit(kind, editor.pbLastKey, editor.pbTekKey, editor.pbTopRow);
}

} // namespace tess
