/*
 * Builds and checks the program's database schema from the table and view definitions of
 * SchemaModel. A catalog built on first use indexes those definitions by lower-case name and
 * answers the description queries: names, columns, key columns, column types and canonical
 * spellings. create() sets SQLite's file marks, then runs the record DDL, the seed rows and the
 * change log statements in one transaction. The checking functions list what a live database holds
 * and compare it with the catalog.
 */
#include "Schema.h"

#include "ChangeLogSchema.h"
#include "DatabaseIdentityTable.h"
#include "FeedTokenTable.h"
#include "SchemaModel.h"

#include "core/app/settings/ProgramFolder.h"
#include "core/data/Recordset.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace tess {

using namespace schema;

namespace {

// Index of the description by lower-case name, built once.
struct ObjectInfo {
    QString name;
    bool isView = false;
    // Set from the column of kind Key; it stays empty for a view or for a table without such a
    // column.
    QString key; // table key column
    TableRole role = TableRole::Main;
    QStringList columns;
    QHash<QString, int> typeByColumn;      // lower-case column -> FieldType
    QHash<QString, QString> nameByColumn;  // lower-case column -> spelling
};

// Name lists keep the definitions' order. Each table appears in `tables` and in exactly one of the
// main, group or lookup lists, while byName indexes tables and views alike.
struct Catalog {
    QVector<ObjectInfo> objects;
    QHash<QString, int> byName; // lower-case name -> index
    QStringList tables, mainTables, groupTables, lookupTables, views;
};

const Catalog &catalog()
{
    // A function-local static, so it is built on the first call, once even under concurrent first
    // calls, and only read afterwards.
    static const Catalog c = [] {
        Catalog cat;
        for (const TableDef &t : tables()) {
            ObjectInfo o;
            o.name = t.name;
            o.role = t.role;
            for (const ColumnDef &col : t.columns) {
                o.columns << col.name;
                // fieldType() maps the column kind to the FieldType value kept as int; lookups by
                // column use the lower-case name.
                o.typeByColumn.insert(col.name.toLower(), fieldType(col.kind));
                o.nameByColumn.insert(col.name.toLower(), col.name);
                if (col.kind == Kind::Key)
                    o.key = col.name;
            }
            cat.tables << t.name;
            if (t.role == TableRole::Main)
                cat.mainTables << t.name;
            else if (t.role == TableRole::Group)
                cat.groupTables << t.name;
            else
                cat.lookupTables << t.name;
            cat.byName.insert(t.name.toLower(), cat.objects.size());
            cat.objects << o;
        }
        // Views come from the SQLite definitions. In debug builds, a view named like a table, or a
        // column repeated within a view, trips the asserts.
        for (const ViewDef &v : views(Schema::Engine::SQLite)) {
            ObjectInfo o;
            o.name = v.name;
            o.isView = true;
            for (const ViewColumnDef &col : v.columns) {
                Q_ASSERT(!o.typeByColumn.contains(col.name.toLower()));
                o.columns << col.name;
                o.typeByColumn.insert(col.name.toLower(), col.type);
                o.nameByColumn.insert(col.name.toLower(), col.name);
            }
            cat.views << v.name;
            Q_ASSERT(!cat.byName.contains(v.name.toLower()));
            cat.byName.insert(v.name.toLower(), cat.objects.size());
            cat.objects << o;
        }
        return cat;
    }();
    return c;
}

// Trims and lower-cases the name, so " Users " and "USERS" find the same entry. Returns null when
// no table or view has that name.
const ObjectInfo *find(const QString &name)
{
    const Catalog &c = catalog();
    const auto it = c.byName.constFind(name.trimmed().toLower());
    // The pointer points into the static catalog and stays valid for the program's life.
    return it == c.byName.constEnd() ? nullptr : &c.objects[*it];
}

// The native error code becomes the status number when it is a non-zero integer; a code that is
// not a number, or zero, gives -1. An empty message becomes "unknown database error", and any
// context goes in front.
DataStatus sqlFailure(const QSqlError &e, const QString &context)
{
    bool ok = false;
    int number = e.nativeErrorCode().toInt(&ok);
    if (!ok || number == 0)
        number = -1;
    QString text = e.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("unknown database error");
    return DataStatus::failure(number, context.isEmpty() ? text : context + QStringLiteral(": ") + text);
}

DataStatus exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        // Only the statement's first line serves as context, cut to 80 characters: a 100-character
        // line becomes its first 77 characters plus "...".
        QString head = sql.section(QLatin1Char('\n'), 0, 0);
        if (head.size() > 80)
            head = head.left(77) + QStringLiteral("...");
        return sqlFailure(query.lastError(), head);
    }
    return DataStatus::success();
}

// The value to bind for a date/time: wall-clock text on both engines (a
// QDateTime goes to PostgreSQL as "timestamp with time zone" and would be
// shifted by the session's time zone).
QVariant dateValue(Schema::Engine, const QDateTime &value)
{
    return Schema::sqliteDateTime(value);
}

// Inserts one row per text through one prepared statement. The optional second column takes
// extraValues[i] for the i-th text. The first failing row stops the loop and is returned.
DataStatus insertTexts(QSqlDatabase &db, const QString &table, const QString &column, const QStringList &texts,
                       const QString &extraColumn = QString(), const QVariantList &extraValues = {})
{
    QSqlQuery query(db);
    const QString sql = extraColumn.isEmpty()
        ? QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column)
        : QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, column, extraColumn);
    if (!query.prepare(sql))
        return sqlFailure(query.lastError(), sql);
    for (int i = 0; i < texts.size(); ++i) {
        query.addBindValue(texts[i]);
        if (!extraColumn.isEmpty())
            query.addBindValue(extraValues.value(i));
        if (!query.exec())
            return sqlFailure(query.lastError(), QStringLiteral("seed ") + table);
    }
    return DataStatus::success();
}

// Fills the lookup tables and the administrator row as the options ask. Each part is skipped when
// its option is off, and the first failure is returned.
DataStatus seed(QSqlDatabase &db, Schema::Engine engine, const Schema::SeedOptions &options)
{
    if (options.lookupRows) {
        // Keys follow the order of the texts (1, 2, ...): the task links rely
        // on PredType 1..4 and the day plan on reply status 2 "awaiting".
        const QVariantList open{1, 1, 0, 1, 1, 0};
        DataStatus s = insertTexts(db, QStringLiteral("Statusn"), QStringLiteral("StatusDesc"), Schema::statusTexts(),
                                   QStringLiteral("StatusR"), open);
        // A DataStatus tests true on success, so each table is seeded only while every earlier one
        // succeeded.
        if (s)
            s = insertTexts(db, QStringLiteral("StatusRepl"), QStringLiteral("ReplDesc"), Schema::replyStatusTexts());
        if (s)
            s = insertTexts(db, QStringLiteral("Priority"), QStringLiteral("PriorityDesc"), Schema::priorityTexts());
        if (s)
            s = insertTexts(db, QStringLiteral("PredType"), QStringLiteral("PreTypeDescr"),
                            Schema::predecessorTypeTexts());
        if (s) {
            // One Parent 0 per department text, so all seven departments sit at the top level.
            QVariantList parents;
            for (int i = 0; i < Schema::departmentTexts().size(); ++i)
                parents << 0;
            s = insertTexts(db, QStringLiteral("Department"), QStringLiteral("DepartmentDesc"),
                            Schema::departmentTexts(), QStringLiteral("Parent"), parents);
        }
        if (!s)
            return s;
    }
    if (options.administrator) {
        // Status 0 (all rights whatever the flags say), every right set,
        // no password yet: the first login sets one.
        QStringList cols{QStringLiteral("UserName"), QStringLiteral("PersonKey"), QStringLiteral("Status"),
                         QStringLiteral("Categories"), QStringLiteral("cType")};
        QVariantList values{options.administratorName, 0, 0, 0, 0};
        // The right flags are every column from CompanyShow through DocumentShowOnly, inclusive,
        // in the users definition's column order, and each is bound to 1.
        const QStringList all = Schema::tableColumns(QStringLiteral("users"));
        const int first = all.indexOf(QStringLiteral("CompanyShow"));
        const int last = all.indexOf(QStringLiteral("DocumentShowOnly"));
        for (int i = first; i <= last; ++i) {
            cols << all[i];
            values << 1;
        }
        // UserRecord 0 and the current local time as TimeRecord stamp the row.
        cols << QStringLiteral("UserRecord") << QStringLiteral("TimeRecord");
        values << 0 << dateValue(engine, QDateTime::currentDateTime());
        // One "?" per column, so the placeholders match the values bound below one for one.
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery query(db);
        const QString sql = QStringLiteral("INSERT INTO users (%1) VALUES (%2)")
                                .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (!query.prepare(sql))
            return sqlFailure(query.lastError(), QStringLiteral("seed users"));
        for (const QVariant &v : values)
            query.addBindValue(v);
        if (!query.exec())
            return sqlFailure(query.lastError(), QStringLiteral("seed users"));
    }
    return DataStatus::success();
}

// The tables, indexes and views, before the seed rows (which the change
// log's triggers would otherwise log).
QStringList recordDdl(Schema::Engine engine)
{
    QStringList out;
    // On PostgreSQL the citext extension is created before any table. When that statement fails,
    // create() adds a hint to its error.
    if (engine == Schema::Engine::PostgreSQL)
        out << QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext");
    // Every table comes before any index, and every index before the views, so each index finds
    // its table.
    for (const TableDef &t : tables())
        out << createTableSql(t, engine);
    for (const TableDef &t : tables())
        out << createIndexSql(t, engine);
    for (const ViewDef &v : views(engine))
        out << createViewSql(v);
    // The feed and identity tables are made empty along with the rest; their ensure() functions
    // serve older databases.
    out << FeedTokenTable::createSql(engine);
    out << DatabaseIdentityTable::createSql(engine);
    return out;
}

// Stops at the first failing statement and returns its status. Earlier statements are not undone
// here; create() rolls them back with its transaction.
DataStatus execAll(QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &statement : statements)
        if (DataStatus status = exec(db, statement); !status)
            return status;
    return DataStatus::success();
}

// Sorts the copy taken by value, ignoring case.
QStringList byName(QStringList list)
{
    list.sort(Qt::CaseInsensitive);
    return list;
}

} // namespace

// --- Creating -------------------------------------------------------------

QStringList Schema::ddl(Engine engine)
{
    // The statements create() runs, without the seed rows: the record DDL, then the change log.
    return recordDdl(engine) + ChangeLogSchema::statements(engine);
}

QString Schema::ddlScript(Engine engine)
{
    // Each statement ends with ";" and a blank line, so the text runs as one script.
    QString text = QStringLiteral("-- Tessarine database schema %1 for %2, generated from src/core/schema\n\n")
                       .arg(Version)
                       .arg(engine == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"));
    for (const QString &s : ddl(engine))
        text += s + QStringLiteral(";\n\n");
    return text;
}

std::optional<Schema::Engine> Schema::engineOf(const QSqlDatabase &db)
{
    // Matched by prefix of the Qt driver name. Any other driver gives no engine, and callers then
    // fail with "unsupported database driver".
    const QString driver = db.driverName();
    if (driver.startsWith(QLatin1String("QSQLITE")))
        return Engine::SQLite;
    if (driver.startsWith(QLatin1String("QPSQL")))
        return Engine::PostgreSQL;
    return std::nullopt;
}

// Works out the engine from the driver and hands over to the overload below.
DataStatus Schema::create(QSqlDatabase &db, const SeedOptions &seedOptions)
{
    const auto engine = engineOf(db);
    if (!engine)
        return DataStatus::failure(-1, QStringLiteral("unsupported database driver \"%1\" (QSQLITE or QPSQL)")
                                           .arg(db.driverName()));
    return create(db, *engine, seedOptions);
}

DataStatus Schema::create(QSqlDatabase &db, Engine engine, const SeedOptions &seedOptions)
{
    if (!db.isOpen())
        return DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("the database is not open"));
    // Refuses a database that already holds any table or view whose name, in any case, is in the
    // description, and lists them. Tables the description does not know do not block.
    QString error;
    const QStringList existing = existingSchemaObjects(db, &error);
    if (!error.isEmpty())
        return DataStatus::failure(-1, error);
    if (!existing.isEmpty())
        return DataStatus::failure(-1, QStringLiteral("the database already holds tables or views of Tessarine: %1")
                                           .arg(existing.join(QStringLiteral(", "))));

    if (engine == Engine::SQLite) {
        // Marks the file as ours; these pragmas may not run in a transaction
        // on every version, so they come first (a failed create leaves only
        // an empty marked file).
        DataStatus s = exec(db, QStringLiteral("PRAGMA application_id = %1").arg(SqliteApplicationId));
        if (s)
            s = exec(db, QStringLiteral("PRAGMA user_version = %1").arg(Version));
        if (!s)
            return s;
    }
    if (!db.transaction())
        return sqlFailure(db.lastError(), QStringLiteral("begin transaction"));
    // The change log and its triggers are created last, after the seed rows.
    DataStatus status = execAll(db, recordDdl(engine));
    if (status)
        status = seed(db, engine, seedOptions);
    if (status)
        status = execAll(db, ChangeLogSchema::statements(engine));
    // A failure anywhere rolls back all DDL and seed rows. The citext hint is added only when a
    // PostgreSQL error mentions both citext and EXTENSION.
    if (!status) {
        db.rollback();
        if (engine == Engine::PostgreSQL && status.description.contains(QLatin1String("citext"))
            && status.description.contains(QLatin1String("EXTENSION"), Qt::CaseInsensitive))
            status.description += QStringLiteral(
                " (the citext extension must be installable by this user: ask the database owner to run "
                "\"create extension citext\" first)");
        return status;
    }
    if (!db.commit()) {
        const DataStatus s = sqlFailure(db.lastError(), QStringLiteral("commit"));
        db.rollback();
        return s;
    }
    return DataStatus::success();
}

// An existing empty file is accepted and filled; a file with content is refused.
DataStatus Schema::createSqliteFile(const QString &path, const SeedOptions &seedOptions)
{
    const QFileInfo info(path);
    if (info.exists() && info.size() > 0)
        return DataStatus::failure(-1, QStringLiteral("%1 exists already").arg(path));
    DataStatus status;
    // A UUID in the connection name keeps it apart from every other connection, even when several
    // files are made at once.
    const QString name = QStringLiteral("tess-schema-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            status = sqlFailure(db.lastError(), QStringLiteral("cannot open %1").arg(path));
        } else {
            status = create(db, Engine::SQLite, seedOptions);
            db.close();
        }
    }
    // Called after the block has ended, so `db` no longer exists; Qt warns when a connection is
    // removed while a handle to it is still alive.
    QSqlDatabase::removeDatabase(name);
    // On any failure the file is deleted, including an empty file that existed before the call.
    if (!status)
        QFile::remove(path);
    return status;
}

// --- Description ----------------------------------------------------------

QStringList Schema::tableNames() { return catalog().tables; }
// Each of these returns a copy of a catalog list, in definition order.
QStringList Schema::mainTableNames() { return catalog().mainTables; }
QStringList Schema::groupTableNames() { return catalog().groupTables; }
QStringList Schema::lookupTableNames() { return catalog().lookupTables; }
QStringList Schema::viewNames() { return catalog().views; }

// tableColumns, viewColumns and columns differ only in which kind of object they accept; an
// unknown name, or one of the wrong kind, gives an empty list.
QStringList Schema::tableColumns(const QString &table)
{
    const ObjectInfo *o = find(table);
    return o && !o->isView ? o->columns : QStringList();
}

QStringList Schema::viewColumns(const QString &view)
{
    const ObjectInfo *o = find(view);
    return o && o->isView ? o->columns : QStringList();
}

QStringList Schema::columns(const QString &tableOrView)
{
    const ObjectInfo *o = find(tableOrView);
    return o ? o->columns : QStringList();
}

bool Schema::isTable(const QString &name)
{
    const ObjectInfo *o = find(name);
    return o && !o->isView;
}

bool Schema::isView(const QString &name)
{
    const ObjectInfo *o = find(name);
    return o && o->isView;
}

// Empty for views, for unknown names and for tables without a Key column.
QString Schema::keyColumn(const QString &table)
{
    const ObjectInfo *o = find(table);
    return o && !o->isView ? o->key : QString();
}

// Returns the defined spelling whatever case was asked; an unknown name comes back unchanged and
// untrimmed.
QString Schema::canonicalName(const QString &tableOrView)
{
    const ObjectInfo *o = find(tableOrView);
    return o ? o->name : tableOrView;
}

QString Schema::canonicalColumnName(const QString &tableOrView, const QString &column)
{
    const ObjectInfo *o = find(tableOrView);
    if (!o)
        return column;
    // A column the object lacks comes back exactly as given.
    return o->nameByColumn.value(column.trimmed().toLower(), column);
}

// Returns -1 for an unknown object or column; otherwise the FieldType value kept in the catalog.
int Schema::columnType(const QString &tableOrView, const QString &column)
{
    const ObjectInfo *o = find(tableOrView);
    if (!o)
        return -1;
    return o->typeByColumn.value(column.trimmed().toLower(), -1);
}

// --- Checking -------------------------------------------------------------

QStringList Schema::missingTables(const QStringList &presentTables)
{
    QSet<QString> present;
    for (const QString &t : presentTables)
        present.insert(t.section(QLatin1Char('.'), -1).toLower());
    QStringList missing;
    for (const QString &t : tableNames()) {
        if (!present.contains(t.toLower()))
            missing << t;
    }
    return missing;
}

// Lists the database's tables and views, each list sorted ignoring case; either output may be
// null. Returns false, with `error` when given, on an unknown engine or a failing query.
bool Schema::existingObjects(QSqlDatabase &db, QStringList *tablesOut, QStringList *viewsOut, QString *error)
{
    const auto engine = engineOf(db);
    QStringList t, v;
    QSqlQuery query(db);
    bool ok = false;
    if (engine == Engine::SQLite) {
        // The LIKE escape makes "_" literal, so only names starting with "sqlite_" (SQLite's own
        // tables) are left out; a name like "sqliteX" is kept.
        ok = query.exec(QStringLiteral(
            "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' "
            "ESCAPE '\\'"));
    } else if (engine == Engine::PostgreSQL) {
        // Limited to the schemas on the search path, without the implicit system schemas; every
        // table type other than VIEW counts as a table.
        ok = query.exec(QStringLiteral(
            "SELECT table_name, CASE WHEN table_type = 'VIEW' THEN 'view' ELSE 'table' END "
            "FROM information_schema.tables WHERE table_schema = ANY (current_schemas(false))"));
    } else {
        if (error)
            *error = QStringLiteral("unsupported database driver \"%1\"").arg(db.driverName());
        return false;
    }
    if (!ok) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        const QString name = query.value(0).toString();
        (query.value(1).toString() == QLatin1String("view") ? v : t) << name;
    }
    if (tablesOut)
        *tablesOut = byName(t);
    if (viewsOut)
        *viewsOut = byName(v);
    return true;
}

// Names the database's tables, then its views, that the description also knows, in the
// description's spelling. When the listing fails, the result is empty and `error` is set.
QStringList Schema::existingSchemaObjects(QSqlDatabase &db, QString *error)
{
    QStringList t, v;
    if (!existingObjects(db, &t, &v, error))
        return {};
    QStringList found;
    for (const QString &name : t + v) {
        if (find(name))
            found << canonicalName(name);
    }
    return found;
}

// Only tables are compared: a database holding every described table passes even when views are
// missing, and extra tables are ignored.
bool Schema::isTessarineDatabase(QSqlDatabase &db, QString *reason)
{
    if (!db.isOpen()) {
        if (reason)
            *reason = QStringLiteral("the database is not open");
        return false;
    }
    QStringList t;
    QString error;
    if (!existingObjects(db, &t, nullptr, &error)) {
        if (reason)
            *reason = QStringLiteral("the database cannot be read: ") + error;
        return false;
    }
    const QStringList missing = missingTables(t);
    if (!missing.isEmpty()) {
        // Tells a foreign database, where every table is missing, from an incomplete one, where
        // only some are.
        if (reason) {
            *reason = missing.size() == tableNames().size()
                ? QStringLiteral("it holds none of the tables of Tessarine")
                : QStringLiteral("tables of Tessarine are missing: ") + missing.join(QStringLiteral(", "));
        }
        return false;
    }
    if (reason)
        reason->clear();
    return true;
}

// --- Templates --------------------------------------------------------------

QString Schema::defaultTemplatePath()
{
    // Resolves the file under "templates/" through ProgramFolder::shareFile(), as
    // emptyTemplatePath() does for the empty template.
    return ProgramFolder::shareFile(QStringLiteral("templates/") + defaultTemplateFileName());
}

QString Schema::emptyTemplatePath()
{
    return ProgramFolder::shareFile(QStringLiteral("templates/") + emptyTemplateFileName());
}

// --- Values -------------------------------------------------------------

QString Schema::sqliteDateTime(const QDateTime &value)
{
    // A 24-hour clock with seconds and no zone or fraction; milliseconds are dropped.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QStringList Schema::statusTexts()
{
    // Keys: 1 is the status of a new project, task and document.
    // Statusn.StatusR: open 1, finished 0.
    return {QStringLiteral("Not started"), QStringLiteral("In progress"), QStringLiteral("Completed"),
            QStringLiteral("Waiting"),     QStringLiteral("Deferred"),    QStringLiteral("Cancelled")};
}

QStringList Schema::replyStatusTexts()
{
    // Key 2 is "a reply is awaited": the day plan lists documents with
    // Replied = 2.
    return {QStringLiteral("No reply needed"), QStringLiteral("Reply required"), QStringLiteral("Replied")};
}

// Seeded in this order, so Low, Normal and High get keys 1, 2 and 3.
QStringList Schema::priorityTexts()
{
    return {QStringLiteral("Low"), QStringLiteral("Normal"), QStringLiteral("High")};
}

QStringList Schema::predecessorTypeTexts()
{
    // In the order of the link type codes: 1 finish-start, 2 start-start,
    // 3 finish-finish, 4 start-finish.
    return {QStringLiteral("Finish-to-Start"), QStringLiteral("Start-to-Start"), QStringLiteral("Finish-to-Finish"),
            QStringLiteral("Start-to-Finish")};
}

// Seeded as seven top-level departments with keys 1 to 7 in this order.
QStringList Schema::departmentTexts()
{
    return {QStringLiteral("Management"), QStringLiteral("Sales"),      QStringLiteral("Purchasing"),
            QStringLiteral("Production"), QStringLiteral("Engineering"), QStringLiteral("Finance"),
            QStringLiteral("Administration")};
}

} // namespace tess
