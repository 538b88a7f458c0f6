#pragma once

#include "core/records/RecordKind.h"

#include "core/editors/CodeLists.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QToolButton;
class QWidget;

namespace tess {

class DataGateway;
struct ImportSummary;

// Small builders the import windows share: named, labelled inputs.
namespace ImportForm {

// A combo box on a form row, labelled (its buddy) and named.
QComboBox *choiceRow(QFormLayout *form, const QString &label, const QString &objectName);
// A text box with a "..." button on a form row.
QLineEdit *pathRow(QFormLayout *form, const QString &label, const QString &objectName, QToolButton **browse);
// Fills the box with an empty entry (key 0) and the choices; reports a
// failure through the prompter.
void fill(QComboBox *box, const QVector<CodeItem> &choices);
void fillGroups(QComboBox *box, DataGateway &gateway, const QString &table);
void fillLookup(QComboBox *box, DataGateway &gateway, const QString &table, const QString &textColumn);
// The chosen entry's key, 0 when none.
int chosenKey(const QComboBox *box);
// Selects the entry of this key (none when missing).
void chooseKey(QComboBox *box, int key);
// Whether the logged-in user may add every kind of record in `kinds`;
// when not, says so in a message titled `title`.
bool mayAdd(const QVector<RecordKind> &kinds, const QString &title);
// What a run did: its headline, with the skipped items in the box's
// scrollable details; a warning when a failure ended it.
void showSummary(const ImportSummary &summary, const QString &title);

} // namespace ImportForm

} // namespace tess
