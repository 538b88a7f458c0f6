#pragma once

#include "core/data/DataError.h"
#include "core/live/ChangeEntry.h"

#include <QByteArray>

namespace tess {

// The change log's rows as the web database's `changes` page sends them:
// a rowset like every other page's (columns Seq, TableName, RecordKey,
// ChangeKind, UserName, Origin, ChangedAt).
namespace ChangeRowset {

QByteArray write(const ChangeEntries &entries);
DataStatus read(const QByteArray &xml, ChangeEntries *entries);

} // namespace ChangeRowset

} // namespace tess
