#include "RecordsetReader.h"

#include "ColumnTypes.h"
#include "LoadedValues.h"
#include "RelationCatalog.h"
#include "SelectSource.h"
#include "SqlSupport.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <utility>

namespace tess {

struct RecordsetReader::Columns {
    QVector<FieldInfo> fields;
    QVector<QString> originTable, originColumn; // SQLite: where each column comes from
    QVector<bool> declared;                      // the engine gave a type
    QVector<ValueConversion> conv;
};

namespace {

// Brings each row's values to their fields' representation.
class RowLoader
{
public:
    explicit RowLoader(const QVector<ValueConversion> &conv) : m_conv(conv), m_dateCache(size_t(conv.size())) {}

    void load(const QSqlQuery &q, QVariant *out)
    {
        // Making a local-time QDateTime asks the C library for the zone
        // every time (microseconds each): equal date texts, common in
        // lists, share one converted value (keyed by the packed digits).
        constexpr qsizetype dateCacheLimit = 200000;
        for (int i = 0; i < m_conv.size(); ++i) {
            QVariant v = q.value(i);
            qint64 key;
            if (m_conv[i] == ValueConversion::Date && v.typeId() == QMetaType::QString
                && packDateText(*static_cast<const QString *>(v.constData()), &key)) {
                QHash<qint64, QVariant> &cache = m_dateCache[size_t(i)];
                const auto hit = cache.constFind(key);
                if (hit != cache.constEnd()) {
                    out[i] = *hit;
                    continue;
                }
                convertLoadedValue(v, ValueConversion::Date);
                if (cache.size() < dateCacheLimit)
                    cache.insert(key, v);
                out[i] = std::move(v);
                continue;
            }
            convertLoadedValue(v, m_conv[i]);
            out[i] = std::move(v);
        }
    }

private:
    const QVector<ValueConversion> &m_conv;
    std::vector<QHash<qint64, QVariant>> m_dateCache;
};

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
    const RelationCatalog::Source source = m_engine == DatabaseEngine::SQLite ? RelationCatalog::Source::SQLite
                                           : (m_engine == DatabaseEngine::PostgreSQL || m_postgresDialect)
                                               ? RelationCatalog::Source::PostgreSQL
                                               : RelationCatalog::Source::Generic;
    return m_catalog.relation(m_db, name, source);
}

void RecordsetReader::describe(QSqlQuery &q, Columns &columns) const
{
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    columns.fields.resize(n);
    columns.originTable.resize(n);
    columns.originColumn.resize(n);
    columns.declared.fill(false, n);
    columns.conv.fill(ValueConversion::None, n);

    sqlite3_stmt *stmt = nullptr;
    if (m_engine == DatabaseEngine::SQLite && q.result()) {
        const QVariant h = q.result()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
    }
    for (int i = 0; i < n; ++i) {
        FieldInfo &f = columns.fields[i];
        f.name = rec.fieldName(i);
        int type = -1;
        if (m_engine == DatabaseEngine::SQLite) {
            if (stmt) {
                const char *decl = sqlite3_column_decltype(stmt, i);
                if (decl)
                    type = ColumnTypes::fromDeclaredType(QString::fromUtf8(decl));
                const char *table = sqlite3_column_table_name(stmt, i);
                const char *origin = sqlite3_column_origin_name(stmt, i);
                if (table && origin) {
                    columns.originTable[i] = QString::fromUtf8(table);
                    columns.originColumn[i] = QString::fromUtf8(origin);
                }
            }
        } else if (m_engine == DatabaseEngine::PostgreSQL) {
            type = ColumnTypes::fromPostgresType(rec.field(i).typeID(), rec.field(i).metaType().id());
        } else {
            type = ColumnTypes::fromMetaType(rec.field(i).metaType().id());
        }
        columns.declared[i] = type >= 0;
        f.type = type < 0 ? FieldType::Text : type;
        columns.conv[i] = type < 0 ? ValueConversion::None : conversionFor(type);
    }
}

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

DataStatus RecordsetReader::read(Recordset &rs, const QString &text, const QString &sql)
{
    Columns columns;
    std::vector<Recordset::Row> rows;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(text))
            return statusFromError(q.lastError(), DataErrorCode::CommandFailed);
        if (!q.isSelect())
            return DataStatus::success(); // nothing to show: the recordset stays closed
        describe(q, columns);
        const int n = int(columns.fields.size());
        RowLoader loader(columns.conv);
        while (q.next()) {
            Recordset::Row r;
            r.values.resize(n);
            loader.load(q, r.values.data());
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
    const auto convertColumn = [&rows](int i, int type) {
        const ValueConversion c = conversionFor(type);
        for (Recordset::Row &r : rows)
            convertLoadedValue(r.values[i], c);
    };
    for (int i = 0; i < columns.fields.size(); ++i) {
        FieldInfo &f = columns.fields[i];
        if (resolve(columns, i, singleInfo))
            convertColumn(i, f.type);
        if (!columns.declared[i]) { // an expression: from its values
            f.type = typeFromValues(rows, i);
            convertColumn(i, f.type);
        }
        respell(f, spelling, singleInfo);
    }
    rs.load(std::move(columns.fields), std::move(rows));
    rs.setSource(sql);
    return DataStatus::success();
}

DataStatus RecordsetReader::stream(const QString &text, const RowCallback &row)
{
    // The catalog is asked before the query runs: PostgreSQL's forward-only
    // mode allows no other statement meanwhile (SQLite does, for the base
    // columns it names once the statement is prepared).
    QHash<QString, QString> spelling;
    const QString single = singleRelation(text, &spelling);
    const RelationInfo *singleInfo = single.isEmpty() ? nullptr : relation(single);

    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(text))
        return statusFromError(q.lastError(), DataErrorCode::CommandFailed);
    if (!q.isSelect())
        return DataStatus::success();
    Columns columns;
    describe(q, columns);
    for (int i = 0; i < columns.fields.size(); ++i) {
        if (resolve(columns, i, singleInfo))
            columns.conv[i] = conversionFor(columns.fields[i].type);
        respell(columns.fields[i], spelling, singleInfo);
    }
    RowLoader loader(columns.conv);
    QVector<QVariant> values(columns.fields.size());
    while (q.next()) {
        loader.load(q, values.data());
        if (!row(StreamRow(columns.fields, values.constData())))
            return DataStatus::success();
    }
    if (q.lastError().isValid())
        return statusFromError(q.lastError(), DataErrorCode::CommandFailed);
    return DataStatus::success();
}

} // namespace tess
