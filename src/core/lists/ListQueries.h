#pragma once

#include "GroupHierarchy.h"

#include "core/data/DataError.h"
#include "core/records/RecordKind.h"

#include <QPair>
#include <QString>
#include <QVector>

namespace tess {

class DataGateway;
class Recordset;

// What the list windows, the picker and the filter dialog read and write
// besides the tree: the node's rows, one row again after an edit, a
// record moved to another group, the search of the picker, the group
// tables and the names the filter shows. A failure comes back as the
// status, never as an exception.
namespace ListQueries {

// The rows of `sql` (the list's select with the node's condition and the
// filter, see WhereBuilder::listQuery).
DataStatus openRows(DataGateway &gateway, const QString &sql, Recordset *out);
// The rows among `keys` that the node's query selects (the list's select,
// the node's where part and the filter, as for openRows): what a list
// re-reads when other programs changed those records.
DataStatus openRowsOfKeys(DataGateway &gateway, const QString &select, const QString &wherePart,
                          const QString &filter, const QVector<qint64> &keys, Recordset *out);
// The row `key` of the list's select (`select` without a where).
DataStatus openRow(DataGateway &gateway, const QString &select, qint64 key, Recordset *out);

// Files record `key` of `table` under `group` in `field` (Categories or
// cType). A record that is gone is left alone.
DataStatus setGroup(DataGateway &gateway, const QString &table, qint64 key, const QString &field, qint64 group);

// The key of the first row the list's `select` finds under `condition`;
// 0 when none.
DataStatus firstKey(DataGateway &gateway, const QString &select, const QString &condition, qint64 *key);
// The category record `key` of `table` is filed under (0: none);
// `found` tells whether the record is there at all.
DataStatus categoryOf(DataGateway &gateway, const QString &table, qint64 key, qint64 *category, bool *found);

// Every row of a group, type or alphabet table.
DataStatus groupRows(DataGateway &gateway, const QString &groupTable, QVector<GroupRow> *out);

// The entries of a filter's list (`query` gives pKey and `textColumn`).
DataStatus listEntries(DataGateway &gateway, const QString &query, const QString &textColumn,
                       QVector<QPair<QString, qint64>> *out);
// What the filter shows for a picked record: a person's first and last
// name, a company's or a project's name; empty when it is gone.
DataStatus recordName(DataGateway &gateway, RecordKind kind, qint64 key, QString *out);

} // namespace ListQueries

} // namespace tess
