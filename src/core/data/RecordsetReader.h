#pragma once

#include "ConnectionCache.h"
#include "DataError.h"
#include "RowStream.h"
#include "StatementCache.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace tess {

class RelationCatalog;
class Recordset;
struct RelationInfo;

// Reads one SELECT into a recordset: every row at once with a forward-only
// query, each field with its type code (declared, from the catalog through
// views, from the schema hooks, else from its values) and, where the
// result comes from one table, its base table, column, key and counter.
class RecordsetReader
{
public:
    using ColumnTypeHook = std::function<int(const QString &relation, const QString &column)>;
    using ColumnNameHook = std::function<QString(const QString &relation, const QString &column)>;
    using RowCheck = std::function<DataStatus(const QVector<QVariant> &values)>;

    RecordsetReader(QSqlDatabase db, DatabaseEngine engine, bool postgresDialect, RelationCatalog &catalog,
                    const ColumnTypeHook &columnType, const ColumnNameHook &columnName);

    // Statements come from `cache` (the connection's): texts with bound
    // values always stay prepared there, others only with `keepUnbound`.
    // Without a cache every statement is made for one run.
    void setStatements(StatementCache *cache, bool keepUnbound)
    {
        m_statements = cache;
        m_keepUnbound = keepUnbound;
    }

    // `text` is the statement as the engine runs it, `source` as the caller
    // wrote it (kept on the recordset); `binds` fill its ? marks in order.
    // A statement that returns no rows leaves `rs` closed and succeeds.
    DataStatus read(Recordset &rs, const QString &text, const QString &source, const QVector<QVariant> &binds = {});
    // The columns of the first row as the engine gives them (none when
    // there is no row); nothing is described.
    DataStatus firstRow(const QString &text, const QVector<QVariant> &binds, QVector<QVariant> *values);
    // read() hands each row to `check` before keeping it and stops with its
    // failure.
    void setRowCheck(RowCheck check) { m_rowCheck = std::move(check); }
    // The same SELECT row by row, nothing kept: `row` gets each row with its
    // values converted as read() would convert them (see RowValues). A
    // column whose type only its values could tell (an expression nobody
    // declared) comes as the engine gives it, typed as text. SQLite's rows
    // are stepped with its own interface, values taken as UTF-8 (the Qt
    // driver has each text converted to UTF-16 by SQLite, and copied).
    DataStatus stream(const QString &text, const RowCallback &row, RowValues values = RowValues::Converted,
                      const ColumnsCallback &columns = {});

private:
    StatementCache::Lease statement(const QString &text, const QVector<QVariant> &binds);
    struct Columns;
    void describe(QSqlQuery &q, Columns &columns) const;
    // Declared types and base columns of SQLite's result columns.
    void describeSqlite(sqlite3_stmt *stmt, Columns &columns) const;
    // Types from the catalog and the schema hook, names as spelled.
    void resolveAll(Columns &columns, const RelationInfo *single, const QHash<QString, QString> &spelling);
    DataStatus streamSqlite(sqlite3 *handle, const QString &text, const RelationInfo *single,
                            const QHash<QString, QString> &spelling, const RowCallback &row, RowValues values,
                            const ColumnsCallback &columnsSeen);
    // Base table and column, key and type of column `i` from the catalog
    // or the schema hook; true when its type was decided only now.
    bool resolve(Columns &columns, int i, const RelationInfo *single);
    void respell(FieldInfo &field, const QHash<QString, QString> &spelling, const RelationInfo *single) const;
    const RelationInfo *relation(const QString &name);

    QSqlDatabase m_db;
    DatabaseEngine m_engine;
    bool m_postgresDialect;
    RelationCatalog &m_catalog;
    const ColumnTypeHook &m_columnType;
    const ColumnNameHook &m_columnName;
    RowCheck m_rowCheck;
    StatementCache *m_statements = nullptr;
    bool m_keepUnbound = false;
    StatementCache m_oneRun{0};
};

} // namespace tess
