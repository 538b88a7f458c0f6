#pragma once

#include <QString>

class QWidget;

namespace tess {

class ListWindow;
class RecordEditor;

// New, Edit and Delete of the list windows (and the picker's New and Edit,
// which open the editor modally).
namespace RecordCommands {

void newRecord(ListWindow &list);
void editRecord(ListWindow &list);
void deleteRecords(ListWindow &list);

// Whether the current user may delete records of the kind from its list:
// administrators always, others with the kind's Edit right; users are
// never deleted from their list.
bool mayDelete(const QString &kind);

// Opens an editor modally (picker, other editors). nullptr when the kind
// has no editor (reported to the user). The editor is deleted by the
// caller (a unique_ptr over editorWindow()).
RecordEditor *runModal(const QString &kind, qint64 key, qint64 category, qint64 type, QWidget *parent);

} // namespace RecordCommands

} // namespace tess
