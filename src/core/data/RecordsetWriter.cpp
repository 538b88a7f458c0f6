/*
 * Turns a recordset's pending rows into bound INSERT, UPDATE and DELETE statements against one
 * base table. prepare() picks that table and the positions of its columns and keys, and remembers
 * the recordset. write() accepts only that same recordset, builds one statement per changed row
 * and runs each through run(). run() goes straight to SQLite's engine connection when there is
 * one, else through a statement leased from the cache. Keys the database generates for new rows
 * are only collected during write(); finish() copies them into the rows and accepts the changes,
 * so a failed write leaves the recordset as it was.
 */
#include "RecordsetWriter.h"

#include "ColumnTypes.h"
#include "Recordset.h"
#include "SqlSupport.h"

#include <QSqlQuery>
#include <QStringList>

#include <utility>

namespace tess {

// With no cache given, statements go into m_own, which lives as long as this writer. The SQLite
// handle is fetched once here, and whether it is null decides run()'s path for every statement.
RecordsetWriter::RecordsetWriter(QSqlDatabase db, bool sqlite, bool postgres, StatementCache *statements)
    : m_db(std::move(db)),
      m_sqlite(sqlite),
      m_postgres(postgres),
      m_sqliteHandle(sqlite ? sqliteHandle(m_db) : nullptr),
      m_statements(statements ? statements : &m_own)
{
}

RecordsetWriter::~RecordsetWriter() = default;

DataStatus RecordsetWriter::prepare(const Recordset &rs)
{
    const QVector<FieldInfo> &fields = rs.fields();
    QString table;
    // The table is the first key field's base table. Failing that, it is the one base table shared
    // by every field that has one: fields from orders and customers with no key give no table, and
    // so NotUpdatable.
    for (const FieldInfo &f : fields) {
        if (f.isKey && !f.baseTable.isEmpty()) {
            table = f.baseTable;
            break;
        }
    }
    if (table.isEmpty()) {
        for (const FieldInfo &f : fields) {
            if (f.baseTable.isEmpty())
                continue;
            if (table.isEmpty())
                table = f.baseTable;
            else if (table.compare(f.baseTable, Qt::CaseInsensitive) != 0) {
                table.clear();
                break;
            }
        }
    }
    if (table.isEmpty())
        return DataStatus::failure(DataErrorCode::NotUpdatable,
                                   QStringLiteral("Insufficient base table information for updating or refreshing."));
    m_columns.clear();
    m_keys.clear();
    // Only fields with a base column in the chosen table are written, so a computed field or one
    // joined from another table is skipped; keys are the subset of those columns that are keys.
    for (int i = 0; i < fields.size(); ++i) {
        const FieldInfo &f = fields[i];
        if (f.baseColumn.isEmpty() || f.baseTable.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        m_columns.append(i);
        if (f.isKey)
            m_keys.append(i);
    }
    // New rows need no key, but a modified or deleted row without one could not be found again, so
    // the whole save is refused before any statement runs.
    for (const Recordset::Row &r : rs.rows()) {
        if ((r.state == RowState::Modified || r.state == RowState::Deleted) && m_keys.isEmpty())
            return DataStatus::failure(DataErrorCode::NotUpdatable,
                                       QStringLiteral("Insufficient key column information for updating or refreshing."));
    }
    // m_rs is set only on success, and write() checks against it, so a recordset that failed
    // prepare() is never written.
    m_table = table;
    m_rs = &rs;
    return DataStatus::success();
}

// "column holds its original value", NULL-safe.
void RecordsetWriter::addSame(int col, const QVariant &orig, QStringList &where, QVector<QVariant> &binds) const
{
    const FieldInfo &field = m_rs->fields()[col];
    const QString c = quoteIdentifier(field.baseColumn);
    const bool date = field.type == FieldType::Date;
    // SQLite's IS and PostgreSQL's IS NOT DISTINCT FROM match NULL to NULL with a bind. Other
    // engines get IS NULL and no bind for a null original, which keeps binds in step with the ?
    // marks. Dates go through datetime() on SQLite and are cut to whole seconds on PostgreSQL.
    if (m_sqlite) {
        where << (date ? QStringLiteral("datetime(") + c + QStringLiteral(") IS datetime(?)") : c + QStringLiteral(" IS ?"));
        binds << bindableValue(orig);
    } else if (m_postgres) {
        where << (date ? QStringLiteral("date_trunc('second', ") + c + QStringLiteral(") IS NOT DISTINCT FROM ?")
                       : c + QStringLiteral(" IS NOT DISTINCT FROM ?"));
        binds << bindableValue(orig);
    } else if (orig.isNull()) {
        where << c + QStringLiteral(" IS NULL");
    } else {
        where << c + QStringLiteral(" = ?");
        binds << bindableValue(orig);
    }
}

bool RecordsetWriter::run(const QString &sql, const QVector<QVariant> &binds,
                          std::optional<StatementCache::Lease> &out)
{
    // Cleared first, so on the SQLite path changes() and insertId() read m_ran and not a lease
    // left from an earlier statement.
    out.reset();
    if (m_sqliteHandle) { // the binds are in the stored form already (bindableValue)
        if (m_statements->sqliteWrites().run(m_sqliteHandle, sql, binds, &m_ran))
            return true;
        m_error = m_ran.error;
        return false;
    }
    // The lease stays in out after exec, so the caller can read affected rows, the insert id or
    // RETURNING rows from that same query.
    out.emplace(m_statements->take(m_db, sql));
    if (!out->exec(binds)) {
        m_error = out->lastError();
        return false;
    }
    return true;
}

// Rows affected by the last run(): from the leased query when there is one, else from the SQLite
// outcome.
int RecordsetWriter::changes(std::optional<StatementCache::Lease> &ran) const
{
    return ran ? ran->query().numRowsAffected() : m_ran.changes;
}

QVariant RecordsetWriter::insertId(std::optional<StatementCache::Lease> &ran) const
{
    return ran ? ran->query().lastInsertId() : m_ran.insertId;
}

void RecordsetWriter::releaseStatements() { m_own.release(); }

void RecordsetWriter::finish(Recordset &rs)
{
    std::vector<Recordset::Row> &rows = rs.rows();
    // a.row is the row's position at write() time, so generated keys land in the rows they were
    // made for only while the row order is the same.
    for (const Assigned &a : m_assigned)
        rows[a.row].values[a.column] = a.value;
    m_assigned.clear();
    rs.acceptChanges();
}

DataStatus RecordsetWriter::write(const Recordset &rs)
{
    if (m_rs != &rs)
        return DataStatus::failure(DataErrorCode::NotUpdatable, QStringLiteral("The recordset was not prepared for saving."));
    // Keys collected by an earlier, failed write are dropped, so finish() applies only this run's
    // keys.
    m_assigned.clear();
    const QVector<FieldInfo> &fields = rs.fields();
    const std::vector<Recordset::Row> &rows = rs.rows();
    const QVector<int> &cols = m_columns;
    const QVector<int> &keys = m_keys;
    const bool pg = m_postgres;
    const QString qTable = quoteIdentifier(m_table);
    auto statusOfError = [this] { return statusFromError(m_error, DataErrorCode::CommandFailed); };
    std::vector<Assigned> &assigned = m_assigned;

    for (size_t ri = 0; ri < rows.size(); ++ri) {
        const Recordset::Row &r = rows[ri];
        if (r.state == RowState::Unchanged)
            continue;
        // A row with no separate original values compares against its current ones.
        auto original = [&](int c) -> const QVariant & {
            return r.original.isEmpty() ? r.values[c] : r.original[c];
        };
        std::optional<StatementCache::Lease> lease;
        if (r.state == RowState::New) {
            // Built in one string: a save of many rows builds one a row.
            QString sql;
            sql.reserve(qTable.size() + 32 * int(cols.size()));
            sql += QStringLiteral("INSERT INTO ") + qTable;
            QVector<QVariant> binds;
            binds.reserve(cols.size());
            for (int c : cols) {
                // Null values are left out, so the column takes its default or generated value;
                // with every value null the statement is INSERT INTO t DEFAULT VALUES. Two
                // non-null columns a and b give INSERT INTO t (a, b) VALUES (?, ?).
                if (r.values[c].isNull())
                    continue;
                sql += binds.isEmpty() ? QStringLiteral(" (") : QStringLiteral(", ");
                appendQuotedIdentifier(sql, fields[c].baseColumn);
                binds << bindableValue(r.values[c]);
            }
            if (binds.isEmpty()) {
                sql += QStringLiteral(" DEFAULT VALUES");
            } else {
                sql += QStringLiteral(") VALUES (?");
                for (qsizetype i = 1; i < binds.size(); ++i)
                    sql += QStringLiteral(", ?");
                sql += QLatin1Char(')');
            }
            // Key columns still null are the ones the database fills. PostgreSQL returns them
            // through RETURNING; elsewhere only the last insert id is used, and only for fields
            // marked as auto-increment.
            QVector<int> returned;
            for (int c : keys)
                if (r.values[c].isNull())
                    returned << c;
            if (pg && !returned.isEmpty()) {
                QStringList ret;
                for (int c : returned)
                    ret << quoteIdentifier(fields[c].baseColumn);
                sql += QStringLiteral(" RETURNING ") + ret.join(QStringLiteral(", "));
            }
            if (!run(sql, binds, lease))
                return statusOfError();
            if (pg && !returned.isEmpty()) {
                // Returned values are read by position, in RETURNING order, and stored as int.
                // finish() ends the result set so the leased statement can run again.
                if (lease->query().next())
                    for (int k = 0; k < returned.size(); ++k)
                        assigned.push_back({ri, returned[k], lease->query().value(k).toInt()});
                lease->query().finish();
            } else if (!returned.isEmpty()) {
                const QVariant id = insertId(lease);
                for (int c : returned)
                    if (fields[c].isAutoIncrement && id.isValid())
                        assigned.push_back({ri, c, id.toInt()});
            }
        } else if (r.state == RowState::Modified) {
            QStringList sets, where;
            QVector<QVariant> setBinds, whereBinds;
            // Only columns that differ from their original are set, and each is also matched on
            // its original value, so a change to that column by another writer makes the WHERE
            // find no row. Stamp fields are left to the next loop.
            for (int c : cols) {
                if (m_stamps.contains(c) || FieldValues::same(r.values[c], original(c)))
                    continue;
                sets << quoteIdentifier(fields[c].baseColumn) + QStringLiteral(" = ?");
                setBinds << bindableValue(r.values[c]);
                addSame(c, original(c), where, whereBinds);
            }
            // Stamps are written whether they changed or not, but only those among the base
            // table's columns.
            for (int c : m_stamps) {
                if (!cols.contains(c))
                    continue;
                sets << quoteIdentifier(fields[c].baseColumn) + QStringLiteral(" = ?");
                setBinds << bindableValue(r.values[c]);
            }
            if (sets.isEmpty())
                continue; // nothing of this table changed
            QStringList keyWhere;
            QVector<QVariant> keyBinds;
            // Keys are matched on their original values, so an edited key still finds the stored
            // row.
            for (int c : keys) {
                keyWhere << quoteIdentifier(fields[c].baseColumn) + QStringLiteral(" = ?");
                keyBinds << bindableValue(original(c));
            }
            const QString sql = QStringLiteral("UPDATE ") + qTable + QStringLiteral(" SET ")
                                + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
                                + (keyWhere + where).join(QStringLiteral(" AND "));
            // The binds follow the order of the ? marks in the text: SET values first, then key
            // values, then the original-value conditions.
            if (!run(sql, setBinds + keyBinds + whereBinds, lease))
                return statusOfError();
            // No affected row means the key or an original value no longer matches: the row was
            // changed or deleted since it was read.
            if (changes(lease) == 0)
                return updateConflict();
        } else if (r.state == RowState::Deleted) {
            QStringList where;
            QVector<QVariant> binds;
            for (int c : keys) {
                where << quoteIdentifier(fields[c].baseColumn) + QStringLiteral(" = ?");
                binds << bindableValue(original(c));
            }
            // Besides the key, a delete checks the non-key columns edited before the delete, so
            // their stored values must still be the originals; columns left unedited are not
            // checked.
            for (int c : cols) {
                if (fields[c].isKey || FieldValues::same(r.values[c], original(c)))
                    continue;
                addSame(c, original(c), where, binds);
            }
            const QString sql = QStringLiteral("DELETE FROM ") + qTable + QStringLiteral(" WHERE ")
                                + where.join(QStringLiteral(" AND "));
            if (!run(sql, binds, lease))
                return statusOfError();
            if (changes(lease) == 0)
                return updateConflict();
        }
    }
    return DataStatus::success();
}

} // namespace tess
