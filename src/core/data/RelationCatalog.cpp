#include "RelationCatalog.h"

#include "StatementCache.h"

#include "ColumnTypes.h"
#include "SqlSupport.h"

#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tess {

void RelationCatalog::clear()
{
    m_relations.clear();
    // -1 means no version read yet, so the next check takes the version it reads as a first
    // reading.
    m_schemaVersion = -1;
}

void RelationCatalog::checkSqliteSchemaVersion(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA schema_version")) && q.next()) {
        const qint64 v = q.value(0).toLongLong();
        if (v != m_schemaVersion) {
            m_relations.clear();
            m_schemaVersion = v;
        }
    }
}

bool RelationCatalog::checkSqliteSchemaVersion(QSqlDatabase &db, StatementCache &statements)
{
    StatementCache::Lease q = statements.take(db, QStringLiteral("PRAGMA schema_version"));
    if (!q.exec() || !q.query().next())
        return false;
    const qint64 v = q.query().value(0).toLongLong();
    if (v == m_schemaVersion)
        return false;
    // The first reading after construction or clear() is no move, because nothing can have been
    // prepared against an older schema.
    const bool moved = m_schemaVersion != -1;
    m_relations.clear();
    m_schemaVersion = v;
    if (moved) {
        // The connection still holds the old schema: a statement prepared
        // now would be made for it and grow columns when SQLite prepares it
        // again on its first step (the Qt driver counts them beforehand).
        // Reading the schema table makes the connection load the new one.
        QSqlQuery reload(db);
        reload.exec(QStringLiteral("select 1 from sqlite_master limit 1"));
    }
    return moved;
}

const RelationInfo *RelationCatalog::relation(QSqlDatabase &db, const QString &name, Source source)
{
    // Lookups fold case, so Orders and orders share one entry and one load.
    const QString key = name.toCaseFolded();
    auto it = m_relations.find(key);
    if (it == m_relations.end()) {
        RelationInfo info;
        switch (source) {
        case Source::SQLite: loadSqlite(db, name, info); break;
        case Source::PostgreSQL: loadPostgres(db, name, info); break; // also PostgreSQL through ODBC
        case Source::Generic: loadGeneric(db, name, info); break;
        }
        // Builds byName, which RelationInfo::column() depends on.
        info.index();
        // A miss is kept too: found stays false, so later calls return null without querying
        // again.
        it = m_relations.insert(key, info);
    }
    return it->found ? &*it : nullptr;
}

void RelationCatalog::loadSqlite(QSqlDatabase &db, const QString &name, RelationInfo &info)
{
    QSqlQuery m(db);
    // collate nocase finds the relation whatever its case, and info.name keeps the database's own
    // spelling.
    m.prepare(QStringLiteral("select name, type from sqlite_master where type in ('table','view') and name = ? "
                             "collate nocase"));
    m.addBindValue(name);
    if (!m.exec() || !m.next())
        return;
    info.found = true;
    info.name = m.value(0).toString();
    info.isView = m.value(1).toString() == u"view";
    m.finish();
    QSqlQuery p(db);
    if (!p.exec(QStringLiteral("PRAGMA table_info(") + quoteIdentifier(info.name) + QLatin1Char(')')))
        return;
    int keyCount = 0;
    QVector<QString> declared;
    while (p.next()) {
        ColumnMeta c;
        c.name = p.value(1).toString();
        const QString decl = p.value(2).toString();
        // A declared type the type table does not recognise (a negative result) falls back to
        // Text.
        const int t = ColumnTypes::fromDeclaredType(decl);
        c.type = t < 0 ? FieldType::Text : t;
        // table_info's pk column is the column's place in the primary key, 0 when not in it. Views
        // get no keys.
        c.key = !info.isView && p.value(5).toInt() > 0;
        keyCount += c.key ? 1 : 0;
        declared.append(decl.trimmed().toUpper());
        info.columns.append(c);
    }
    // A lone INTEGER PRIMARY KEY is the rowid: the database assigns it.
    if (keyCount == 1) {
        for (int i = 0; i < info.columns.size(); ++i)
            if (info.columns[i].key && declared[i] == u"INTEGER")
                info.columns[i].counter = true;
    }
}

void RelationCatalog::loadPostgres(QSqlDatabase &db, const QString &name, RelationInfo &info)
{
    QSqlQuery r(db);
    // Matches tables, views, materialized views, partitioned and foreign tables visible on the
    // search path, by the exact name or its lower-case form. The ORDER BY prefers the exact one,
    // so with both Orders and orders present, "Orders" finds the first.
    r.prepare(QStringLiteral("select c.oid, c.relname, c.relkind from pg_class c "
                             "where c.relkind in ('r','v','m','p','f') and pg_table_is_visible(c.oid) "
                             "and (c.relname = ? or c.relname = lower(?)) "
                             "order by (c.relname = ?) desc limit 1"));
    r.addBindValue(name);
    r.addBindValue(name);
    r.addBindValue(name);
    if (!r.exec() || !r.next())
        return;
    const qlonglong oid = r.value(0).toLongLong();
    info.found = true;
    info.name = r.value(1).toString();
    info.isView = r.value(2).toString() == u"v" || r.value(2).toString() == u"m";
    r.finish();

    QSqlQuery c(db);
    c.prepare(QStringLiteral("select a.attname, a.atttypid::int, format_type(a.atttypid, a.atttypmod), "
                             "a.attidentity::text, coalesce(pg_get_expr(d.adbin, d.adrelid), '') "
                             "from pg_attribute a left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
                             "where a.attrelid = ? and a.attnum > 0 and not a.attisdropped order by a.attnum"));
    c.addBindValue(oid);
    if (!c.exec())
        return;
    while (c.next()) {
        ColumnMeta m;
        m.name = c.value(0).toString();
        const int t = ColumnTypes::fromPostgresType(c.value(1).toInt(), QMetaType::QString);
        m.type = t;
        const QString identity = c.value(3).toString();
        // A counter is an identity column (always or by default) or one whose default calls
        // nextval(), as a serial column's does.
        m.counter = identity == u"a" || identity == u"d" || c.value(4).toString().startsWith(u"nextval(");
        info.columns.append(m);
    }
    c.finish();
    // Indexed now, because the key loop below finds columns through byName.
    info.index();

    qlonglong keyOid = oid;
    if (info.isView) {
        // A view over one table: its columns named like that table's key
        // columns are keys, and rows are written through the view (an
        // automatically updatable view in PostgreSQL).
        QSqlQuery v(db);
        v.prepare(QStringLiteral("select distinct dep.refobjid from pg_rewrite rw "
                                 "join pg_depend dep on dep.objid = rw.oid and dep.classid = 'pg_rewrite'::regclass "
                                 "and dep.refclassid = 'pg_class'::regclass "
                                 "join pg_class t on t.oid = dep.refobjid "
                                 "where rw.ev_class = ? and dep.refobjid <> ? and t.relkind in ('r','p')"));
        v.addBindValue(oid);
        v.addBindValue(oid);
        QList<qlonglong> bases;
        if (v.exec())
            while (v.next())
                bases << v.value(0).toLongLong();
        // A view over no base table or over several keeps no keys.
        if (bases.size() != 1)
            return;
        keyOid = bases.first();
    }
    QSqlQuery k(db);
    k.prepare(QStringLiteral("select a.attname, a.attidentity::text, coalesce(pg_get_expr(d.adbin, d.adrelid), '') "
                             "from pg_index i join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey) "
                             "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
                             "where i.indrelid = ? and i.indisprimary"));
    k.addBindValue(keyOid);
    if (!k.exec())
        return;
    while (k.next()) {
        const QString keyName = k.value(0).toString();
        const QString identity = k.value(1).toString();
        // Only a view takes its counter flags from the base table's key columns; a table's flags
        // were already set from its own columns.
        const bool counter = identity == u"a" || identity == u"d" || k.value(2).toString().startsWith(u"nextval(");
        const auto it = info.byName.constFind(keyName.toCaseFolded());
        // A key column that the relation has no column of the same name for is skipped.
        if (it == info.byName.constEnd())
            continue;
        info.columns[*it].key = true;
        if (info.isView)
            info.columns[*it].counter = counter;
    }
}

void RelationCatalog::loadGeneric(QSqlDatabase &db, const QString &name, RelationInfo &info)
{
    QString actual;
    // db.tables(AllTables) lists tables and views, which are compared without case; the driver's
    // spelling is kept.
    for (const QString &t : db.tables(QSql::AllTables)) {
        if (t.compare(name, Qt::CaseInsensitive) == 0) {
            actual = t;
            break;
        }
    }
    if (actual.isEmpty())
        return;
    info.found = true;
    info.name = actual;
    info.isView = db.tables(QSql::Views).contains(actual);
    const QSqlRecord rec = db.record(actual);
    const QSqlIndex pk = db.primaryIndex(actual);
    for (int i = 0; i < rec.count(); ++i) {
        ColumnMeta m;
        m.name = rec.fieldName(i);
        // The type comes from the Qt meta type the driver reports, the key from the driver's
        // primary index, the counter from its auto-value flag.
        m.type = ColumnTypes::fromMetaType(rec.field(i).metaType().id());
        m.key = pk.contains(m.name);
        m.counter = rec.field(i).isAutoValue();
        info.columns.append(m);
    }
}

} // namespace tess
