#pragma once

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <QByteArray>

#include <vector>

namespace tess {

// The body of a putdata request that carries several rowsets, applied by
// the server in one transaction (all or none):
//
//   <tp:batch xmlns:tp="urn:tessarine:putdata" rowsets="N">
//     <xml ...>one rowset document (RowsetXml), in no namespace</xml>
//     ...
//   </tp:batch>
//
// A body whose root is a rowset's own <xml> element is one rowset, as
// clients have always posted it.
namespace PutDataBatch {

// Pending rows only, in the order given.
QByteArray write(const std::vector<const Recordset *> &sets);

// True when the body's root element is a batch (whatever follows).
bool isBatch(const QByteArray &body);

// The rowsets of a body, either form; at most `maxRowsets`. On malformed
// input a failure, `sets` empty.
DataStatus read(const QByteArray &body, std::vector<Recordset> *sets, int maxRowsets = 1000);

QString namespaceUri();

} // namespace PutDataBatch
} // namespace tess
