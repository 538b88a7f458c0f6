#include "DataGateway.h"

#include "ColumnTypes.h"
#include "FieldHelpers.h"
#include "SqlDialect.h"
#include "WebBackend.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <utility>

namespace tess {

namespace {

enum class Engine { None, SQLite, PostgreSQL, Odbc };

Engine engineOfKind(const QString &kind)
{
    if (kind == u"0" || kind == u"1" || kind == u"5")
        return Engine::SQLite;
    if (kind == u"2")
        return Engine::PostgreSQL;
    if (kind == u"3" || kind == u"4")
        return Engine::Odbc;
    return Engine::None;
}

// Runs a function when the scope ends, on every path.
class ScopeGuard
{
public:
    explicit ScopeGuard(std::function<void()> f) : m_f(std::move(f)) {}
    ~ScopeGuard()
    {
        if (m_f)
            m_f();
    }
    ScopeGuard(const ScopeGuard &) = delete;
    ScopeGuard &operator=(const ScopeGuard &) = delete;

private:
    std::function<void()> m_f;
};

// The hourglass of the user interface, restored on every path.
class BusyCursor
{
public:
    explicit BusyCursor(const std::function<void(bool)> &hook) : m_hook(hook)
    {
        if (m_hook)
            m_hook(true);
    }
    ~BusyCursor()
    {
        if (m_hook)
            m_hook(false);
    }

private:
    const std::function<void(bool)> &m_hook;
};

// One transaction: begin(), commit(); anything else rolls back when the
// guard goes out of scope. SQLite takes the write lock at once (BEGIN
// IMMEDIATE) so that the busy timeout covers it.
class TransactionGuard
{
public:
    TransactionGuard(QSqlDatabase db, bool sqlite) : m_db(std::move(db)), m_sqlite(sqlite) {}
    ~TransactionGuard()
    {
        if (!m_active)
            return;
        if (m_sqlite) {
            QSqlQuery q(m_db);
            q.exec(QStringLiteral("ROLLBACK"));
        } else {
            m_db.rollback();
        }
    }
    bool begin(QSqlError *error)
    {
        if (m_sqlite) {
            QSqlQuery q(m_db);
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                *error = q.lastError();
                return false;
            }
        } else if (!m_db.transaction()) {
            *error = m_db.lastError();
            return false;
        }
        m_active = true;
        return true;
    }
    bool commit(QSqlError *error)
    {
        if (m_sqlite) {
            QSqlQuery q(m_db);
            if (!q.exec(QStringLiteral("COMMIT"))) {
                *error = q.lastError();
                return false;
            }
        } else if (!m_db.commit()) {
            *error = m_db.lastError();
            return false;
        }
        m_active = false;
        return true;
    }

private:
    QSqlDatabase m_db;
    bool m_sqlite;
    bool m_active = false;
};

DataStatus statusFromError(const QSqlError &e, int fallback)
{
    int number = fallback;
    bool ok = false;
    const QString native = e.nativeErrorCode();
    const int code = native.toInt(&ok);
    if (ok && code != 0)
        number = code;
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unknown database error");
    if (!ok && !native.isEmpty())
        text += QStringLiteral(" (") + native + QLatin1Char(')');
    return DataStatus::failure(number, text);
}

QString quoteIdent(const QString &name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// How a loaded value is brought to its field's representation.
enum class Conv : unsigned char { None, Int, Double, Date, Bool, Text };

Conv convFor(int type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return Conv::Int;
    case FieldType::Single:
    case FieldType::Double: return Conv::Double;
    case FieldType::Date: return Conv::Date;
    case FieldType::Boolean: return Conv::Bool;
    case -1: return Conv::None;
    default: return Conv::Text;
    }
}

inline void convert(QVariant &v, Conv c)
{
    if (v.isNull()) {
        if (v.isValid())
            v = QVariant();
        return;
    }
    const int id = v.typeId();
    switch (c) {
    case Conv::None:
        return;
    case Conv::Int:
        if (id != QMetaType::Int) {
            bool ok;
            const qlonglong x = v.toLongLong(&ok);
            if (ok && x >= INT_MIN && x <= INT_MAX) {
                v = int(x);
            } else {
                const double dd = v.toDouble(&ok);
                if (ok && dd >= INT_MIN && dd <= INT_MAX)
                    v = int(roundHalfEven(dd));
            }
        }
        return;
    case Conv::Double:
        if (id != QMetaType::Double) {
            bool ok;
            const double x = v.toDouble(&ok);
            if (ok)
                v = x;
        }
        return;
    case Conv::Date:
        if (id == QMetaType::QString) {
            const QDateTime dt = SqlDialect::parseIsoDateTime(*static_cast<const QString *>(v.constData()));
            if (dt.isValid())
                v = dt;
        } else if (id == QMetaType::QDate) {
            v = QDateTime(v.toDate(), QTime(0, 0));
        } else if (id == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            if (dt.timeSpec() != Qt::LocalTime) // wall clock: keep the parts, drop the zone
                v = QDateTime(dt.date(), dt.time());
        }
        return;
    case Conv::Bool:
        if (id != QMetaType::Bool) {
            bool ok;
            const double x = v.toDouble(&ok);
            v = ok ? x != 0.0 : v.toBool();
        }
        return;
    case Conv::Text:
        if (id != QMetaType::QString) {
            if (id == QMetaType::QDateTime)
                v = SqlDialect::toDateText(v.toDateTime());
            else if (id != QMetaType::QByteArray)
                v = v.toString();
        }
        return;
    }
}

// "yyyy-MM-dd[ HH:mm:ss]" as one number (for sharing equal dates); false
// for any other text.
bool packDateText(const QString &text, qint64 *key)
{
    const qsizetype n = text.size();
    if (n != 10 && n != 19)
        return false;
    const QChar *p = text.constData();
    qint64 k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (i == 4 || i == 7) {
            if (c != u'-')
                return false;
        } else if (i == 10) {
            if (c != u' ' && c != u'T')
                return false;
        } else if (i == 13 || i == 16) {
            if (c != u':')
                return false;
        } else if (c >= u'0' && c <= u'9') {
            k = k * 10 + (c - u'0');
        } else {
            return false;
        }
    }
    *key = n == 10 ? k * 1000000 : k;
    return true;
}

// Type of a column that the engine did not declare (an expression): from
// its values. Whole numbers 3 (5 when one is beyond 32 bits), any fraction
// 5, text that is all "yyyy-MM-dd[ HH:mm:ss]" 7, other text 202.
int typeFromValues(const std::vector<Recordset::Row> &rows, int column)
{
    bool anyInt = false, anyDouble = false, anyText = false, allDates = true, wide = false, anyOther = false;
    for (const Recordset::Row &r : rows) {
        const QVariant &v = r.values[column];
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Int:
            anyInt = true;
            break;
        case QMetaType::LongLong: {
            anyInt = true;
            const qlonglong x = v.toLongLong();
            if (x < INT_MIN || x > INT_MAX)
                wide = true;
            break;
        }
        case QMetaType::Double:
            anyDouble = true;
            break;
        case QMetaType::QString: {
            anyText = true;
            if (allDates) {
                const QString &s = *static_cast<const QString *>(v.constData());
                allDates = (s.size() == 10 || s.size() == 19) && SqlDialect::parseIsoDateTime(s).isValid();
            }
            break;
        }
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            break;
        default:
            anyOther = true;
            break;
        }
    }
    if (anyText)
        return (allDates && !anyInt && !anyDouble && !anyOther) ? FieldType::Date : FieldType::Text;
    if (anyOther)
        return FieldType::Text;
    if (anyDouble || wide)
        return FieldType::Double;
    if (anyInt)
        return FieldType::Integer;
    return FieldType::Text; // all null
}

// A column of a table or view, as the schema declares it.
struct ColumnMeta {
    QString name;
    int type = FieldType::Text;
    bool key = false;
    bool counter = false;
};

struct RelationInfo {
    bool found = false;
    QString name;      // as the database spells it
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

// The one table or view a SELECT reads ("select ... from X [alias]
// [where|order|group|having|limit ...]"); empty when it reads several.
QString singleRelation(const QString &sql, QHash<QString, QString> *spelling)
{
    const QVector<SqlToken> all = SqlDialect::tokenize(sql);
    QVector<const SqlToken *> t;
    for (const SqlToken &tok : all)
        if (tok.kind != SqlToken::Space && tok.kind != SqlToken::Comment)
            t.append(&tok);
    auto isWord = [&](int i, const char *w) {
        return i < t.size() && t[i]->kind == SqlToken::Word && t[i]->text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    auto isSym = [&](int i, const char *s) {
        return i < t.size() && t[i]->kind == SqlToken::Symbol && t[i]->text == QLatin1String(s);
    };
    if (!isWord(0, "select"))
        return QString();
    int depth = 0, from = -1;
    for (int i = 1; i < t.size(); ++i) {
        if (isSym(i, "("))
            ++depth;
        else if (isSym(i, ")"))
            --depth;
        else if (depth == 0 && isWord(i, "from")) {
            from = i;
            break;
        } else if (depth == 0 && spelling && t[i]->kind == SqlToken::Word)
            spelling->insert(t[i]->text.toCaseFolded(), t[i]->text);
        else if (depth == 0 && spelling && t[i]->kind == SqlToken::QuotedIdent && t[i]->text.size() > 2)
            spelling->insert(t[i]->text.mid(1, t[i]->text.size() - 2).toCaseFolded(), t[i]->text.mid(1, t[i]->text.size() - 2));
    }
    if (from < 0 || from + 1 >= t.size())
        return QString();
    int i = from + 1;
    auto identText = [&](int k) -> QString {
        if (t[k]->kind == SqlToken::Word)
            return t[k]->text;
        if (t[k]->kind == SqlToken::QuotedIdent && t[k]->text.size() > 2)
            return t[k]->text.mid(1, t[k]->text.size() - 2);
        return QString();
    };
    QString name = identText(i);
    if (name.isEmpty())
        return QString();
    ++i;
    if (isSym(i, ".") && i + 1 < t.size()) { // schema.name
        name = identText(i + 1);
        if (name.isEmpty())
            return QString();
        i += 2;
    }
    static const char *const enders[] = {"where", "order", "group", "having", "limit", "offset", "for"};
    auto isEnder = [&](int k) {
        if (k >= t.size() || isSym(k, ";"))
            return true;
        for (const char *e : enders)
            if (isWord(k, e))
                return true;
        return false;
    };
    if (!isEnder(i)) { // alias
        if (isWord(i, "as"))
            ++i;
        if (i < t.size() && (t[i]->kind == SqlToken::Word || t[i]->kind == SqlToken::QuotedIdent)
            && !isWord(i, "join") && !isWord(i, "inner") && !isWord(i, "left") && !isWord(i, "right")
            && !isWord(i, "full") && !isWord(i, "cross") && !isWord(i, "natural") && !isWord(i, "union"))
            ++i;
        else
            return QString();
    }
    if (!isEnder(i))
        return QString();
    // Nothing after may bring in a second relation at the top level.
    depth = 0;
    for (int k = i; k < t.size(); ++k) {
        if (isSym(k, "("))
            ++depth;
        else if (isSym(k, ")"))
            --depth;
        else if (depth == 0 && (isWord(k, "union") || isWord(k, "join") || isWord(k, "intersect") || isWord(k, "except")))
            return QString();
    }
    return name;
}

QAtomicInteger<quint64> g_connectionCounter;

} // namespace

// ---------------------------------------------------------------- data

struct DataGateway::Data {
    ConnectionSettings settings;
    bool webMode = false;
    QString webBase;
    std::shared_ptr<WebBackend> web;
    bool busy = false;
    bool inLogin = false; // the login window is up (it may read through the gateway)
    QString connName = QStringLiteral("tessarine-gateway-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    SqlDialect dialect;
    Engine engine = Engine::None;
    QHash<QString, RelationInfo> relations; // case-folded name
    qint64 schemaVersion = -1;
    std::unique_ptr<TransactionGuard> unit; // an open DataGateway::Transaction

    const RelationInfo *relation(QSqlDatabase &db, const QString &name);
    void loadSqlite(QSqlDatabase &db, const QString &name, RelationInfo &info);
    void loadPostgres(QSqlDatabase &db, const QString &name, RelationInfo &info);
    void loadGeneric(QSqlDatabase &db, const QString &name, RelationInfo &info);
    void checkSqliteSchemaVersion(QSqlDatabase &db);
};

void DataGateway::Data::checkSqliteSchemaVersion(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA schema_version")) && q.next()) {
        const qint64 v = q.value(0).toLongLong();
        if (v != schemaVersion) {
            relations.clear();
            schemaVersion = v;
        }
    }
}

const RelationInfo *DataGateway::Data::relation(QSqlDatabase &db, const QString &name)
{
    const QString key = name.toCaseFolded();
    auto it = relations.find(key);
    if (it == relations.end()) {
        RelationInfo info;
        if (engine == Engine::SQLite)
            loadSqlite(db, name, info);
        else if (engine == Engine::PostgreSQL || dialect.engine() == SqlDialect::Engine::PostgreSQL)
            loadPostgres(db, name, info); // also PostgreSQL through ODBC
        else
            loadGeneric(db, name, info);
        info.index();
        it = relations.insert(key, info);
    }
    return it->found ? &*it : nullptr;
}

void DataGateway::Data::loadSqlite(QSqlDatabase &db, const QString &name, RelationInfo &info)
{
    QSqlQuery m(db);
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
    if (!p.exec(QStringLiteral("PRAGMA table_info(") + quoteIdent(info.name) + QLatin1Char(')')))
        return;
    int keyCount = 0;
    QVector<QString> declared;
    while (p.next()) {
        ColumnMeta c;
        c.name = p.value(1).toString();
        const QString decl = p.value(2).toString();
        const int t = ColumnTypes::fromDeclaredType(decl);
        c.type = t < 0 ? FieldType::Text : t;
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

void DataGateway::Data::loadPostgres(QSqlDatabase &db, const QString &name, RelationInfo &info)
{
    QSqlQuery r(db);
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
        m.counter = identity == u"a" || identity == u"d" || c.value(4).toString().startsWith(u"nextval(");
        info.columns.append(m);
    }
    c.finish();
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
        const bool counter = identity == u"a" || identity == u"d" || k.value(2).toString().startsWith(u"nextval(");
        const auto it = info.byName.constFind(keyName.toCaseFolded());
        if (it == info.byName.constEnd())
            continue;
        info.columns[*it].key = true;
        if (info.isView)
            info.columns[*it].counter = counter;
    }
}

void DataGateway::Data::loadGeneric(QSqlDatabase &db, const QString &name, RelationInfo &info)
{
    QString actual;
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
        m.type = ColumnTypes::fromMetaType(rec.field(i).metaType().id());
        m.key = pk.contains(m.name);
        m.counter = rec.field(i).isAutoValue();
        info.columns.append(m);
    }
}

// ---------------------------------------------------------------- gateway

namespace {
struct DefaultHooks {
    std::function<int(const QString &, const QString &)> columnType;
    std::function<QString(const QString &, const QString &)> columnName;
};
DefaultHooks &defaultHooks()
{
    static DefaultHooks hooks;
    return hooks;
}
} // namespace

void DataGateway::setDefaultSchemaHooks(std::function<int(const QString &, const QString &)> columnType,
                                        std::function<QString(const QString &, const QString &)> columnName)
{
    defaultHooks() = {std::move(columnType), std::move(columnName)};
}

DataGateway::DataGateway()
    : schemaColumnType(defaultHooks().columnType), schemaColumnName(defaultHooks().columnName), d(std::make_unique<Data>())
{
}

DataGateway::~DataGateway() { closeConnections(); }

QString DataGateway::databasePasswordSection() { return QStringLiteral("VavezavEain"); }
QString DataGateway::databasePasswordKey() { return QStringLiteral("DatabasePassword"); }
QString DataGateway::defaultDatabasePassword() { return QStringLiteral("tarn4817"); }

QString DataGateway::buildConnectionString(const QString &kind, const QString &database, const QString &user,
                                           const QString &password, const QString &server,
                                           const QString &databasePassword)
{
    const QString q = QStringLiteral("'");
    if (kind == u"0" || kind == u"1") {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Password=;User ID=Admin;")
               + QStringLiteral("Data Source=") + database + QStringLiteral(";")
               + QStringLiteral("Mode=Share Deny None;Extended Properties=") + q + q + QStringLiteral(";")
               + QStringLiteral("Jet OLEDB:System database=") + QStringLiteral(";")
               + QStringLiteral("Jet OLEDB:Registry Path=") + q + q + QStringLiteral(";")
               + QStringLiteral("Jet OLEDB:Database Password=") + databasePassword + QStringLiteral(";")
               + QStringLiteral("Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;")
               + QStringLiteral("Jet OLEDB:Global Partial Bulk Ops=2;")
               + QStringLiteral("Jet OLEDB:Global Bulk Transactions=1;")
               + QStringLiteral("Jet OLEDB:New Database Password=") + q + q + QStringLiteral(";")
               + QStringLiteral("Jet OLEDB:Create System Database=False;")
               + QStringLiteral("Jet OLEDB:Encrypt Database=False;")
               + QStringLiteral("Jet OLEDB:Don't Copy Locale on Compact=False;")
               + QStringLiteral("Jet OLEDB:Compact Without Replica Repair=False;") + QStringLiteral("Jet OLEDB:SFP=False");
    }
    if (kind == u"2") {
        return QStringLiteral("Provider= '") + QStringLiteral("sqloledb.1") + QStringLiteral("' ")
               + QStringLiteral(";Persist Security Info=True;User ID= '") + user + q + QStringLiteral(";Password= '")
               + password + q + QStringLiteral(";Initial Catalog= '") + database + q + QStringLiteral(";Data Source=")
               + server + QStringLiteral(";Connect Timeout=0");
    }
    if (kind == u"3") {
        return QStringLiteral("Provider= '") + QStringLiteral("MSDASQL.1") + q
               + QStringLiteral(";Persist Security Info=False;Data Source= '") + server + q
               + QStringLiteral(";Connect Timeout=0;Initial Catalog= '") + database + q;
    }
    if (kind == u"4") {
        return QStringLiteral("Provider= '") + QStringLiteral("MSDASQL.1") + q + QStringLiteral(";Password= '")
               + password + q + QStringLiteral(";Persist Security Info=True;User ID= '") + user + q
               + QStringLiteral(";Data Source= '") + server + q + QStringLiteral(";Connect Timeout=0;Initial Catalog= '")
               + database + q;
    }
    if (kind == u"5") {
        return QStringLiteral("Provider= '") + QStringLiteral("Microsoft.Jet.OLEDB.4.0") + q
               + QStringLiteral(";Persist Security Info=False;Data Source= '") + database + q;
    }
    return QString();
}

void DataGateway::setConnection(const ConnectionSettings &settings)
{
    closeConnections();
    d->settings = settings;
    d->engine = engineOfKind(settings.kind);
    d->dialect.setEngine(d->engine == Engine::SQLite ? SqlDialect::Engine::SQLite
                         : d->engine == Engine::PostgreSQL ? SqlDialect::Engine::PostgreSQL
                                                           : SqlDialect::Engine::Generic);
}

const ConnectionSettings &DataGateway::connection() const { return d->settings; }

QString DataGateway::connectionString() const
{
    const ConnectionSettings &s = d->settings;
    return buildConnectionString(s.kind, s.database, s.user, s.password, s.server, s.databasePassword);
}

QString DataGateway::connectionKind() const { return d->settings.kind; }

bool DataGateway::hasConnection() const
{
    const ConnectionSettings &s = d->settings;
    switch (engineOfKind(s.kind)) {
    case Engine::SQLite:
    case Engine::PostgreSQL: return !s.database.isEmpty();
    case Engine::Odbc: return !s.server.isEmpty();
    case Engine::None: return false;
    }
    return false;
}

bool DataGateway::webMode() const { return d->webMode; }
void DataGateway::setWebMode(bool on) { d->webMode = on; }
QString DataGateway::webBase() const { return d->webBase; }
void DataGateway::setWebBase(const QString &base) { d->webBase = base; }
void DataGateway::setWebBackend(std::shared_ptr<WebBackend> backend) { d->web = std::move(backend); }

bool DataGateway::isBusy() const { return d->busy; }

const SqlDialect &DataGateway::dialect() const { return d->dialect; }

void DataGateway::clearSchemaCache()
{
    d->relations.clear();
    d->schemaVersion = -1;
}

void DataGateway::closeConnections()
{
    if (QSqlDatabase::contains(d->connName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(d->connName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(d->connName);
    }
    clearSchemaCache();
}

QSqlDatabase DataGateway::database(DataStatus *status)
{
    if (status)
        *status = DataStatus::success();
    if (QSqlDatabase::contains(d->connName)) {
        QSqlDatabase db = QSqlDatabase::database(d->connName, false);
        if (db.isOpen())
            return db;
    }
    auto fail = [&](DataStatus s) {
        if (status)
            *status = s;
        if (QSqlDatabase::contains(d->connName))
            QSqlDatabase::removeDatabase(d->connName);
        return QSqlDatabase();
    };
    if (!hasConnection())
        return fail(DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("No database is set.")));
    const ConnectionSettings &s = d->settings;
    QString driver;
    switch (d->engine) {
    case Engine::SQLite: driver = QStringLiteral("QSQLITE"); break;
    case Engine::PostgreSQL: driver = QStringLiteral("QPSQL"); break;
    case Engine::Odbc: driver = QStringLiteral("QODBC"); break;
    case Engine::None: break;
    }
    if (!QSqlDatabase::isDriverAvailable(driver))
        return fail(DataStatus::failure(DataErrorCode::ConnectionFailed,
                                        QStringLiteral("The database driver %1 is not available.").arg(driver)));
    if (d->engine == Engine::SQLite && !s.createIfMissing && !QFileInfo::exists(s.database))
        return fail(DataStatus::failure(DataErrorCode::ConnectionFailed,
                                        QStringLiteral("Could not find file '%1'.").arg(s.database)));

    DataStatus result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, d->connName);
        switch (d->engine) {
        case Engine::SQLite:
            db.setDatabaseName(s.database);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            break;
        case Engine::PostgreSQL: {
            QString host = s.server;
            int port = -1;
            const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
            if (colon > 0 && !host.contains(QLatin1Char(']'), Qt::CaseSensitive)) {
                bool ok;
                const int p = host.mid(colon + 1).toInt(&ok);
                if (ok) {
                    port = p;
                    host = host.left(colon);
                }
            }
            db.setHostName(host.isEmpty() ? QStringLiteral("localhost") : host);
            if (port > 0)
                db.setPort(port);
            db.setDatabaseName(s.database);
            db.setUserName(s.user);
            db.setPassword(s.password);
            db.setConnectOptions(QStringLiteral("connect_timeout=15"));
            break;
        }
        case Engine::Odbc: {
            // QODBC puts "DSN=" in front of a name without DRIVER= or
            // SERVER= (and takes those as a whole connection string).
            QString dsn = s.server;
            if (!s.database.isEmpty())
                dsn += QStringLiteral(";DATABASE=") + s.database;
            db.setDatabaseName(dsn);
            if (s.kind == u"4") {
                db.setUserName(s.user);
                db.setPassword(s.password);
            }
            break;
        }
        case Engine::None:
            break;
        }
        if (!db.open()) {
            result = statusFromError(db.lastError(), DataErrorCode::ConnectionFailed);
        } else if (d->engine == Engine::SQLite) {
            QSqlQuery q(db);
            // A file that is not a database fails here already.
            if (!q.exec(QStringLiteral("PRAGMA foreign_keys = ON"))) {
                result = statusFromError(q.lastError(), DataErrorCode::ConnectionFailed);
            } else {
                q.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
                q.exec(QStringLiteral("PRAGMA journal_mode = WAL")); // may stay as is (read-only file)
                q.finish();
                {
                    QSqlQuery check(db);
                    if (!check.exec(QStringLiteral("select count(*) from sqlite_master")))
                        result = statusFromError(check.lastError(), DataErrorCode::ConnectionFailed);
                }
                QString why;
                if (result && !SqlDialect::registerSqliteFunctions(db, &why))
                    result = DataStatus::failure(DataErrorCode::ConnectionFailed, why);
            }
        } else if (d->engine == Engine::PostgreSQL) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET client_min_messages TO WARNING")); // no NOTICE chatter
            q.finish();
            SqlDialect::createPostgresFunctions(db); // best effort: translation does not rely on them
        } else if (d->engine == Engine::Odbc) {
            if (db.driver()->dbmsType() == QSqlDriver::PostgreSQL)
                d->dialect.setEngine(SqlDialect::Engine::PostgreSQL);
        }
    }
    if (!result)
        return fail(result);
    return QSqlDatabase::database(d->connName, false);
}

// ---------------------------------------------------------------- open

DataStatus DataGateway::openRecordset(Recordset &rs, const QString &sql)
{
    rs.close();
    if (d->busy)
        return DataStatus::failure(DataErrorCode::Busy,
                                   QStringLiteral("Operation cannot be performed while executing asynchronously."));
    d->busy = true;
    ScopeGuard busyGuard([this] { d->busy = false; });
    auto login = [this] {
        if (!showLogin || d->inLogin)
            return;
        // The login window may read through the gateway (not busy, and not
        // asked to log in again meanwhile).
        const bool wasBusy = d->busy;
        d->busy = false;
        d->inLogin = true;
        ScopeGuard restore([&] {
            d->inLogin = false;
            d->busy = wasBusy;
        });
        showLogin();
    };
    if (isLoggedIn && !isLoggedIn())
        login();
    BusyCursor cursor(setBusyCursor);

    if (d->webMode) {
        if (!d->web)
            return DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("No web database is set."));
        for (int attempt = 0;; ++attempt) {
            DataStatus st = d->web->open(rs, d->webBase, sql);
            if (st) {
                if (rs.source().isEmpty())
                    rs.setSource(sql);
                return st;
            }
            rs.close();
            // The server answered and refused this statement: that answer is
            // the caller's to report, and logging in again would not change
            // it. Only a lost connection or session goes through the login.
            if (st.number != DataErrorCode::ConnectionFailed && st.number != DataErrorCode::NotLoggedIn)
                return st;
            if (logOut)
                logOut();
            if (attempt == 0) {
                login();
                continue;
            }
            d->busy = false;
            if (showError) {
                showError(QStringLiteral("Error connect"));
                st.reported = true;
            }
            return st;
        }
    }

    if (!hasConnection())
        return DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("No database is set."));
    DataStatus status;
    QSqlDatabase db = database(&status);
    if (!db.isOpen())
        return status;
    if (d->engine == Engine::SQLite)
        d->checkSqliteSchemaVersion(db);

    const QString text = d->dialect.translate(sql);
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
        QVector<Conv> conv(n, Conv::None);

        sqlite3_stmt *stmt = nullptr;
        if (d->engine == Engine::SQLite && q.result()) {
            const QVariant h = q.result()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
                stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
        }
        for (int i = 0; i < n; ++i) {
            FieldInfo &f = fields[i];
            f.name = rec.fieldName(i);
            int type = -1;
            if (d->engine == Engine::SQLite) {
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
            } else if (d->engine == Engine::PostgreSQL) {
                type = ColumnTypes::fromPostgresType(rec.field(i).typeID(), rec.field(i).metaType().id());
            } else {
                type = ColumnTypes::fromMetaType(rec.field(i).metaType().id());
            }
            declared[i] = type >= 0;
            f.type = type < 0 ? FieldType::Text : type;
            conv[i] = type < 0 ? Conv::None : convFor(type);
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
                if (conv[i] == Conv::Date && v.typeId() == QMetaType::QString
                    && packDateText(*static_cast<const QString *>(v.constData()), &key)) {
                    QHash<qint64, QVariant> &cache = dateCache[size_t(i)];
                    const auto hit = cache.constFind(key);
                    if (hit != cache.constEnd()) {
                        out[i] = *hit;
                        continue;
                    }
                    convert(v, Conv::Date);
                    if (cache.size() < dateCacheLimit)
                        cache.insert(key, v);
                    out[i] = std::move(v);
                    continue;
                }
                convert(v, conv[i]);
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
    const RelationInfo *singleInfo = single.isEmpty() ? nullptr : d->relation(db, single);
    for (int i = 0; i < fields.size(); ++i) {
        FieldInfo &f = fields[i];
        const RelationInfo *rel = nullptr;
        const ColumnMeta *col = nullptr;
        if (!originTable[i].isEmpty()) { // SQLite knows the base column, through views as well
            rel = d->relation(db, originTable[i]);
            col = rel ? rel->column(originColumn[i]) : nullptr;
        } else if (d->engine != Engine::SQLite && singleInfo) {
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
            if (!declared[i] || d->engine == Engine::Odbc) {
                f.type = col->type;
                declared[i] = true;
                const Conv c = convFor(f.type);
                for (Recordset::Row &r : rows)
                    convert(r.values[i], c);
            }
        }
        if (!declared[i] && singleInfo && schemaColumnType) {
            const int t = schemaColumnType(singleInfo->name, f.name);
            if (t >= 0) {
                f.type = t;
                declared[i] = true;
                const Conv c = convFor(t);
                for (Recordset::Row &r : rows)
                    convert(r.values[i], c);
            }
        }
        if (!declared[i]) { // an expression: from its values
            f.type = typeFromValues(rows, i);
            const Conv c = convFor(f.type);
            for (Recordset::Row &r : rows)
                convert(r.values[i], c);
        }
        if (d->engine != Engine::SQLite) {
            // PostgreSQL folds unquoted names to lower case: give back the
            // spelling of the SELECT text or of the schema.
            const auto sp = spelling.constFind(f.name.toCaseFolded());
            if (sp != spelling.constEnd())
                f.name = *sp;
            else if (schemaColumnName && singleInfo)
                f.name = schemaColumnName(singleInfo->name, f.name);
        }
    }
    rs.load(std::move(fields), std::move(rows));
    rs.setSource(sql);
    return DataStatus::success();
}

// ---------------------------------------------------------------- save

namespace {

QVariant bindable(const QVariant &v)
{
    if (v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDateTime: return SqlDialect::toDateText(v.toDateTime());
    case QMetaType::QDate: return SqlDialect::toDateText(QDateTime(v.toDate(), QTime(0, 0)));
    default: return v;
    }
}

} // namespace

DataStatus DataGateway::saveRecordset(Recordset &rs)
{
    BusyCursor cursor(setBusyCursor);
    if (d->webMode) {
        if (!d->web)
            return DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("No web database is set."));
        return d->web->save(rs, d->webBase);
    }
    if (!rs.isOpen())
        return DataStatus::failure(DataErrorCode::ClosedRecordset,
                                   QStringLiteral("Operation is not allowed when the object is closed."));
    if (!rs.hasPendingChanges())
        return DataStatus::success();
    if (!hasConnection())
        return DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("No database is set."));
    DataStatus status;
    QSqlDatabase db = database(&status);
    if (!db.isOpen())
        return status;

    const QVector<FieldInfo> &fields = rs.fields();
    QString table;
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
    QVector<int> cols, keys;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldInfo &f = fields[i];
        if (f.baseColumn.isEmpty() || f.baseTable.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        cols.append(i);
        if (f.isKey)
            keys.append(i);
    }
    std::vector<Recordset::Row> &rows = rs.rows();
    for (const Recordset::Row &r : rows) {
        if ((r.state == RowState::Modified || r.state == RowState::Deleted) && keys.isEmpty())
            return DataStatus::failure(DataErrorCode::NotUpdatable,
                                       QStringLiteral("Insufficient key column information for updating or refreshing."));
    }

    const bool sqlite = d->engine == Engine::SQLite;
    // PostgreSQL, directly or through ODBC.
    const bool pg = d->dialect.engine() == SqlDialect::Engine::PostgreSQL;
    const QString qTable = quoteIdent(table);
    // "column holds its original value", NULL-safe.
    auto addSame = [&](int col, const QVariant &orig, QStringList &where, QVector<QVariant> &binds) {
        const QString c = quoteIdent(fields[col].baseColumn);
        const bool date = fields[col].type == FieldType::Date;
        if (sqlite) {
            where << (date ? QStringLiteral("datetime(") + c + QStringLiteral(") IS datetime(?)") : c + QStringLiteral(" IS ?"));
            binds << bindable(orig);
        } else if (pg) {
            where << (date ? QStringLiteral("date_trunc('second', ") + c + QStringLiteral(") IS NOT DISTINCT FROM ?")
                           : c + QStringLiteral(" IS NOT DISTINCT FROM ?"));
            binds << bindable(orig);
        } else if (orig.isNull()) {
            where << c + QStringLiteral(" IS NULL");
        } else {
            where << c + QStringLiteral(" = ?");
            binds << bindable(orig);
        }
    };
    auto conflict = [] {
        return DataStatus::failure(DataErrorCode::UpdateConflict,
                                   QStringLiteral("Row cannot be located for updating. Some values may have been "
                                                  "changed since it was last read."));
    };

    struct Assigned {
        size_t row;
        int column;
        QVariant value;
    };
    std::vector<Assigned> assigned;

    QSqlError err;
    // Statements prepared once per text for the whole batch (declared before
    // the transaction guard: a failed batch is rolled back first, then the
    // statements are freed).
    QHash<QString, std::shared_ptr<QSqlQuery>> prepared;
    auto run = [&](const QString &sql, const QVector<QVariant> &binds, QSqlQuery **out) {
        auto it = prepared.find(sql);
        if (it == prepared.end()) {
            auto q = std::make_shared<QSqlQuery>(db);
            if (!q->prepare(sql)) {
                err = q->lastError();
                return false;
            }
            it = prepared.insert(sql, q);
        }
        QSqlQuery *q = it->get();
        for (int k = 0; k < binds.size(); ++k)
            q->bindValue(k, binds[k]);
        if (!q->exec()) {
            err = q->lastError();
            return false;
        }
        *out = q;
        return true;
    };
    TransactionGuard tx(db, sqlite);
    const bool joined = d->unit != nullptr; // the unit of work commits or rolls back
    if (!joined && !tx.begin(&err))
        return statusFromError(err, DataErrorCode::ConnectionFailed);

    for (size_t ri = 0; ri < rows.size(); ++ri) {
        const Recordset::Row &r = rows[ri];
        if (r.state == RowState::Unchanged)
            continue;
        auto original = [&](int c) -> const QVariant & {
            return r.original.isEmpty() ? r.values[c] : r.original[c];
        };
        QSqlQuery *q = nullptr;
        if (r.state == RowState::New) {
            QStringList names, marks;
            QVector<QVariant> binds;
            for (int c : cols) {
                if (r.values[c].isNull())
                    continue;
                names << quoteIdent(fields[c].baseColumn);
                marks << QStringLiteral("?");
                binds << bindable(r.values[c]);
            }
            QString sql = QStringLiteral("INSERT INTO ") + qTable;
            if (names.isEmpty())
                sql += QStringLiteral(" DEFAULT VALUES");
            else
                sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                       + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
            QVector<int> returned;
            for (int c : keys)
                if (r.values[c].isNull())
                    returned << c;
            if (pg && !returned.isEmpty()) {
                QStringList ret;
                for (int c : returned)
                    ret << quoteIdent(fields[c].baseColumn);
                sql += QStringLiteral(" RETURNING ") + ret.join(QStringLiteral(", "));
            }
            if (!run(sql, binds, &q))
                return statusFromError(err, DataErrorCode::CommandFailed);
            if (pg && !returned.isEmpty()) {
                if (q->next())
                    for (int k = 0; k < returned.size(); ++k)
                        assigned.push_back({ri, returned[k], q->value(k).toInt()});
                q->finish();
            } else if (!returned.isEmpty()) {
                const QVariant id = q->lastInsertId();
                for (int c : returned)
                    if (fields[c].isAutoIncrement && id.isValid())
                        assigned.push_back({ri, c, id.toInt()});
            }
        } else if (r.state == RowState::Modified) {
            QStringList sets, where;
            QVector<QVariant> setBinds, whereBinds;
            for (int c : cols) {
                if (FieldValues::same(r.values[c], original(c)))
                    continue;
                sets << quoteIdent(fields[c].baseColumn) + QStringLiteral(" = ?");
                setBinds << bindable(r.values[c]);
                addSame(c, original(c), where, whereBinds);
            }
            if (sets.isEmpty())
                continue; // nothing of this table changed
            QStringList keyWhere;
            QVector<QVariant> keyBinds;
            for (int c : keys) {
                keyWhere << quoteIdent(fields[c].baseColumn) + QStringLiteral(" = ?");
                keyBinds << bindable(original(c));
            }
            const QString sql = QStringLiteral("UPDATE ") + qTable + QStringLiteral(" SET ")
                                + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
                                + (keyWhere + where).join(QStringLiteral(" AND "));
            if (!run(sql, setBinds + keyBinds + whereBinds, &q))
                return statusFromError(err, DataErrorCode::CommandFailed);
            if (q->numRowsAffected() == 0)
                return conflict();
        } else if (r.state == RowState::Deleted) {
            QStringList where;
            QVector<QVariant> binds;
            for (int c : keys) {
                where << quoteIdent(fields[c].baseColumn) + QStringLiteral(" = ?");
                binds << bindable(original(c));
            }
            for (int c : cols) {
                if (fields[c].isKey || FieldValues::same(r.values[c], original(c)))
                    continue;
                addSame(c, original(c), where, binds);
            }
            const QString sql = QStringLiteral("DELETE FROM ") + qTable + QStringLiteral(" WHERE ")
                                + where.join(QStringLiteral(" AND "));
            if (!run(sql, binds, &q))
                return statusFromError(err, DataErrorCode::CommandFailed);
            if (q->numRowsAffected() == 0)
                return conflict();
        }
    }
    prepared.clear();
    if (!joined && !tx.commit(&err))
        return statusFromError(err, DataErrorCode::CommandFailed);
    for (const Assigned &a : assigned)
        rows[a.row].values[a.column] = a.value;
    rs.acceptChanges();
    return DataStatus::success();
}

Recordset DataGateway::copyRecordset(Recordset &rs, const QString &filter)
{
    if (!filter.isEmpty())
        rs.setFilter(filter);
    Recordset copy = rs.clone();
    rs.clearFilter();
    return copy;
}

DataGateway::Transaction::Transaction(DataGateway &gateway) : m_gateway(gateway)
{
    if (m_gateway.d->webMode || m_gateway.d->unit)
        return; // nothing to hold, or an outer unit already holds it
    QSqlDatabase db = m_gateway.database(&m_status);
    if (!m_status)
        return;
    const bool sqlite = m_gateway.d->engine == Engine::SQLite;
    auto guard = std::make_unique<TransactionGuard>(db, sqlite);
    QSqlError err;
    if (!guard->begin(&err)) {
        m_status = statusFromError(err, DataErrorCode::ConnectionFailed);
        return;
    }
    if (m_gateway.d->engine == Engine::PostgreSQL) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"))) {
            m_status = statusFromError(q.lastError(), DataErrorCode::ConnectionFailed);
            return; // the guard rolls back
        }
    }
    m_gateway.d->unit = std::move(guard);
    m_owner = true;
}

DataGateway::Transaction::~Transaction()
{
    if (m_owner)
        m_gateway.d->unit.reset(); // rolls back unless committed
}

DataStatus DataGateway::Transaction::commit()
{
    if (!m_status)
        return m_status;
    if (!m_owner)
        return DataStatus::success();
    QSqlError err;
    const bool ok = m_gateway.d->unit->commit(&err);
    m_gateway.d->unit.reset();
    m_owner = false;
    return ok ? DataStatus::success() : statusFromError(err, DataErrorCode::CommandFailed);
}

} // namespace tess
