#pragma once

#include "core/data/DataError.h"

#include <QString>
#include <QVector>

namespace tess {

class DataGateway;

// One entry of a choice list: the value stored and the text shown.
struct CodeItem {
    qint64 value = 0;
    QString text;
    bool operator==(const CodeItem &o) const = default;
};

// The choice lists the editors offer, read from their tables.
namespace CodeLists {

// A group table ("DocumentGroup", "UsersType"...): groups in tree order,
// GroupName shown, GroupID as the value.
DataStatus groups(DataGateway &gateway, const QString &table, QVector<CodeItem> *out);
// A code table ("Statusn", "Priority", "StatusRepl"): `textColumn` shown,
// PKey as the value, in the order read.
DataStatus codes(DataGateway &gateway, const QString &table, const QString &textColumn, QVector<CodeItem> *out);
// A code table by key ("select PKey, textColumn ... order by PKey"), for
// lists that must not depend on the order rows are read in.
DataStatus codesByKey(DataGateway &gateway, const QString &table, const QString &textColumn, QVector<CodeItem> *out);
// The same from a whole query, for callers that still name one.
DataStatus codesOfQuery(DataGateway &gateway, const QString &query, const QString &textColumn, QVector<CodeItem> *out);

} // namespace CodeLists

} // namespace tess
