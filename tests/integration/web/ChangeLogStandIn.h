/*
 * Makes sure the database has a ChangeLog table plus row triggers on Task and Person that add one
 * ChangeLog row per insert, update or delete. It builds these through the owner's connection, and
 * only when a count on ChangeLog fails. PostgreSQL gets one shared trigger function; SQLite gets
 * three triggers per table. The steps run in order, and the first one that fails ends the call
 * with false.
 */
#pragma once
// TODO(live): the change log and its triggers come from the schema once
// core's lands; until then the web tests add a minimal one (Task and
// Person only) when the database has none.
#include "WebDbFixture.h"

namespace tess::webtest {

inline bool ensureChangeLog(WebDbFixture &web)
{
    // ownerCount gives -1 only when the query fails. Any count, even 0 on an empty log, means the
    // table exists and nothing is added.
    if (web.ownerCount(QStringLiteral("select count(*) from ChangeLog")) >= 0)
        return true;
    QStringList steps;
    // Kind "2" is the kind WebDbFixture sets for PostgreSQL connections; any other kind takes the
    // SQLite form.
    if (web.connection.kind == QLatin1String("2")) {
        // The function takes the table name from the trigger's argument. It takes the key from old
        // on delete and from new otherwise, and codes the operation as 1 insert, 2 update, 3
        // delete. current_setting with true yields null when the session set no user or origin. An
        // after-row trigger ignores its null return.
        steps << QStringLiteral("create table ChangeLog (Seq bigint generated always as identity primary key, "
                                "TableName text, RecordKey integer, ChangeKind smallint, UserName text, Origin text, "
                                "ChangedAt timestamp)")
              << QStringLiteral(
                     "create function tess_log_change() returns trigger language plpgsql as $$ begin "
                     "insert into ChangeLog (TableName, RecordKey, ChangeKind, UserName, Origin, ChangedAt) values "
                     "(TG_ARGV[0], case when TG_OP = 'DELETE' then old.PKey else new.PKey end, "
                     "case TG_OP when 'INSERT' then 1 when 'UPDATE' then 2 else 3 end, "
                     "current_setting('tessarine.user', true), current_setting('tessarine.origin', true), "
                     "localtimestamp); return null; end $$");
        for (const char *table : {"Task", "Person"})
            steps << QStringLiteral("create trigger %1_log after insert or update or delete on %1 for each row "
                                    "execute function tess_log_change('%1')")
                         .arg(QLatin1String(table));
    } else {
        // SQLite triggers have neither trigger arguments nor session settings. So each table gets
        // three triggers with its name and kind written in, and UserName and Origin stay null.
        steps << QStringLiteral("create table ChangeLog (Seq integer primary key autoincrement, TableName text, "
                                "RecordKey integer, ChangeKind smallint, UserName text, Origin text, ChangedAt datetime)");
        for (const char *table : {"Task", "Person"}) {
            const QString t = QLatin1String(table);
            steps << QStringLiteral("create trigger %1_ins after insert on %1 begin insert into ChangeLog (TableName, "
                                    "RecordKey, ChangeKind, ChangedAt) values ('%1', new.PKey, 1, datetime('now', "
                                    "'localtime')); end")
                         .arg(t)
                  << QStringLiteral("create trigger %1_upd after update on %1 begin insert into ChangeLog (TableName, "
                                    "RecordKey, ChangeKind, ChangedAt) values ('%1', new.PKey, 2, datetime('now', "
                                    "'localtime')); end")
                         .arg(t)
                  << QStringLiteral("create trigger %1_del after delete on %1 begin insert into ChangeLog (TableName, "
                                    "RecordKey, ChangeKind, ChangedAt) values ('%1', old.PKey, 3, datetime('now', "
                                    "'localtime')); end")
                         .arg(t);
        }
    }
    // The table and the function must exist before the triggers that use them, hence the order in
    // which steps were appended.
    for (const QString &step : steps) {
        if (!web.ownerExec(step))
            return false;
    }
    return true;
}

} // namespace tess::webtest
