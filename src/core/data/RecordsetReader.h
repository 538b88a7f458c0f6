#pragma once

#include "ConnectionCache.h"
#include "DataError.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace tess {

class RelationCatalog;
class Recordset;

// Reads one SELECT into a recordset: every row at once with a forward-only
// query, each field with its type code (declared, from the catalog through
// views, from the schema hooks, else from its values) and, where the
// result comes from one table, its base table, column, key and counter.
class RecordsetReader
{
public:
    using ColumnTypeHook = std::function<int(const QString &relation, const QString &column)>;
    using ColumnNameHook = std::function<QString(const QString &relation, const QString &column)>;

    RecordsetReader(QSqlDatabase db, DatabaseEngine engine, bool postgresDialect, RelationCatalog &catalog,
                    const ColumnTypeHook &columnType, const ColumnNameHook &columnName);

    // `text` is the statement as the engine runs it, `source` as the caller
    // wrote it (kept on the recordset). A statement that returns no rows
    // leaves `rs` closed and succeeds.
    DataStatus read(Recordset &rs, const QString &text, const QString &source);

private:
    QSqlDatabase m_db;
    DatabaseEngine m_engine;
    bool m_postgresDialect;
    RelationCatalog &m_catalog;
    const ColumnTypeHook &m_columnType;
    const ColumnNameHook &m_columnName;
};

} // namespace tess
