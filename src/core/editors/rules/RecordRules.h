#pragma once

#include "core/data/DataError.h"
#include "core/records/RecordKind.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace tess {

class DataGateway;

// The rules a row of a kind must meet however it is written: the editors'
// stores refuse an edit that breaks them, and the web database server
// refuses a client's write that does, so no client can store what the
// program would not.
namespace RecordRules {

// A column of the row as it would be stored (null when it has none).
using ValueOf = std::function<QVariant(const QString &column)>;

// Whether any rule looks at rows of `kind` (tasks, projects, companies).
bool covers(RecordKind kind);
// The columns the rules of `kind` read: a changed row that leaves them
// alone needs no check.
QStringList columns(RecordKind kind);

// Why the row `key` (0: a new one) of `kind` with the values `value` gives
// cannot be stored; empty when it can. A rule that cannot be checked
// (the database failed) sets `status` and refuses nothing itself: the
// caller must not store on a failed status.
QString refusal(DataGateway &gateway, RecordKind kind, qint64 key, const ValueOf &value, DataStatus *status);

// A task that would finish before it starts; both dates needed.
QString dateOrderRefusal(const QDateTime &start, const QDateTime &finish);
// A task's Duration that is no whole number of days from 0 on (the column
// holds whole numbers: a fraction would be cut without a word).
QString durationRefusal(double days);

} // namespace RecordRules

} // namespace tess
