#pragma once

#include "Recordset.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace tess {

class StatementCache;

// A column of a table or view, as the schema declares it.
struct ColumnMeta {
    QString name;
    int type = FieldType::Text;
    bool key = false;
    bool counter = false;
};

struct RelationInfo {
    bool found = false;
    QString name; // as the database spells it
    bool isView = false;
    QVector<ColumnMeta> columns;
    QHash<QString, int> byName; // case-folded

    const ColumnMeta *column(const QString &n) const
    {
        const auto it = byName.constFind(n.toCaseFolded());
        return it == byName.constEnd() ? nullptr : &columns[*it];
    }
    void index()
    {
        byName.clear();
        for (int i = 0; i < columns.size(); ++i)
            byName.insert(columns[i].name.toCaseFolded(), i);
    }
};

// What the database says about its tables and views (column types, keys,
// counters), read once per relation and kept until cleared. Loading needs
// it for the types SQLite hides behind views and for the base table and
// key a save writes back to.
class RelationCatalog
{
public:
    enum class Source { SQLite, PostgreSQL, Generic };

    // The relation `name` (without regard to case), or null when the
    // database has no such table or view.
    const RelationInfo *relation(QSqlDatabase &db, const QString &name, Source source);
    void clear();
    // SQLite: forgets everything when PRAGMA schema_version moved.
    void checkSqliteSchemaVersion(QSqlDatabase &db);
    // The same with the PRAGMA kept prepared in `statements`; true when
    // the version moved (the catalog was cleared).
    bool checkSqliteSchemaVersion(QSqlDatabase &db, StatementCache &statements);

private:
    static void loadSqlite(QSqlDatabase &db, const QString &name, RelationInfo &info);
    static void loadPostgres(QSqlDatabase &db, const QString &name, RelationInfo &info);
    static void loadGeneric(QSqlDatabase &db, const QString &name, RelationInfo &info);

    QHash<QString, RelationInfo> m_relations; // case-folded name
    qint64 m_schemaVersion = -1;
};

} // namespace tess
