#pragma once

#include "ChangeEntry.h"

#include "core/data/DataError.h"

#include <QSqlDatabase>

namespace tess {

// Reading the change log (core/schema/ChangeLogSchema.h describes it).
namespace ChangeLogTable {

// Makes the log on a database made before it (ChangeLogSchema::ensure).
DataStatus ensure(QSqlDatabase &db);

// Up to `limit` rows after `afterSeq`, oldest first; empty (with `status`
// set) on a failure.
ChangeEntries readAfter(QSqlDatabase &db, qint64 afterSeq, int limit = 500, DataStatus *status = nullptr);

// The oldest row's Seq; 0 when the log is empty (or cannot be read).
qint64 firstSeq(QSqlDatabase &db, DataStatus *status = nullptr);

// The newest row's Seq; 0 when the log is empty (or cannot be read: see
// `status`).
qint64 lastSeq(QSqlDatabase &db, DataStatus *status = nullptr);

} // namespace ChangeLogTable

} // namespace tess
