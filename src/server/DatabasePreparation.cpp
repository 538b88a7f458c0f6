/*
 * Prepares the database before the server serves it. run hashes clear-text passwords, makes the
 * feed token, change log and identity tables, and makes or reads the stored 32-byte device key. On
 * PostgreSQL it then names the read role over that role's own connection, builds a users view
 * without the password column for it, hands it to PostgresReadGate::prepare, and last checks the
 * role's privileges from its own side. Each step yields an error text, empty on success, and the
 * first failure ends the run.
 */
#include "DatabasePreparation.h"

#include "PostgresReadGate.h"

#include "core/app/passwords/PasswordHash.h"
#include "core/data/DataGateway.h"
#include "core/live/ChangeLogTable.h"
#include "core/schema/DatabaseIdentityTable.h"
#include "core/schema/FeedTokenTable.h"

#include <sodium.h>

#include <QSqlError>
#include <QSqlQuery>

namespace tess::DatabasePreparation {

namespace {

// Doubles embedded quotes and wraps the name, e.g. a"b becomes "a""b"; role names go into GRANT
// and REVOKE as text, since identifiers cannot be bound parameters.
QString quoteIdent(const QString &name)
{
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// Functions that reach past the reading session: other sessions (ending or
// cancelling them), locks held after the request, the WAL, large objects,
// server files, other databases.
const char *const kOutsideFunctions =
    "(p.proname in ('pg_terminate_backend', 'pg_cancel_backend', 'pg_logical_emit_message')"
    " or p.proname like 'pg\\_advisory\\_%' or p.proname like 'pg\\_try\\_advisory\\_%'"
    " or p.proname like 'lo\\_%' or p.proname like 'pg\\_read\\_%' or p.proname like 'dblink%')";

QString makeUsersView(QSqlDatabase &db, const QString &readRole)
{
    QSqlQuery q(db);
    // The column list comes from the catalog at run time, so the view follows columns added later
    // and leaves out upassword in whatever case it was written; quote_ident keeps mixed-case names
    // intact.
    if (!q.exec(QStringLiteral("select string_agg(quote_ident(attname), ', ' order by attnum) from pg_attribute "
                               "where attrelid = 'public.users'::regclass and attnum > 0 and not attisdropped "
                               "and lower(attname) <> 'upassword'"))
        || !q.next())
        return QStringLiteral("The users table cannot be read: %1").arg(q.lastError().text());
    const QString columns = q.value(0).toString();
    q.finish();
    // All in one transaction, so a failed step leaves the view as it was; the view is dropped and
    // made anew so its columns match the table as it is now.
    const QStringList steps = {
        QStringLiteral("BEGIN"),
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS tess_read"),
        QStringLiteral("DROP VIEW IF EXISTS tess_read.users"),
        QStringLiteral("CREATE VIEW tess_read.users AS SELECT %1 FROM public.users").arg(columns),
        QStringLiteral("GRANT USAGE ON SCHEMA tess_read TO %1").arg(quoteIdent(readRole)),
        QStringLiteral("GRANT SELECT ON tess_read.users TO %1").arg(quoteIdent(readRole)),
        // Default privileges may have handed it the feed table when it was
        // made: the token hashes are the server's alone.
        QStringLiteral("REVOKE ALL ON public.feedtoken FROM %1").arg(quoteIdent(readRole)),
        QStringLiteral("COMMIT")};
    for (const QString &step : steps) {
        if (!q.exec(step)) {
            const QString error = q.lastError().text();
            // PostgreSQL refuses further statements in a failed transaction until it is rolled
            // back, so the connection is usable after the error.
            q.exec(QStringLiteral("ROLLBACK"));
            return QStringLiteral("The read view of users cannot be made: %1").arg(error);
        }
    }
    return {};
}

QString checkReadRole(const ConnectionSettings &settings)
{
    // Connected as the read role itself, so the privilege functions below answer for that role,
    // grants to PUBLIC and its memberships included.
    DataGateway reader;
    reader.setConnection(settings);
    DataStatus status;
    QSqlDatabase db = reader.database(&status);
    if (!db.isOpen())
        return QStringLiteral("The read role cannot connect: %1").arg(status.description);
    QSqlQuery q(db);
    // Four answers, in order: superuser or row-security bypass; able to read the password column
    // or the feed tokens; able to read any table or view in public; able to write any table
    // outside the catalogs. Any true one is reported below.
    if (!q.exec(QStringLiteral(
            "select (select rolsuper or rolbypassrls from pg_roles where rolname = current_user), "
            "has_column_privilege('public.users', 'upassword', 'SELECT') "
            "or has_table_privilege('public.feedtoken', 'SELECT'), "
            "exists (select 1 from pg_class c join pg_namespace n on n.oid = c.relnamespace "
            "        where n.nspname = 'public' and c.relkind in ('r','v','m','p') "
            "        and has_table_privilege(c.oid, 'SELECT')), "
            "exists (select 1 from pg_class c join pg_namespace n on n.oid = c.relnamespace "
            "        where n.nspname not in ('pg_catalog', 'information_schema') and c.relkind in ('r','v','m','p') "
            "        and has_table_privilege(c.oid, 'INSERT, UPDATE, DELETE, TRUNCATE'))"))
        || !q.next())
        return QStringLiteral("The read role cannot be checked: %1").arg(q.lastError().text());
    if (q.value(0).toBool())
        return QStringLiteral("The read role (--pg-read) must not be a superuser.");
    if (q.value(1).toBool())
        return QStringLiteral("The read role (--pg-read) may read users.UPassword or the feed tokens: revoke its "
                              "SELECT on users and FeedToken (see the README).");
    if (q.value(2).toBool())
        return QStringLiteral("The read role (--pg-read) may read the tables past the server's views (a grant to "
                              "PUBLIC or a role it belongs to): take that grant back (see the README).");
    if (q.value(3).toBool())
        return QStringLiteral("The read role (--pg-read) may change tables: it must only SELECT (see the README).");
    q.finish();
    // The first column is null when the role may run none of the listed functions, else their
    // names; the second is true when activity tracking is on and the role may run the function
    // that lists other sessions' statements.
    if (!q.exec(QStringLiteral("select (select string_agg(distinct p.proname, ', ' order by p.proname) from pg_proc p "
                               "        where %1 and has_function_privilege(p.oid, 'EXECUTE')), "
                               "current_setting('track_activities')::bool "
                               "and has_function_privilege('pg_catalog.pg_stat_get_activity(integer)', 'EXECUTE')")
                    .arg(QLatin1String(kOutsideFunctions)))
        || !q.next())
        return QStringLiteral("The read role cannot be checked: %1").arg(q.lastError().text());
    // The names are reported, so the message says which grants to take back.
    if (!q.value(0).isNull())
        return QStringLiteral("The read role (--pg-read) may run %1: revoke them (see the README).")
            .arg(q.value(0).toString());
    if (q.value(1).toBool())
        return QStringLiteral("The read role (--pg-read) sees the statements of other sessions: set its "
                              "track_activities off (see the README).");
    return {};
}

} // namespace

// Returns the statements for the caller to run rather than running them; the revoke loop covers
// the functions found in the database it runs in, and the role setting matches the
// track_activities check in checkReadRole.
QStringList readRoleLockdown(const QString &readRole)
{
    // EXECUTE on these comes from PUBLIC, so it is taken from PUBLIC (the
    // program needs none of them); the grants are per database.
    return {QStringLiteral("DO $$ DECLARE f regprocedure; BEGIN "
                           "FOR f IN SELECT p.oid::regprocedure FROM pg_proc p WHERE %1 LOOP "
                           "EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f); END LOOP; END $$")
                .arg(QLatin1String(kOutsideFunctions)),
            QStringLiteral("ALTER ROLE %1 SET track_activities = off").arg(quoteIdent(readRole))};
}

// Returns how many passwords were hashed; empty passwords and stored hashes are left as they are.
// On a failed update it stops with error set and returns the count so far, e.g. 1 when the second
// of three fails.
int hashClearPasswords(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select PKey, UPassword from users"))) {
        *error = QStringLiteral("The users cannot be read: %1").arg(q.lastError().text());
        return 0;
    }
    QList<QPair<int, QString>> clear;
    // Rows are all collected and the read finished before any update runs on the same connection.
    while (q.next()) {
        const QString stored = q.value(1).toString();
        if (!stored.isEmpty() && !PasswordHash::isHash(stored))
            clear.append({q.value(0).toInt(), stored});
    }
    q.finish();
    int changed = 0;
    for (const auto &[key, password] : clear) {
        const QString hashed = PasswordHash::hash(password);
        QSqlQuery up(db);
        up.prepare(QStringLiteral("update users set UPassword = ? where PKey = ?"));
        up.addBindValue(hashed);
        up.addBindValue(key);
        // An empty hash counts as a failure and is never written.
        if (hashed.isEmpty() || !up.exec()) {
            *error = QStringLiteral("A clear-text password cannot be replaced by its hash: %1").arg(up.lastError().text());
            return changed;
        }
        ++changed;
    }
    return changed;
}

QByteArray deviceKey(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    // Thirty-two random bytes from libsodium, stored as base64 text only if no device key exists
    // yet.
    QByteArray fresh(32, '\0');
    randombytes_buf(fresh.data(), size_t(fresh.size()));
    // The key column is text on both drivers; only the name column's type differs.
    const QString text = db.driverName() == QLatin1String("QPSQL")
        ? QStringLiteral("CREATE TABLE IF NOT EXISTS ServerKey (Name varchar(40) PRIMARY KEY, KeyValue text NOT NULL)")
        : QStringLiteral("CREATE TABLE IF NOT EXISTS ServerKey (Name TEXT PRIMARY KEY, KeyValue TEXT NOT NULL)");
    if (!q.exec(text)) {
        *error = QStringLiteral("The server's key table cannot be made: %1").arg(q.lastError().text());
        return {};
    }
    // A second server starting at the same moment inserts nothing: both read
    // the one key.
    q.prepare(QStringLiteral("INSERT INTO ServerKey (Name, KeyValue) SELECT 'device', ? "
                             "WHERE NOT EXISTS (SELECT 1 FROM ServerKey WHERE Name = 'device')"));
    q.addBindValue(QString::fromLatin1(fresh.toBase64()));
    // The key read back is whatever is stored, which may be another server's rather than `fresh`,
    // so every server on this database uses the same key.
    if (!q.exec() || !q.exec(QStringLiteral("SELECT KeyValue FROM ServerKey WHERE Name = 'device'")) || !q.next()) {
        *error = QStringLiteral("The server's key cannot be read: %1").arg(q.lastError().text());
        return {};
    }
    return QByteArray::fromBase64(q.value(0).toString().toLatin1());
}

QString run(const WebDbConfig &config, QByteArray *key)
{
    DataGateway owner;
    owner.setConnection(config.database);
    DataStatus status;
    QSqlDatabase db = owner.database(&status);
    if (!db.isOpen())
        return QStringLiteral("The database cannot be opened: %1").arg(status.description);
    QString error;
    // The count is not needed; only a set error stops the run.
    hashClearPasswords(db, &error);
    if (!error.isEmpty())
        return error;
    if (const DataStatus made = FeedTokenTable::ensure(db); !made)
        return made.description;
    if (const DataStatus made = ChangeLogTable::ensure(db); !made)
        return made.description;
    // Clients read the database's id through getdata (their UIDs).
    if (const DataStatus made = DatabaseIdentityTable::ensure(db); !made)
        return made.description;
    {
        const QByteArray made = deviceKey(db, &error);
        if (!error.isEmpty())
            return error;
        // The key may be left out when the caller only prepares the database.
        if (key)
            *key = made;
    }
    // Other drivers have no read role, so there is nothing more to do.
    if (db.driverName() != QLatin1String("QPSQL"))
        return {};
    QString readRole;
    {
        DataGateway reader;
        reader.setConnection(config.readDatabase);
        QSqlDatabase rdb = reader.database(&status);
        if (!rdb.isOpen())
            return QStringLiteral("The read role cannot connect: %1").arg(status.description);
        QSqlQuery q(rdb);
        // The role name is what the read settings actually log on as, not what they say.
        if (q.exec(QStringLiteral("select current_user")) && q.next())
            readRole = q.value(0).toString();
    }
    if (readRole.isEmpty())
        return QStringLiteral("The read role cannot be named.");
    error = makeUsersView(db, readRole);
    if (!error.isEmpty())
        return error;
    error = PostgresReadGate::prepare(db, readRole);
    if (!error.isEmpty())
        return error;
    // Checked last, so the check sees the grants and revokes just made.
    return checkReadRole(config.readDatabase);
}

} // namespace tess::DatabasePreparation
