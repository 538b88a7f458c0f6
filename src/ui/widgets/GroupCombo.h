#pragma once

#include "core/data/DataError.h"

#include <QString>

class QComboBox;

namespace tess {

class DataGateway;

// Fills a "Category" or "Type" list from a group table ("MaterialGroup"):
// groups in tree order, GroupName shown, GroupID as the item's value.
DataStatus fillGroupCombo(QComboBox *box, DataGateway &gateway, const QString &table);
// The same for an editor's load: a failure is told to the user (the list
// stays empty).
void fillGroupComboOrTell(QComboBox *box, DataGateway &gateway, const QString &table);
// The chosen item's GroupID, 0 when none is chosen.
int chosenGroup(const QComboBox *box);
// Fills a code list ("Statusn", "Priority"...) from `sql`: the `textColumn`
// shown, PKey as the item's value, in the order read.
DataStatus fillLookupCombo(QComboBox *box, DataGateway &gateway, const QString &sql, const QString &textColumn);
// The same from a code table ("Statusn", "Priority", "StatusRepl").
DataStatus fillCodeCombo(QComboBox *box, DataGateway &gateway, const QString &table, const QString &textColumn);
void chooseGroup(QComboBox *box, qint64 groupId);

} // namespace tess
