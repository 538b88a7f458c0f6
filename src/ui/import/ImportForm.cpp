/*
 * Helpers the import windows use to build labelled form rows, fill code-list combo boxes, check
 * rights and show results. Every box filled through fill starts with an empty entry whose data is
 * 0, so chosenKey and chooseKey treat key 0 as "nothing chosen" and fall back to that entry when a
 * key is missing. A failure while reading a code list is reported through the prompter, and the
 * box is still filled.
 */
#include "ImportForm.h"

#include "core/app/Prompter.h"
#include "core/import/ImportRights.h"
#include "core/import/ImportSummary.h"
#include "ui/lists/ListWindowHooks.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tess::ImportForm {

bool mayAdd(const QVector<RecordKind> &kinds, const QString &title)
{
    const auto &env = ListEnvironment::instance();
    // Without a current-user hook a default CurrentUser is checked, and without a rights hook
    // Rights::none(). An empty refusal text means every kind may be added.
    const QString refused = ImportRights::refusal(env.currentUser ? env.currentUser() : CurrentUser{},
                                                  env.rights ? env.rights() : Rights::none(), kinds);
    if (refused.isEmpty())
        return true;
    Prompter::instance().warn(refused, title);
    return false;
}

QComboBox *choiceRow(QFormLayout *form, const QString &label, const QString &objectName)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    auto *caption = new QLabel(label);
    caption->setBuddy(box);
    // The accessible name is the label without its mnemonic ampersands or colons, for example
    // "&Category:" becomes "Category".
    box->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());
    form->addRow(caption, box);
    return box;
}

QLineEdit *pathRow(QFormLayout *form, const QString &label, const QString &objectName, QToolButton **browse)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    auto *button = new QToolButton;
    // The button's name replaces the first three characters of the edit's name with "cmd", for
    // example "txtFolder" gives "cmdFolder".
    button->setObjectName(QStringLiteral("cmd") + objectName.mid(3));
    button->setText(QStringLiteral("..."));
    const QString name = QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    button->setAccessibleName(QStringLiteral("Choose ") + name);
    edit->setAccessibleName(name);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    auto *caption = new QLabel(label);
    caption->setBuddy(edit);
    form->addRow(caption, row);
    *browse = button;
    return edit;
}

void fill(QComboBox *box, const QVector<CodeItem> &choices)
{
    box->clear();
    // This entry with key 0 stands for "none" and is always at index 0.
    box->addItem(QString(), 0);
    for (const CodeItem &c : choices)
        box->addItem(c.text, int(c.value));
}

void fillGroups(QComboBox *box, DataGateway &gateway, const QString &table)
{
    QVector<CodeItem> choices;
    const DataStatus st = CodeLists::groups(gateway, table, &choices);
    // On failure the box is still filled with whatever choices came back, so it holds at least the
    // empty entry.
    if (!st)
        Prompter::instance().failure(st);
    fill(box, choices);
}

void fillLookup(QComboBox *box, DataGateway &gateway, const QString &table, const QString &textColumn)
{
    QVector<CodeItem> choices;
    const DataStatus st = CodeLists::codesByKey(gateway, table, textColumn, &choices);
    if (!st)
        Prompter::instance().failure(st);
    fill(box, choices);
}

// An index below 0 means the box is empty, which also gives key 0.
int chosenKey(const QComboBox *box) { return box->currentIndex() < 0 ? 0 : box->currentData().toInt(); }

void chooseKey(QComboBox *box, int key)
{
    const int i = box->findData(key);
    // A key that is not found selects index 0, which is the empty entry in boxes filled through
    // fill.
    box->setCurrentIndex(i < 0 ? 0 : i);
}

void showSummary(const ImportSummary &summary, const QString &title)
{
    // The summary counts as a success exactly when its failure text is empty.
    Prompter::instance().importSummary(summary.headline(), summary.details(), summary.failure.isEmpty(), title);
}

} // namespace tess::ImportForm
