#include "RegisterRecordCommands.h"

#include "DeleteButtonPolicy.h"
#include "EditorRegistry.h"
#include "RecordCommands.h"

#include "lists/ListWindowHooks.h"
#include "lists/filters/FilterBuilder.h"
#include "lists/filters/FilterDialog.h"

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
}

} // namespace tess
