#pragma once

#include "Recordset.h"

#include <QVariant>
#include <QVector>

#include <functional>

namespace tess {

// One row of a forward-only read (DataGateway::readRows): the fields as a
// recordset of the same SELECT would describe them, and the row's values
// converted as it would convert them. Only valid during the callback: the
// values are reused for the next row.
class StreamRow
{
public:
    StreamRow(const QVector<FieldInfo> &fields, const QVariant *values) : m_fields(fields), m_values(values) {}

    int count() const { return int(m_fields.size()); }
    const FieldInfo &field(int position) const { return m_fields[position]; }
    const QVector<FieldInfo> &fields() const { return m_fields; }
    const QVariant &value(int position) const { return m_values[position]; }
    const QVariant *values() const { return m_values; }

private:
    const QVector<FieldInfo> &m_fields;
    const QVariant *m_values;
};

// How readRows hands over the values. DatesAsText leaves a date stored as
// text (SQLite's "yyyy-MM-dd HH:mm:ss") as that text, for callers that only
// write it out again: making a wall-clock QDateTime of each is the dearest
// part of a long read. Fields still say Date; other engines and web mode
// give QDateTime values as usual.
enum class RowValues { Converted, DatesAsText };

// Called once per row; false stops the read (which still succeeds).
using RowCallback = std::function<bool(const StreamRow &row)>;

// Called once with the fields before the first row, also when there is
// none; `typed` is false for a column whose type only its values could tell
// (it streams as text). False stops the read before any row.
using ColumnsCallback = std::function<bool(const QVector<FieldInfo> &fields, const QVector<bool> &typed)>;

} // namespace tess
