/*
 * Wires the list, filter, picker, task-editor and document-editor layers together by filling their
 * static hook slots with lambdas and by registering one editor factory per record kind.
 * ListWindowHooks gets the filter and record commands. FilterDialog, the person picker and
 * TaskEditor get pickers that open PickerWindow. PickerWindow and TaskEditor get modal editors
 * that go through RecordCommands::openModal. Until this runs, FilterDialog::pick and
 * PickerWindow's New and Edit do nothing, because their slots are still empty.
 */
#include "RegisterRecordCommands.h"

#include "DeleteButtonPolicy.h"
#include "EditorRegistry.h"
#include "RecordCommands.h"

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
    hooks.activeFilter = [](const QString &kind) { return FilterBuilder::activeFragment(kind); };
    hooks.editFilter = [](const QString &kind, QWidget *parent) { return FilterDialog::edit(kind, parent); };
    hooks.newRecord = &RecordCommands::newRecord;
    hooks.editRecord = &RecordCommands::editRecord;
    hooks.deleteRecords = &RecordCommands::deleteRecords;
    DeleteButtonPolicy::install();

    FilterDialog::recordPicker() = [](const QString &kind, qint64 key, QWidget *anchor) {
        // The fourth argument names the settings section whose MWidth and MHeight size the picker,
        // so a "Task" picker is sized from "TaskListM".
        return PickerWindow::pick(kind, key, anchor, kind + QStringLiteral("ListM"));
    };
    personPicker() = [](qint64 key, QWidget *anchor) {
        return PickerWindow::pick(QStringLiteral("Person"), key, anchor, QStringLiteral("PersonListM"));
    };
    // Turns the picker's category and type into new-record group presets, and copies the editor's
    // saved flag, key and resulting groups back into the picker's result shape.
    PickerWindow::modalEditor() = [](const QString &kind, qint64 key, qint64 category, qint64 type, QWidget *parent) {
        // The task editor moves the tasks linked after a task on every path.
        const RecordCommands::ModalResult r =
            RecordCommands::openModal(kind, key, NewRecordPresets::groups(category, type), parent);
        return PickerWindow::EditorResult{r.ok, r.key, r.presets.category, r.presets.type};
    };
    TaskEditor::recordPicker() = [](const QString &kind, qint64 key, QWidget *anchor, const QString &section) {
        const qint64 chosen = PickerWindow::pick(kind, key, anchor, section);
        // The picker hands back the key it was given when nothing new was chosen, and mapping that
        // to 0 lets the task editor treat it as "no change". For example, current 42 with a
        // cancelled picker returns 42, so the editor receives 0.
        return chosen != key ? chosen : qint64(0);
    };
    TaskEditor::documentEditor() = [](qint64 document, qint64 task, qint64 project, QWidget *parent) {
        // The presets carry the task and project, so a new document opened from a task starts
        // linked to both.
        NewRecordPresets presets;
        presets.task = task;
        presets.project = project;
        const RecordCommands::ModalResult r = RecordCommands::openModal(QStringLiteral("Document"), document, presets, parent);
        return std::make_pair(r.ok, r.key);
    };
    // Each registration ties a kind name and a form name to a factory that creates that editor
    // under the given parent.
    EditorRegistry::registerEditor(QStringLiteral("Task"), QStringLiteral("TaskEdit"),
                                   [](QWidget *parent) { return new TaskEditor(parent); });
    EditorRegistry::registerEditor(QStringLiteral("User"), QStringLiteral("UserEdit"),
                                   [](QWidget *parent) { return new UserEdit(parent); });
    EditorRegistry::registerEditor(QStringLiteral("Material"), QStringLiteral("MaterialEdit"),
                                   [](QWidget *parent) { return new MaterialEditor(parent); });
    EditorRegistry::registerEditor(QStringLiteral("Account"), QStringLiteral("AccountEdit"),
                                   [](QWidget *parent) { return new AccountEditor(parent); });
    // Copies the document editor's mail request into the mass-mail dialog's request, narrowing the
    // 64-bit keys to int, and returns the dialog's ok flag and history.
    DocumentEditorHooks::instance().sendEmail = [](const MailRequest &request, QWidget *parent) {
        MassMailDialog::Request mail;
        mail.documentKey = int(request.documentKey);
        mail.subject = request.subject;
        mail.body = request.body;
        mail.attachments = request.attachments;
        mail.personTo = int(request.personTo);
        mail.companyTo = int(request.companyTo);
        const MassMailDialog::Result sent = MassMailDialog::run(mail, parent);
        return MailResult{sent.ok, sent.history};
    };
    EditorRegistry::registerEditor(QStringLiteral("Document"), QStringLiteral("DocumentEdit"),
                                   [](QWidget *parent) { return new DocumentEditor(parent); });
    EditorRegistry::registerEditor(QStringLiteral("Person"), QStringLiteral("PersonEdit"),
                                   [](QWidget *parent) { return new PersonEditor(parent); });
    EditorRegistry::registerEditor(QStringLiteral("Company"), QStringLiteral("CompanyEdit"),
                                   [](QWidget *parent) { return new CompanyEditor(parent); });
    EditorRegistry::registerEditor(QStringLiteral("Project"), QStringLiteral("ProjectEdit"),
                                   [](QWidget *parent) { return new ProjectEditor(parent); });
}

} // namespace tess
