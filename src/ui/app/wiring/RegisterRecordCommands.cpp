/*
 * Fills the list windows' hooks, the picker and editor slots and the editor registry with lambdas
 * at start-up. The list windows' new, edit and delete commands go to RecordCommands, and their
 * filters go to FilterBuilder and FilterDialog. Every picker slot runs PickerWindow::pick with a
 * section name. The picker's modal editor and the task editor's document editor both go through
 * RecordCommands::openModal. The editors for Task, User, Material, Account, Document, Person,
 * Company and Project are registered as factories. The document editor's mail hook is mapped onto
 * MassMailDialog.
 */
#include "RegisterRecordCommands.h"

#include "ui/editors/DeleteButtonPolicy.h"
#include "ui/editors/EditorRegistry.h"
#include "ui/editors/RecordCommands.h"

#include "ui/lists/ListWindowHooks.h"
#include "core/lists/filters/FilterBuilder.h"
#include "ui/lists/filters/FilterDialog.h"
#include "ui/lists/picker/PickerWindow.h"
#include "ui/app/users/UserEdit.h"
#include "core/app/Prompter.h"
#include "ui/editors/task/TaskEditor.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/editors/account/AccountEditor.h"
#include "ui/editors/material/MaterialEditor.h"
#include "ui/editors/document/DocumentEditor.h"
#include "ui/editors/document/DocumentEditorHooks.h"
#include "ui/mail/MassMailDialog.h"
#include "ui/editors/company/CompanyEditor.h"
#include "ui/editors/person/PersonEditor.h"
#include "ui/editors/project/ProjectEditor.h"
#include "ui/widgets/PersonPicker.h"


namespace tess {

void registerRecordCommands()
{
    auto &hooks = ListWindowHooks::instance();
    // The filter hooks pass the kind name straight through.
    hooks.activeFilter = [](const QString &kind) { return FilterBuilder::activeFragment(kind); };
    hooks.editFilter = [](const QString &kind, QWidget *parent) { return FilterDialog::edit(kind, parent); };
    hooks.newRecord = &RecordCommands::newRecord;
    hooks.editRecord = &RecordCommands::editRecord;
    hooks.deleteRecords = &RecordCommands::deleteRecords;
    // The delete button policy is installed next to the delete command it goes with.
    DeleteButtonPolicy::install();

    FilterDialog::recordPicker() = [](RecordKind kind, qint64 key, QWidget *anchor) {
        // The section name is the kind's name followed by "ListM".
        return PickerWindow::pick(kind, key, anchor, recordKindName(kind) + QStringLiteral("ListM"));
    };
    // This is the picker that UserEdit::choosePerson calls.
    personPicker() = [](qint64 key, QWidget *anchor) {
        return PickerWindow::pick(RecordKind::Person, key, anchor, QStringLiteral("PersonListM"));
    };
    PickerWindow::modalEditor() = [](const EditRequest &request, QWidget *parent) {
        // The task editor moves the tasks linked after a task on every path.
        return RecordCommands::openModal(request, parent).edit;
    };
    TaskEditor::recordPicker() = [](RecordKind kind, qint64 key, QWidget *anchor, const QString &section) {
        const qint64 chosen = PickerWindow::pick(kind, key, anchor, section);
        // Choosing the same record again returns 0; for example, key 12 picked again gives 0, so
        // the caller sees no change.
        return chosen != key ? chosen : qint64(0);
    };
    TaskEditor::documentEditor() = [](qint64 document, qint64 task, qint64 project, QWidget *parent) {
        // The new document is preset with the task and the project it is opened from.
        NewRecordPresets presets;
        presets.task = task;
        presets.project = project;
        EditRequest request = EditRequest::ofKey(document, presets);
        request.kind = RecordKind::Document;
        const EditResult r = RecordCommands::openModal(request, parent).edit;
        // The pair gives the saved flag and the document's key.
        return std::make_pair(r.saved, r.key);
    };
    // Each factory builds a fresh editor under the given parent on every call.
    EditorRegistry::registerEditor(RecordKind::Task, [](QWidget *parent) { return new TaskEditor(parent); });
    EditorRegistry::registerEditor(RecordKind::User, [](QWidget *parent) { return new UserEdit(parent); });
    EditorRegistry::registerEditor(RecordKind::Material, [](QWidget *parent) { return new MaterialEditor(parent); });
    EditorRegistry::registerEditor(RecordKind::Account, [](QWidget *parent) { return new AccountEditor(parent); });
    DocumentEditorHooks::instance().sendEmail = [](const MailRequest &request, QWidget *parent) {
        MassMailDialog::Request mail;
        // The document, person and company keys are narrowed from qint64 to int for the mail
        // dialog.
        mail.documentKey = int(request.documentKey);
        mail.subject = request.subject;
        mail.body = request.body;
        mail.attachments = request.attachments;
        mail.personTo = int(request.personTo);
        mail.companyTo = int(request.companyTo);
        const MassMailDialog::Result sent = MassMailDialog::run(mail, parent);
        // The result gives the dialog's ok flag and its history.
        return MailResult{sent.ok, sent.history};
    };
    EditorRegistry::registerEditor(RecordKind::Document, [](QWidget *parent) { return new DocumentEditor(parent); });
    EditorRegistry::registerEditor(RecordKind::Person, [](QWidget *parent) { return new PersonEditor(parent); });
    EditorRegistry::registerEditor(RecordKind::Company, [](QWidget *parent) { return new CompanyEditor(parent); });
    EditorRegistry::registerEditor(RecordKind::Project, [](QWidget *parent) { return new ProjectEditor(parent); });
}

} // namespace tess
