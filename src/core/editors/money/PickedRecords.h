#pragma once

#include "core/data/DataError.h"

#include <QVariant>
#include <QVector>

namespace tess {

class DataGateway;

// What an editor puts into a grid row or box once a picker chose a
// record: the columns named below of the record with that key. `found` is
// false for a key no row has (removed meanwhile) and after a failed read
// (`status`).
struct PickedRow {
    DataStatus status;
    bool found = false;
    QVector<QVariant> values;
    QVariant at(int column) const { return values.value(column); }
};

namespace PickedRecords {
// AccountName, CurrencyName.
PickedRow account(DataGateway &gateway, qint64 key);
// TaskName as view ProjTaskName gives it.
PickedRow taskName(DataGateway &gateway, qint64 key);
// ProjectName, TskName of view TaskList.
PickedRow taskInProject(DataGateway &gateway, qint64 key);
// StartDate, DeliveryDate of the task.
PickedRow taskDates(DataGateway &gateway, qint64 key);
// DocumentName, DateCreate.
PickedRow document(DataGateway &gateway, qint64 key);
// MaterialName, MUnit, Cost, SalesPrice.
PickedRow material(DataGateway &gateway, qint64 key);
// FirstName, LastName.
PickedRow personName(DataGateway &gateway, qint64 key);
// CompanyName, FullName.
PickedRow company(DataGateway &gateway, qint64 key);
// SumofAmount of view MonAccountOnHand: the money on the account.
PickedRow accountOnHand(DataGateway &gateway, qint64 key);
// The code tables of the editors' lists, every column: Statusn, Priority.
PickedRow codes(DataGateway &gateway, const QString &table, const QString &textColumn,
                QVector<QPair<QString, int>> *entries);
} // namespace PickedRecords

} // namespace tess
