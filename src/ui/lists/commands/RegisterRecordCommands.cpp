#include "RegisterRecordCommands.h"

#include "DeleteButtonPolicy.h"
#include "EditorRegistry.h"
#include "RecordCommands.h"

#include "lists/ListWindowHooks.h"
#include "lists/filters/FilterBuilder.h"
#include "lists/filters/FilterDialog.h"
#include "lists/picker/PickerWindow.h"
#include "app/users/UserEdit.h"
#include "editors/company/CompanyEditor.h"
#include "editors/person/PersonEditor.h"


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
        return PickerWindow::pick(kind, key, anchor, kind + QStringLiteral("ListM"));
    };
    UserEdit::personPicker() = [](qint64 key, QWidget *anchor) {
        return PickerWindow::pick(QStringLiteral("Person"), key, anchor, QStringLiteral("PersonListM"));
    };
    PickerWindow::modalEditor() = [](const QString &kind, qint64 key, qint64 category, qint64 type, QWidget *parent) {
        const RecordCommands::ModalResult r =
            RecordCommands::openModal(kind, key, NewRecordPresets::groups(category, type), parent);
        return PickerWindow::EditorResult{r.ok, r.key, r.presets.category, r.presets.type};
    };
    EditorRegistry::registerEditor(QStringLiteral("User"), QStringLiteral("UserEdit"),
                                   [](QWidget *parent) { return new UserEdit(parent); });
    EditorRegistry::registerEditor(QStringLiteral("Person"), QStringLiteral("PersonEdit"),
                                   [](QWidget *parent) { return new PersonEditor(parent); });
    EditorRegistry::registerEditor(QStringLiteral("Company"), QStringLiteral("CompanyEdit"),
                                   [](QWidget *parent) { return new CompanyEditor(parent); });
}

} // namespace tess
