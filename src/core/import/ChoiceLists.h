#pragma once

#include "core/data/DataError.h"

#include <QPair>
#include <QString>
#include <QVector>

namespace tess {

class DataGateway;

// The entries of the group, type and lookup lists of the import windows:
// key and text, groups in tree order with their sub-groups indented.
using Choice = QPair<int, QString>;

namespace ChoiceLists {
DataStatus groups(DataGateway &gateway, const QString &table, QVector<Choice> *out);
// A lookup table (Statusn, Priority) by key: PKey and its text column.
DataStatus lookup(DataGateway &gateway, const QString &table, const QString &textColumn, QVector<Choice> *out);
} // namespace ChoiceLists

} // namespace tess
