#pragma once

#include "core/live/ChangeEntry.h"

#include <QSqlDatabase>

#include <optional>

namespace tess {

// The change log as the web server reads it.
// TODO(live): stands in for ChangeLogTable::readAfter / lastSeq of core;
// replace the bodies with calls to it when that lands.
namespace ChangeLogReads {

// The rows after `afterSeq`, in order, at most `limit`; nothing when the
// read failed.
std::optional<ChangeEntries> readAfter(QSqlDatabase db, qint64 afterSeq, int limit);
// The newest sequence number (0 for an empty log); nothing when the read failed.
std::optional<qint64> lastSeq(QSqlDatabase db);

} // namespace ChangeLogReads

} // namespace tess
