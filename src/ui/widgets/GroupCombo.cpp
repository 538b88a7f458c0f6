/*
 * Fills combo boxes from code lists read through CodeLists and maps the chosen item back to its
 * stored integer code. Each fill function clears the box, reads the items into a local vector,
 * adds whatever was read, then returns the read's status to the caller. chosenGroup and
 * chooseGroup convert between the current index and the int held as each item's data.
 */
#include "GroupCombo.h"

#include "core/app/Prompter.h"
#include "core/editors/CodeLists.h"

#include <QComboBox>

namespace tess {

namespace {

void fill(QComboBox *box, const QVector<CodeItem> &items)
{
    for (const CodeItem &item : items)
        box->addItem(item.text, int(item.value)); // the stored codes are ints; finders look for one
}

} // namespace

DataStatus fillGroupCombo(QComboBox *box, DataGateway &gateway, const QString &table)
{
    box->clear();
    QVector<CodeItem> items;
    // The box is filled from `items` whatever `st` says, so a failed read leaves the box with only
    // what CodeLists put there.
    const DataStatus st = CodeLists::groups(gateway, table, &items);
    fill(box, items);
    return st;
}

void fillGroupComboOrTell(QComboBox *box, DataGateway &gateway, const QString &table)
{
    if (const DataStatus st = fillGroupCombo(box, gateway, table); !st)
        Prompter::instance().failure(st);
}

DataStatus fillLookupCombo(QComboBox *box, DataGateway &gateway, const QString &sql, const QString &textColumn)
{
    box->clear();
    QVector<CodeItem> items;
    const DataStatus st = CodeLists::codesOfQuery(gateway, sql, textColumn, &items);
    fill(box, items);
    return st;
}

DataStatus fillCodeCombo(QComboBox *box, DataGateway &gateway, const QString &table, const QString &textColumn)
{
    box->clear();
    QVector<CodeItem> items;
    const DataStatus st = CodeLists::codes(gateway, table, textColumn, &items);
    fill(box, items);
    return st;
}

int chosenGroup(const QComboBox *box)
{
    // An index of -1 (empty box or nothing chosen) gives 0 instead of a conversion of empty data.
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

void chooseGroup(QComboBox *box, qint64 groupId)
{
    // The id is narrowed to int to match the int data added by fill; an id not in the list gives
    // -1, which clears the selection.
    box->setCurrentIndex(box->findData(int(groupId)));
}

} // namespace tess
