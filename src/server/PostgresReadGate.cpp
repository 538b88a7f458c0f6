/*
 * Builds, as the database owner, a tess_read schema of views that mirror each public relation and
 * filter it by the rights of whichever user the current backend is registered for. prepare lists
 * the public relations and the base tables each view reaches (readRelations), turns each into a
 * CREATE VIEW (gateView) and runs every step in one transaction, rolling back on the first
 * failure. publish upserts the reader row keyed by backend pid that tess_may_read and the event
 * filter look up. If no row exists for the backend, tess_may_read raises 42501.
 */
#include "PostgresReadGate.h"

#include "core/data/DataGateway.h"
#include "core/data/SqlSupport.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace tess::PostgresReadGate {

namespace {

// Doubles embedded double quotes inside the quotes, e.g. my"tab becomes "my""tab", so a relation
// name cannot end the quoted identifier.
QString ident(const QString &name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }
// Same for string literals: O'Neil becomes 'O''Neil'.
QString literal(const QString &text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// SECURITY DEFINER with a fixed search_path lets the read role call it without any right on
// tess_server.reader. Admins pass at once. Otherwise each table must share a bit with the reader's
// shown mask: with shown 6, kind 4 passes and kind 8 raises naming tables[i]. The arrays are
// parallel by index. An empty array loops zero times and passes, but the reader row is still
// required.
const char *const kMayRead = R"SQL(
CREATE OR REPLACE FUNCTION tess_read.tess_may_read(tables text[], kinds integer[]) RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  r tess_server.reader%ROWTYPE;
BEGIN
  SELECT * INTO r FROM tess_server.reader WHERE pid = pg_backend_pid();
  IF NOT FOUND THEN
    RAISE EXCEPTION 'The web database has not named the user of this read.' USING ERRCODE = '42501';
  END IF;
  IF r.admin THEN
    RETURN true;
  END IF;
  FOR i IN 1 .. coalesce(array_length(tables, 1), 0) LOOP
    IF r.shown & kinds[i] = 0 THEN
      RAISE EXCEPTION 'The user has no right to read "%".', tables[i] USING ERRCODE = '42501';
    END IF;
  END LOOP;
  RETURN true;
END $f$)SQL";

// Every relation of the public schema, and for a view the base tables it
// reads through any depth of views.
struct Relation {
    QString name;
    bool view = false;
    // Lower-cased column names, searched for the calendar key column.
    QStringList columns;
    // Lower-cased base-table names: a plain table holds itself, a view every table its rewrite
    // rules reach.
    QSet<QString> tables;
};

// Fills `out` with every public table, partitioned table, view and materialized view, sorted by
// name. Returns the driver's error text, or an empty string on success. The second query recurses:
// a view's rewrite rule depends on the relations it reads, and following those relations' own
// rules reaches tables under nested views. References a rule makes to its own view are skipped,
// and only base tables ('r', 'p') are kept.
QString readRelations(QSqlDatabase &db, QList<Relation> *out)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "select c.relname, c.relkind in ('v', 'm'), "
            "       (select string_agg(lower(a.attname), ',') from pg_attribute a "
            "        where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped) "
            "from pg_class c join pg_namespace n on n.oid = c.relnamespace "
            "where n.nspname = 'public' and c.relkind in ('r', 'p', 'v', 'm') order by c.relname")))
        return q.lastError().text();
    QHash<QString, int> byName;
    while (q.next()) {
        Relation r;
        r.name = q.value(0).toString();
        r.view = q.value(1).toBool();
        r.columns = q.value(2).toString().split(u',');
        if (!r.view)
            r.tables.insert(r.name.toLower());
        // The index stays valid because entries are only appended; the second query finds views by
        // their exact relname.
        byName.insert(r.name, int(out->size()));
        out->append(r);
    }
    if (!q.exec(QStringLiteral(
            "with recursive reads(viewoid, reloid) as ("
            "  select r.ev_class, d.refobjid from pg_rewrite r join pg_depend d on d.objid = r.oid"
            "   and d.classid = 'pg_rewrite'::regclass and d.refclassid = 'pg_class'::regclass"
            "   where d.refobjid <> r.ev_class "
            "  union "
            "  select reads.viewoid, d.refobjid from reads join pg_rewrite r on r.ev_class = reads.reloid"
            "   join pg_depend d on d.objid = r.oid and d.classid = 'pg_rewrite'::regclass"
            "   and d.refclassid = 'pg_class'::regclass where d.refobjid <> r.ev_class) "
            "select v.relname, t.relname from reads join pg_class v on v.oid = reads.viewoid "
            "join pg_namespace vn on vn.oid = v.relnamespace join pg_class t on t.oid = reads.reloid "
            "where vn.nspname = 'public' and t.relkind in ('r', 'p')")))
        return q.lastError().text();
    // Each row adds one base table to one public view; the QSet drops duplicates.
    while (q.next()) {
        const auto it = byName.constFind(q.value(0).toString());
        if (it != byName.constEnd())
            (*out)[*it].tables.insert(q.value(1).toString().toLower());
    }
    return {};
}

// The view the read role sees for `r`; empty when it sees none.
QString gateView(const Relation &r)
{
    // Parallel lists: names[i] and bits[i] become tables[i] and kinds[i] of tess_may_read.
    QStringList names, bits;
    bool events = false;
    for (const QString &table : r.tables) {
        int kindBits = 0;
        switch (ReadRights::reachOf(table, &kindBits)) {
        // One table nobody may read hides the whole relation: no view is made, so the read role
        // cannot select it at all.
        case ReadRights::Reach::Nobody: return {};
        case ReadRights::Reach::Everyone: break;
        case ReadRights::Reach::OwnEvents: events = true; break;
        // reachOf leaves kindBits at 0 here, so `shown & 0 = 0` makes tess_may_read refuse
        // everyone but administrators.
        case ReadRights::Reach::Administrators:
        case ReadRights::Reach::ShownKinds:
            names << literal(table);
            bits << QString::number(kindBits);
            break;
        }
    }
    // With only Everyone tables both arrays are empty. The call still runs and still requires a
    // reader row, so an unregistered backend reads nothing.
    QString where = QStringLiteral("tess_read.tess_may_read(ARRAY[%1]::text[], ARRAY[%2]::integer[])")
                        .arg(names.join(u','), bits.join(u','));
    QString options;
    if (events) {
        // calendarkey is preferred, so a table that refers to the calendar filters by that
        // reference; otherwise pkey, as on the calendar itself. With neither column, no view is
        // made.
        const QString key = r.columns.contains(QLatin1String("calendarkey")) ? QStringLiteral("calendarkey")
                            : r.columns.contains(QLatin1String("pkey"))     ? QStringLiteral("pkey")
                                                                            : QString();
        if (key.isEmpty())
            return {};
        where += QStringLiteral(
                     " AND EXISTS (SELECT 1 FROM tess_server.reader r WHERE r.pid = pg_backend_pid() AND (r.admin "
                     "OR EXISTS (SELECT 1 FROM public.calendar c WHERE c.pkey = v.%1 AND c.userrecord = r.user_key) "
                     "OR (r.person_key > 0 AND EXISTS (SELECT 1 FROM public.calparticipant p "
                     "WHERE p.calendarkey = v.%1 AND p.personkey = r.person_key))))")
                     .arg(key);
        // Only event views drop single rows; the other views refuse whole statements, so they need
        // no barrier.
        options = QStringLiteral(" WITH (security_barrier)");
    }
    // The view keeps the relation's name, e.g. public."Calendar" is read as tess_read."Calendar";
    // v.* keeps its columns.
    return QStringLiteral("CREATE VIEW tess_read.%1%2 AS SELECT v.* FROM public.%1 v WHERE %3")
        .arg(ident(r.name), options, where);
}

} // namespace

QString prepare(QSqlDatabase &owner, const QString &readRole)
{
    QList<Relation> relations;
    const QString read = readRelations(owner, &relations);
    if (!read.isEmpty())
        return QStringLiteral("The tables cannot be listed: %1").arg(read);
    // Run in order on the owner's connection between BEGIN and COMMIT, so a failing step leaves
    // the previous views in place.
    QStringList steps = {
        QStringLiteral("BEGIN"),
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS tess_read"),
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS tess_server"),
        QStringLiteral("REVOKE ALL ON SCHEMA tess_server FROM PUBLIC"),
        // Rows of backends that ended are dropped: a backend that later
        // gets the same number is told its user before it reads.
        QStringLiteral("CREATE UNLOGGED TABLE IF NOT EXISTS tess_server.reader (pid integer PRIMARY KEY, "
                       "user_key integer NOT NULL, person_key integer NOT NULL, admin boolean NOT NULL, "
                       "shown integer NOT NULL)"),
        QStringLiteral("DELETE FROM tess_server.reader WHERE pid NOT IN (SELECT pid FROM pg_stat_activity)"),
        QString::fromLatin1(kMayRead),
        QStringLiteral("REVOKE ALL ON FUNCTION tess_read.tess_may_read(text[], integer[]) FROM PUBLIC"),
        QStringLiteral("GRANT EXECUTE ON FUNCTION tess_read.tess_may_read(text[], integer[]) TO %1").arg(ident(readRole)),
    };
    for (const Relation &r : relations) {
        if (r.name.compare(QLatin1String("users"), Qt::CaseInsensitive) == 0)
            continue; // its own view, without the password column (DatabasePreparation)
        // Dropped first because CREATE VIEW does not replace. This also removes a view whose
        // relation no longer gets one.
        steps << QStringLiteral("DROP VIEW IF EXISTS tess_read.%1").arg(ident(r.name));
        const QString view = gateView(r);
        if (!view.isEmpty())
            steps << view;
    }
    // Granted after all views exist, since GRANT ON ALL TABLES covers only the tables present when
    // it runs. The revoke leaves the gate views as the only route.
    steps << QStringLiteral("GRANT USAGE ON SCHEMA tess_read TO %1").arg(ident(readRole))
          << QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA tess_read TO %1").arg(ident(readRole))
          << QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1").arg(ident(readRole))
          << QStringLiteral("COMMIT");
    QSqlQuery q(owner);
    for (const QString &step : steps) {
        if (!q.exec(step)) {
            const QString error = q.lastError().text();
            // The rollback's own result is ignored; the first failure's text is returned.
            q.exec(QStringLiteral("ROLLBACK"));
            return QStringLiteral("The read role's views cannot be made: %1").arg(error);
        }
    }
    return {};
}

// Returns the gateway's status when no open connection is available.
DataStatus publish(DataGateway &owner, int pid, const ReadRights &rights)
{
    DataStatus status;
    QSqlDatabase db = owner.database(&status);
    if (!db.isOpen())
        return status;
    QSqlQuery q(db);
    // The upsert keeps one row per pid, so a reused backend number or changed rights overwrite the
    // old row.
    q.prepare(QStringLiteral("INSERT INTO tess_server.reader (pid, user_key, person_key, admin, shown) "
                             "VALUES (?, ?, ?, ?, ?) ON CONFLICT (pid) DO UPDATE SET user_key = excluded.user_key, "
                             "person_key = excluded.person_key, admin = excluded.admin, shown = excluded.shown"));
    q.addBindValue(pid);
    q.addBindValue(rights.userKey());
    q.addBindValue(rights.personKey());
    q.addBindValue(rights.isAdministrator());
    q.addBindValue(rights.shownKinds());
    if (!q.exec())
        return statusFromError(q.lastError(), DataErrorCode::CommandFailed);
    return DataStatus::success();
}

} // namespace tess::PostgresReadGate
