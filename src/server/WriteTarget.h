#pragma once

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <QHash>
#include <QString>

namespace tess {

// The one table a posted rowset writes, as the schema knows it. Nothing the
// client says about keys and counters is believed: prepare() rewrites every
// field's base table, column, key and counter flags from the schema, so the
// gateway writes only real columns of that table and finds rows by the
// table's real key.
class WriteTarget
{
public:
    // Refuses (403) a field that names a table or column the schema does not
    // have, a column named twice, a new row that brings its own key, an
    // update that changes a key; (400) changed or deleted rows without the
    // key, rows that name no table. Fields of other tables (a joined column)
    // lose their base table: they are read, never written.
    static DataStatus prepare(Recordset &rs, WriteTarget *target);

    const QString &table() const { return m_table; }
    // Field position of the table's key in the rowset, -1 when absent.
    int keyField() const { return m_keyField; }
    // Field position of a column of the table (any case), -1 when absent.
    int field(const QString &column) const { return m_fields.value(column.toLower(), -1); }
    // Makes the column part of the rowset (null in every row) when the
    // table has it and the rowset does not; returns its position or -1.
    int addColumn(Recordset &rs, const QString &column);

    bool hasInserts() const { return m_inserts; }
    bool hasUpdates() const { return m_updates; }
    bool hasDeletes() const { return m_deletes; }

private:
    QString m_table;
    int m_keyField = -1;
    QHash<QString, int> m_fields; // lower-case column -> field position
    bool m_inserts = false, m_updates = false, m_deletes = false;
};

} // namespace tess
