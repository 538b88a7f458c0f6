/*
 * Runs a query and turns its result into named, typed fields and converted values, either filling
 * a Recordset (read) or handing rows one by one to a callback (stream, and streamSqlite for SQLite
 * through its C interface). Each path describes the columns from the driver, converts each row's
 * values, and consults the relation catalog about the single relation the SELECT reads from to
 * learn base tables, keys, counters, better types and the name spelling. read asks the catalog
 * only after its query is done and re-converts whole columns whose type changed. The streaming
 * paths ask before the query runs and adjust the per-column conversions instead.
 */
#include "RecordsetReader.h"

#include "ColumnTypes.h"
#include "LoadedValues.h"
#include "RelationCatalog.h"
#include "SelectSource.h"
#include "SqlSupport.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <memory>
#include <utility>

namespace tess {

// Per-column facts, all vectors indexed by column and sized together before they are filled.
// declared stays false when neither engine, catalog nor hook gave a type; read then guesses the
// type from the values.
struct RecordsetReader::Columns {
    QVector<FieldInfo> fields;
    QVector<QString> originTable, originColumn; // SQLite: where each column comes from
    QVector<bool> declared;                      // the engine gave a type
    QVector<ValueConversion> conv;
};

namespace {

// Brings each row's values to their fields' representation, in place.
class RowConverter
{
public:
    // m_conv is held by reference, so the vector passed in must outlive the converter; the callers
    // pass a Columns member living across the whole row loop. The cache keeps one hash per column,
    // so equal keys never mix between columns.
    RowConverter(const QVector<ValueConversion> &conv, RowValues mode)
        : m_conv(conv), m_datesAsText(mode == RowValues::DatesAsText), m_dateCache(size_t(conv.size()))
    {
    }

    void convert(QVariant *values)
    {
        // Making a local-time QDateTime asks the C library for the zone
        // every time (microseconds each): equal date texts, common in
        // lists, share one converted value (keyed by the packed digits).
        constexpr qsizetype dateCacheLimit = 200000;
        // values must hold at least m_conv.size() entries.
        for (int i = 0; i < m_conv.size(); ++i) {
            QVariant &v = values[i];
            qint64 key;
            // Only date columns still holding text take the cached path; text that packDateText
            // rejects, and any other value, gets the plain conversion below.
            if (m_conv[i] == ValueConversion::Date && v.typeId() == QMetaType::QString) {
                // In DatesAsText mode the text is left as the engine gave it, uncached.
                if (m_datesAsText)
                    continue;
                if (packDateText(*static_cast<const QString *>(v.constData()), &key)) {
                    QHash<qint64, QVariant> &cache = m_dateCache[size_t(i)];
                    const auto hit = cache.constFind(key);
                    if (hit != cache.constEnd()) {
                        v = *hit;
                        continue;
                    }
                    convertLoadedValue(v, ValueConversion::Date);
                    // At most 200000 distinct dates are kept per column; later ones still convert,
                    // only without caching.
                    if (cache.size() < dateCacheLimit)
                        cache.insert(key, v);
                    continue;
                }
            }
            convertLoadedValue(v, m_conv[i]);
        }
    }

private:
    const QVector<ValueConversion> &m_conv;
    bool m_datesAsText;
    std::vector<QHash<qint64, QVariant>> m_dateCache;
};

// Copies the current row's first n columns, by position, without conversion.
void fetch(const QSqlQuery &q, QVariant *values, int n)
{
    for (int i = 0; i < n; ++i)
        values[i] = q.value(i);
}

// As the Qt driver gives a column: whole numbers as qlonglong, fractions as
// double, text as QString, blobs as QByteArray.
QVariant sqliteValue(sqlite3_stmt *stmt, int i)
{
    // Any type not matched, in practice SQLITE_TEXT, is read as UTF-8 text with its byte length.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    case SQLITE_NULL: return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    }
}

// Wraps SQLite's message and return code in a QSqlError so the status has the same shape as
// failures reported through the Qt driver.
DataStatus sqliteFailure(sqlite3 *handle, int rc)
{
    return statusFromError(QSqlError(QStringLiteral("Unable to execute statement"),
                                     QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::StatementError,
                                     QString::number(rc)),
                           DataErrorCode::CommandFailed);
}

} // namespace

RecordsetReader::RecordsetReader(QSqlDatabase db, DatabaseEngine engine, bool postgresDialect, RelationCatalog &catalog,
                                 const ColumnTypeHook &columnType, const ColumnNameHook &columnName)
    : m_db(std::move(db)),
      m_engine(engine),
      m_postgresDialect(postgresDialect),
      m_catalog(catalog),
      m_columnType(columnType),
      m_columnName(columnName)
{
}

const RelationInfo *RecordsetReader::relation(const QString &name)
{
    // SQLite is checked first; an engine speaking PostgreSQL's dialect uses the PostgreSQL catalog
    // queries too, any other the generic ones.
    const RelationCatalog::Source source = m_engine == DatabaseEngine::SQLite ? RelationCatalog::Source::SQLite
                                           : (m_engine == DatabaseEngine::PostgreSQL || m_postgresDialect)
                                               ? RelationCatalog::Source::PostgreSQL
                                               : RelationCatalog::Source::Generic;
    return m_catalog.relation(m_db, name, source);
}

// For SQLite, types and origins come only from the native statement; when the driver does not
// expose it, every column stays Text, undeclared and unconverted.
void RecordsetReader::describe(QSqlQuery &q, Columns &columns) const
{
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    columns.fields.resize(n);
    columns.originTable.resize(n);
    columns.originColumn.resize(n);
    columns.declared.fill(false, n);
    columns.conv.fill(ValueConversion::None, n);
    for (int i = 0; i < n; ++i)
        columns.fields[i].name = rec.fieldName(i);

    if (m_engine == DatabaseEngine::SQLite) {
        if (q.result()) {
            const QVariant h = q.result()->handle();
            // The type name is compared before the cast so constData is only reinterpreted when it
            // really holds a sqlite3_stmt pointer.
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
                describeSqlite(*static_cast<sqlite3_stmt *const *>(h.constData()), columns);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        const int type = m_engine == DatabaseEngine::PostgreSQL
            ? ColumnTypes::fromPostgresType(rec.field(i).typeID(), rec.field(i).metaType().id())
            : ColumnTypes::fromMetaType(rec.field(i).metaType().id());
        columns.declared[i] = type >= 0;
        columns.fields[i].type = type < 0 ? FieldType::Text : type;
        columns.conv[i] = type < 0 ? ValueConversion::None : conversionFor(type);
    }
}

void RecordsetReader::describeSqlite(sqlite3_stmt *stmt, Columns &columns) const
{
    for (int i = 0; i < columns.fields.size(); ++i) {
        FieldInfo &f = columns.fields[i];
        int type = -1;
        // Expressions have no declared type, so type stays -1 and the column counts as undeclared.
        if (const char *decl = sqlite3_column_decltype(stmt, i))
            type = ColumnTypes::fromDeclaredType(QString::fromUtf8(decl));
        const char *table = sqlite3_column_table_name(stmt, i);
        const char *origin = sqlite3_column_origin_name(stmt, i);
        // Origins are kept only when both names are known; an expression leaves originTable empty.
        if (table && origin) {
            columns.originTable[i] = QString::fromUtf8(table);
            columns.originColumn[i] = QString::fromUtf8(origin);
        }
        columns.declared[i] = type >= 0;
        f.type = type < 0 ? FieldType::Text : type;
        columns.conv[i] = type < 0 ? ValueConversion::None : conversionFor(type);
    }
}

// Returns true only when it assigned a new type, telling the caller to re-convert that column.
// When the base column is found but the engine already declared a type (other than ODBC), base
// table, column, key and counter flags are set and false is returned, keeping the engine's type.
bool RecordsetReader::resolve(Columns &columns, int i, const RelationInfo *single)
{
    FieldInfo &f = columns.fields[i];
    const RelationInfo *rel = nullptr;
    const ColumnMeta *col = nullptr;
    if (!columns.originTable[i].isEmpty()) { // SQLite knows the base column, through views as well
        rel = relation(columns.originTable[i]);
        col = rel ? rel->column(columns.originColumn[i]) : nullptr;
    } else if (m_engine != DatabaseEngine::SQLite && single) {
        rel = single;
        col = rel->column(f.name);
    }
    if (rel && col) {
        f.baseTable = rel->name;
        f.baseColumn = col->name;
        f.isKey = col->key;
        f.isAutoIncrement = col->counter;
        // ODBC reports driver types (SMALLINT as a 32-bit number...):
        // the catalog's own type is the better one.
        if (!columns.declared[i] || m_engine == DatabaseEngine::Odbc) {
            f.type = col->type;
            columns.declared[i] = true;
            return true;
        }
    }
    // The hook is a last resort, asked only for a still undeclared column of a single-relation
    // query.
    if (!columns.declared[i] && single && m_columnType) {
        const int t = m_columnType(single->name, f.name);
        if (t >= 0) {
            f.type = t;
            columns.declared[i] = true;
            return true;
        }
    }
    return false;
}

// The spelling map is keyed by the case-folded name: with "taskkey" mapped to "TaskKey", a result
// column "taskkey" becomes "TaskKey". SQLite returns names as written, so nothing is changed
// there.
void RecordsetReader::respell(FieldInfo &f, const QHash<QString, QString> &spelling, const RelationInfo *single) const
{
    if (m_engine == DatabaseEngine::SQLite)
        return;
    // PostgreSQL folds unquoted names to lower case: give back the
    // spelling of the SELECT text or of the schema.
    const auto sp = spelling.constFind(f.name.toCaseFolded());
    if (sp != spelling.constEnd())
        f.name = *sp;
    else if (m_columnName && single)
        f.name = m_columnName(single->name, f.name);
}

StatementCache::Lease RecordsetReader::statement(const QString &text, const QVector<QVariant> &binds)
{
    // The shared cache is used only when one exists and the text has binds or m_keepUnbound is
    // set; otherwise the lease comes from m_oneRun.
    return (m_statements ? *m_statements : m_oneRun).take(m_db, text, m_statements && (m_keepUnbound || !binds.isEmpty()));
}

// Appends the first row's raw, unconverted values; values stays as it was when the statement is no
// SELECT or gives no row.
DataStatus RecordsetReader::firstRow(const QString &text, const QVector<QVariant> &binds, QVector<QVariant> *values)
{
    StatementCache::Lease lease = statement(text, binds);
    if (!lease.exec(binds))
        return statusFromError(lease.lastError(), DataErrorCode::CommandFailed);
    QSqlQuery &q = lease.query();
    if (q.isSelect() && q.next()) {
        const int n = q.record().count();
        values->reserve(n);
        for (int c = 0; c < n; ++c)
            values->append(q.value(c));
    }
    // Checked after next() because fetching can fail after a successful exec.
    if (q.lastError().isValid())
        return statusFromError(q.lastError(), DataErrorCode::CommandFailed);
    return DataStatus::success();
}

// The braces end the lease before the catalog is consulted. On any failure, including a rejection
// by m_rowCheck, the collected rows are dropped and rs is left untouched.
DataStatus RecordsetReader::read(Recordset &rs, const QString &text, const QString &sql, const QVector<QVariant> &binds)
{
    Columns columns;
    std::vector<Recordset::Row> rows;
    {
        StatementCache::Lease lease = statement(text, binds);
        if (!lease.exec(binds))
            return statusFromError(lease.lastError(), DataErrorCode::CommandFailed);
        QSqlQuery &q = lease.query();
        if (!q.isSelect())
            return DataStatus::success(); // nothing to show: the recordset stays closed
        describe(q, columns);
        const int n = int(columns.fields.size());
        // Always Converted here, so date text becomes QDateTime before the recordset sees it.
        RowConverter converter(columns.conv, RowValues::Converted);
        while (q.next()) {
            Recordset::Row r;
            r.values.resize(n);
            fetch(q, r.values.data(), n);
            converter.convert(r.values.data());
            if (m_rowCheck) {
                const DataStatus checked = m_rowCheck(r.values);
                if (!checked)
                    return checked;
            }
            rows.push_back(std::move(r));
        }
        if (q.lastError().isValid())
            return statusFromError(q.lastError(), DataErrorCode::CommandFailed);
    }

    // Where the result comes from (after the query: PostgreSQL's
    // forward-only mode allows no other statement while it runs).
    QHash<QString, QString> spelling;
    const QString single = singleRelation(text, &spelling);
    const RelationInfo *singleInfo = single.isEmpty() ? nullptr : relation(single);
    // Runs over values already converted once, bringing every row's value in column i to the
    // conversion of the new type.
    const auto convertColumn = [&rows](int i, int type) {
        const ValueConversion c = conversionFor(type);
        for (Recordset::Row &r : rows)
            convertLoadedValue(r.values[i], c);
    };
    for (int i = 0; i < columns.fields.size(); ++i) {
        FieldInfo &f = columns.fields[i];
        if (resolve(columns, i, singleInfo))
            convertColumn(i, f.type);
        // Reached when engine, catalog and hook all gave nothing; typeFromValues looks at every
        // loaded row of the column.
        if (!columns.declared[i]) { // an expression: from its values
            f.type = typeFromValues(rows, i);
            convertColumn(i, f.type);
        }
        respell(f, spelling, singleInfo);
    }
    // Fields and rows are moved in; load makes the first row current.
    rs.load(std::move(columns.fields), std::move(rows));
    rs.setSource(sql);
    return DataStatus::success();
}

// Streaming counterpart of the loop in read: with no rows yet, a type settled by the catalog or
// hook changes conv so the converter applies it as rows arrive. Undeclared columns stay Text with
// no conversion; nothing is guessed from values.
void RecordsetReader::resolveAll(Columns &columns, const RelationInfo *single, const QHash<QString, QString> &spelling)
{
    for (int i = 0; i < columns.fields.size(); ++i) {
        if (resolve(columns, i, single))
            columns.conv[i] = conversionFor(columns.fields[i].type);
        respell(columns.fields[i], spelling, single);
    }
}

DataStatus RecordsetReader::stream(const QString &text, const RowCallback &row, RowValues values,
                                   const ColumnsCallback &columnsSeen)
{
    // The catalog is asked before the query runs: PostgreSQL's forward-only
    // mode allows no other statement meanwhile (SQLite does, for the base
    // columns it names once the statement is prepared).
    QHash<QString, QString> spelling;
    const QString single = singleRelation(text, &spelling);
    const RelationInfo *singleInfo = single.isEmpty() ? nullptr : relation(single);
    // When no native handle is available, the Qt path below runs instead.
    if (m_engine == DatabaseEngine::SQLite) {
        if (sqlite3 *handle = sqliteHandle(m_db))
            return streamSqlite(handle, text, singleInfo, spelling, row, values, columnsSeen);
    }

    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(text))
        return statusFromError(q.lastError(), DataErrorCode::CommandFailed);
    if (!q.isSelect())
        return DataStatus::success();
    Columns columns;
    describe(q, columns);
    resolveAll(columns, singleInfo, spelling);
    // A columns callback returning false ends the run successfully before any row is read.
    if (columnsSeen && !columnsSeen(columns.fields, columns.declared))
        return DataStatus::success();
    const int n = int(columns.fields.size());
    RowConverter converter(columns.conv, values);
    // One buffer reused for every row: each fetch overwrites the values the previous StreamRow
    // pointed at.
    QVector<QVariant> rowValues(n);
    while (q.next()) {
        fetch(q, rowValues.data(), n);
        converter.convert(rowValues.data());
        // A false from the row callback stops early and still counts as success.
        if (!row(StreamRow(columns.fields, rowValues.constData())))
            return DataStatus::success();
    }
    if (q.lastError().isValid())
        return statusFromError(q.lastError(), DataErrorCode::CommandFailed);
    return DataStatus::success();
}

// Prepares exactly one statement; the unique_ptr finalizes it on every return path, including
// failures after preparing.
DataStatus RecordsetReader::streamSqlite(sqlite3 *handle, const QString &text, const RelationInfo *single,
                                         const QHash<QString, QString> &spelling, const RowCallback &row,
                                         RowValues values, const ColumnsCallback &columnsSeen)
{
    const QByteArray sql = text.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    const char *tail = nullptr;
    const int prc = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &prepared, &tail);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(prepared, sqlite3_finalize);
    if (prc != SQLITE_OK)
        return sqliteFailure(handle, prc);
    if (!stmt)
        return DataStatus::success(); // nothing but blanks or a comment
    // Anything but blanks after the first statement is refused rather than silently ignored.
    if (tail && !QByteArray(tail).trimmed().isEmpty())
        return DataStatus::failure(DataErrorCode::CommandFailed,
                                   QStringLiteral("Unable to execute multiple statements at a time"));
    const int n = sqlite3_column_count(stmt.get());
    int rc;
    // Statements without result columns are stepped to the end and only their outcome is reported.
    if (n == 0) { // no rows to give: run it as a query would
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        return rc == SQLITE_DONE ? DataStatus::success() : sqliteFailure(handle, rc);
    }
    Columns columns;
    columns.fields.resize(n);
    columns.originTable.resize(n);
    columns.originColumn.resize(n);
    columns.declared.fill(false, n);
    columns.conv.fill(ValueConversion::None, n);
    // Double quotes are removed so names match the spelling the Qt driver gives for the same
    // query.
    for (int i = 0; i < n; ++i) // spelled as the Qt driver gives them
        columns.fields[i].name = QString::fromUtf8(sqlite3_column_name(stmt.get(), i)).remove(QLatin1Char('"'));
    // Origins and declared types are available once prepared, so resolution happens before the
    // first step.
    describeSqlite(stmt.get(), columns);
    resolveAll(columns, single, spelling);
    if (columnsSeen && !columnsSeen(columns.fields, columns.declared))
        return DataStatus::success();
    RowConverter converter(columns.conv, values);
    QVector<QVariant> rowValues(n);
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i)
            rowValues[i] = sqliteValue(stmt.get(), i);
        converter.convert(rowValues.data());
        if (!row(StreamRow(columns.fields, rowValues.constData())))
            return DataStatus::success();
    }
    // The loop ends on SQLITE_DONE or an error code; only SQLITE_DONE is success.
    return rc == SQLITE_DONE ? DataStatus::success() : sqliteFailure(handle, rc);
}

} // namespace tess
