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

DataStatus RecordsetReader::read(Recordset &rs, const QString &text, const QString &sql)
{
    QSqlDatabase &db = m_db;
    const RelationCatalog::Source source = m_engine == DatabaseEngine::SQLite ? RelationCatalog::Source::SQLite
                                           : (m_engine == DatabaseEngine::PostgreSQL || m_postgresDialect)
                                               ? RelationCatalog::Source::PostgreSQL
                                               : RelationCatalog::Source::Generic;
    auto relation = [&](const QString &name) { return m_catalog.relation(db, name, source); };
    QVector<FieldInfo> fields;
    std::vector<Recordset::Row> rows;
    QVector<QString> originTable, originColumn; // SQLite: where each column comes from
    QVector<bool> declared;                      // the engine gave a type
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(text))
            return statusFromError(q.lastError(), DataErrorCode::CommandFailed);
        if (!q.isSelect())
            return DataStatus::success(); // nothing to show: the recordset stays closed
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        fields.resize(n);
        originTable.resize(n);
        originColumn.resize(n);
        declared.fill(false, n);
        QVector<ValueConversion> conv(n, ValueConversion::None);

        sqlite3_stmt *stmt = nullptr;
        if (m_engine == DatabaseEngine::SQLite && q.result()) {
            const QVariant h = q.result()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
                stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
        }
        for (int i = 0; i < n; ++i) {
            FieldInfo &f = fields[i];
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
                        originTable[i] = QString::fromUtf8(table);
                        originColumn[i] = QString::fromUtf8(origin);
                    }
                }
            } else if (m_engine == DatabaseEngine::PostgreSQL) {
                type = ColumnTypes::fromPostgresType(rec.field(i).typeID(), rec.field(i).metaType().id());
            } else {
                type = ColumnTypes::fromMetaType(rec.field(i).metaType().id());
            }
            declared[i] = type >= 0;
            f.type = type < 0 ? FieldType::Text : type;
            conv[i] = type < 0 ? ValueConversion::None : conversionFor(type);
        }

        // Making a local-time QDateTime asks the C library for the zone
        // every time (microseconds each): equal date texts, common in
        // lists, share one converted value (keyed by the packed digits).
        std::vector<QHash<qint64, QVariant>> dateCache(static_cast<size_t>(n));
        constexpr qsizetype dateCacheLimit = 200000;
        while (q.next()) {
            Recordset::Row r;
            r.values.resize(n);
            QVariant *out = r.values.data();
            for (int i = 0; i < n; ++i) {
                QVariant v = q.value(i);
                qint64 key;
                if (conv[i] == ValueConversion::Date && v.typeId() == QMetaType::QString
                    && packDateText(*static_cast<const QString *>(v.constData()), &key)) {
                    QHash<qint64, QVariant> &cache = dateCache[size_t(i)];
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
                convertLoadedValue(v, conv[i]);
                out[i] = std::move(v);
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
    for (int i = 0; i < fields.size(); ++i) {
        FieldInfo &f = fields[i];
        const RelationInfo *rel = nullptr;
        const ColumnMeta *col = nullptr;
        if (!originTable[i].isEmpty()) { // SQLite knows the base column, through views as well
            rel = relation(originTable[i]);
            col = rel ? rel->column(originColumn[i]) : nullptr;
        } else if (m_engine != DatabaseEngine::SQLite && singleInfo) {
            rel = singleInfo;
            col = rel->column(f.name);
        }
        if (rel && col) {
            f.baseTable = rel->name;
            f.baseColumn = col->name;
            f.isKey = col->key;
            f.isAutoIncrement = col->counter;
            // ODBC reports driver types (SMALLINT as a 32-bit number...):
            // the catalog's own type is the better one.
            if (!declared[i] || m_engine == DatabaseEngine::Odbc) {
                f.type = col->type;
                declared[i] = true;
                const ValueConversion c = conversionFor(f.type);
                for (Recordset::Row &r : rows)
                    convertLoadedValue(r.values[i], c);
            }
        }
        if (!declared[i] && singleInfo && m_columnType) {
            const int t = m_columnType(singleInfo->name, f.name);
            if (t >= 0) {
                f.type = t;
                declared[i] = true;
                const ValueConversion c = conversionFor(t);
                for (Recordset::Row &r : rows)
                    convertLoadedValue(r.values[i], c);
            }
        }
        if (!declared[i]) { // an expression: from its values
            f.type = typeFromValues(rows, i);
            const ValueConversion c = conversionFor(f.type);
            for (Recordset::Row &r : rows)
                convertLoadedValue(r.values[i], c);
        }
        if (m_engine != DatabaseEngine::SQLite) {
            // PostgreSQL folds unquoted names to lower case: give back the
            // spelling of the SELECT text or of the schema.
            const auto sp = spelling.constFind(f.name.toCaseFolded());
            if (sp != spelling.constEnd())
                f.name = *sp;
            else if (m_columnName && singleInfo)
                f.name = m_columnName(singleInfo->name, f.name);
        }
    }
    rs.load(std::move(fields), std::move(rows));
    rs.setSource(sql);
    return DataStatus::success();
}

} // namespace tess
