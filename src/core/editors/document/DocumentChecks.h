#pragma once

#include <QString>

#include <functional>

namespace tess {

class DataGateway;
struct DataStatus;

// Checks of a document's name and parent before it is saved.
namespace DocumentChecks {

// The query that finds another document with this name (trimmed, quotes
// doubled): any document for a new one (ownKey 0), any but itself on a
// rename.
QString sameNameQuery(const QString &name, qint64 ownKey);
// Whether `name` is checked against the other documents' names: for a new
// document and on a rename. A stored document keeps a name it already
// shares (imported e-mails often share a subject), or it could never be
// saved again. `storedName` is the name it was loaded with.
bool checksName(const QString &name, qint64 ownKey, const QString &storedName);

// Whether making `parent` the parent document of `document` would close a
// circle: the parent is the document itself or one of its descendants
// (the document is among the parent's ancestors). `parentOf` gives a
// document's parent key (0 for none). A circle already stored ends the
// walk.
bool closesCircle(qint64 document, qint64 parent, const std::function<qint64(qint64)> &parentOf);
// The same, reading the parents from table Document. A failed read is
// reported in `status` and counts as no circle.
bool closesCircle(DataGateway &gateway, qint64 document, qint64 parent, DataStatus *status);

} // namespace DocumentChecks

} // namespace tess
