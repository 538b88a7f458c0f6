/*
 * Checks a posted rowset against the live database before and after the gateway writes it. check()
 * runs the table-rights test first and then, only while each earlier step has succeeded, the
 * calendar-authorship, participant and delete-rule tests, stopping at the first refusal or
 * failure. checkStored() runs after the rows are written and reads each written row back to apply
 * its kind's record rules. Every probe goes through storedValue() on the writer's own connection,
 * so it sees the state of the transaction in progress. A false DataStatus carries either a 403
 * refusal or the failure of a query.
 */
#include "WriteRules.h"

#include "core/data/SqlSupport.h"

#include "core/data/DataGateway.h"
#include "core/app/login/TableRights.h"
#include "core/editors/rules/RecordRules.h"
#include "core/lists/commands/DeleteRules.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tess {

namespace {

// Every rule refusal is a 403; a query failure keeps the status that statusFromError gives it, so
// callers can tell the two apart.
DataStatus refused(const QString &text) { return DataStatus::failure(403, text); }

// Two nulls count as the same and a null never matches a non-null value; only non-null values fall
// back to QVariant's own equality.
bool same(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// The value the row had when it was read, used to find the stored row. A row with no original
// vector takes its current values, so index c must be valid in whichever vector is chosen.
const QVariant &originalOf(const Recordset::Row &r, int c)
{
    return r.original.isEmpty() ? r.values[c] : r.original[c];
}

// One value of the row with key `key` of `table`; null when there is none.
QVariant storedValue(QSqlDatabase &db, const QString &table, const QString &column, const QVariant &key,
                     DataStatus *status)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Table and column names come from the schema, never from the client.
    q.prepare(QStringLiteral("select %1 from %2 where PKey = ?").arg(column, table));
    q.addBindValue(key);
    if (!q.exec()) {
        *status = statusFromError(q.lastError(), DataErrorCode::CommandFailed);
        return {};
    }
    // No matching row gives a null QVariant and leaves the status untouched, which callers read as
    // the row being gone. A failed exec also returns null but sets *status, so callers must test
    // the status before the value.
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

WriteRules::WriteRules(DataGateway &writer, const CurrentUserRow &user)
    : m_writer(writer), m_db(writer.database()), m_user(user)
{
}

DataStatus WriteRules::check(const WriteTarget &target, const Recordset &rs)
{
    // Rights come first, so a user without the right to change the table gets that refusal; each
    // later check runs only while s is still a success.
    DataStatus s = checkRights(target);
    if (s && target.table() == QLatin1String("Calendar"))
        s = checkEvent(target, rs);
    if (s && target.table() == QLatin1String("CalParticipant"))
        s = checkParticipants(target, rs);
    if (s && target.hasDeletes())
        s = checkDeleteRules(target, rs);
    return s;
}

DataStatus WriteRules::checkRights(const WriteTarget &target)
{
    // The first refused change kind, tried in the order insert, update, delete, gives the refusal
    // text, and the kinds after it are not asked.
    const TableRights rights(m_user.status, m_user.rights);
    QString refusal;
    if (target.hasInserts())
        refusal = rights.check(target.table(), TableRights::Change::Insert);
    if (refusal.isEmpty() && target.hasUpdates())
        refusal = rights.check(target.table(), TableRights::Change::Update);
    if (refusal.isEmpty() && target.hasDeletes())
        refusal = rights.check(target.table(), TableRights::Change::Delete);
    return refusal.isEmpty() ? DataStatus::success() : refused(refusal);
}

QVariant WriteRules::eventAuthor(const QVariant &eventKey, DataStatus *status)
{
    return storedValue(m_db, QStringLiteral("Calendar"), QStringLiteral("UserRecord"), eventKey, status);
}

bool WriteRules::ownsEvent(const QVariant &eventKey, DataStatus *status)
{
    const QVariant author = eventAuthor(eventKey, status);
    // A missing event (null author) is never owned; a stored author is compared as an int with the
    // session's user key.
    return !author.isNull() && author.toInt() == m_user.userKey;
}

DataStatus WriteRules::checkEvent(const WriteTarget &target, const Recordset &rs)
{
    if (m_user.isAdministrator())
        return DataStatus::success();
    // Only changed and deleted rows are checked, each looked up by its original key, so new events
    // pass on table rights alone.
    const int key = target.keyField();
    for (const Recordset::Row &r : rs.rows()) {
        if (r.state != RowState::Modified && r.state != RowState::Deleted)
            continue;
        DataStatus s;
        const QVariant author = eventAuthor(originalOf(r, key), &s);
        if (!s)
            return s;
        // A row that is gone is the save's conflict to report.
        if (!author.isNull() && author.toInt() != m_user.userKey)
            return refused(QStringLiteral("The event belongs to another user: it can only be read."));
    }
    return DataStatus::success();
}

DataStatus WriteRules::checkParticipants(const WriteTarget &target, const Recordset &rs)
{
    if (m_user.isAdministrator())
        return DataStatus::success();
    const QString notOwn = QStringLiteral("The event belongs to another user: its participants can only be read.");
    const int key = target.keyField();
    // -1 when the rowset has no CalendarKey column; a new row then cannot show its event and is
    // refused.
    const int eventField = target.field(QStringLiteral("CalendarKey"));
    // What a participant may change on their own row: when the reminder
    // comes again, or that it does not (the stamps are the server's).
    static const QStringList participantColumns = {QStringLiteral("remind"), QStringLiteral("remdate"),
                                                   QStringLiteral("userrecord"), QStringLiteral("timerecord")};
    for (const Recordset::Row &r : rs.rows()) {
        DataStatus s;
        // A new participant may be added only to an event the user wrote.
        if (r.state == RowState::New) {
            const bool own = eventField >= 0 && ownsEvent(r.values[eventField], &s);
            if (!s)
                return s;
            if (!own)
                return refused(notOwn);
            continue;
        }
        if (r.state != RowState::Modified && r.state != RowState::Deleted)
            continue;
        // The event comes from the stored row, not from what the client sent, so the row's stored
        // event decides ownership.
        const QVariant rowKey = originalOf(r, key);
        const QVariant event = storedValue(m_db, QStringLiteral("CalParticipant"), QStringLiteral("CalendarKey"), rowKey, &s);
        if (!s)
            return s;
        const bool own = ownsEvent(event, &s);
        if (!s)
            return s;
        if (own) {
            // Moving a participant row goes only to another own event.
            if (r.state == RowState::Modified && eventField >= 0 && !same(r.values[eventField], originalOf(r, eventField))) {
                const bool ownTarget = ownsEvent(r.values[eventField], &s);
                if (!s)
                    return s;
                if (!ownTarget)
                    return refused(notOwn);
            }
            continue;
        }
        // Not the user's event: the only change left is to the participant row of the user's own
        // person, and never its deletion.
        const QVariant person = storedValue(m_db, QStringLiteral("CalParticipant"), QStringLiteral("PersonKey"), rowKey, &s);
        if (!s)
            return s;
        // A personKey of zero or less means no row can count as the user's own.
        const bool ownRow = m_user.personKey > 0 && !person.isNull() && person.toInt() == m_user.personKey;
        if (!ownRow || r.state == RowState::Deleted)
            return refused(notOwn);
        // Every table column must be unchanged except those in participantColumns; fields with no
        // base table are skipped, since they are never written. So a changed remdate passes while
        // a changed CalendarKey or PersonKey is refused.
        for (int c = 0; c < rs.fieldCount(); ++c) {
            const FieldInfo &f = rs.field(c);
            if (f.baseTable.isEmpty() || participantColumns.contains(f.baseColumn.toLower()))
                continue;
            if (!same(r.values[c], originalOf(r, c)))
                return refused(notOwn);
        }
    }
    return DataStatus::success();
}

DataStatus WriteRules::checkStored(const WriteTarget &target, const QList<qint64> &written)
{
    const std::optional<RecordKind> kind = recordKindOfTable(target.table());
    // Only kinds that RecordRules covers are checked; writes to any other table pass here.
    if (!kind || !RecordRules::covers(*kind))
        return DataStatus::success();
    const QString table = recordKindInfo(*kind).table;
    for (qint64 key : written) {
        // Written keys of zero or less are not checked.
        if (key <= 0)
            continue;
        // A value that cannot be read must not pass as null: it is kept
        // apart from the rule's own status, which the rule resets.
        DataStatus readFailure;
        // The rule reads stored columns through this callback; readFailure keeps only the first
        // failed read, so later reads cannot hide it.
        const auto stored = [&](const QString &column) {
            DataStatus read;
            const QVariant v = storedValue(m_db, table, column, key, &read);
            if (!read && readFailure)
                readFailure = read;
            return v;
        };
        DataStatus s;
        const QString refusal = RecordRules::refusal(m_writer, *kind, key, stored, &s);
        // A failed read outranks both the rule's own status and its refusal, since the rule may
        // have judged a value that was read as null.
        if (!readFailure)
            return readFailure;
        if (!s)
            return s;
        if (!refusal.isEmpty())
            return refused(refusal);
    }
    return DataStatus::success();
}

DataStatus WriteRules::checkDeleteRules(const WriteTarget &target, const Recordset &rs)
{
    // Only tables that DeleteRules maps to a record kind have delete rules to check.
    const std::optional<RecordKind> kind = DeleteRules::kindOfTable(target.table());
    if (!kind)
        return DataStatus::success();
    const int key = target.keyField();
    for (const Recordset::Row &r : rs.rows()) {
        if (r.state != RowState::Deleted)
            continue;
        bool ok = false;
        const qint64 k = originalOf(r, key).toLongLong(&ok);
        if (!ok)
            continue; // no row has a null key: the save finds nothing
        QString blocked;
        // firstBlock reports a query failure through its status and a protecting rule through its
        // text; the first blocked row refuses the whole batch.
        if (const DataStatus s = DeleteRules::firstBlock(m_writer, *kind, k, &blocked); !s)
            return s;
        if (!blocked.isEmpty())
            return refused(blocked);
    }
    return DataStatus::success();
}

} // namespace tess
