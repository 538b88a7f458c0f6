/*
 * Holds, for each pair of task and other key, the work or material rows an editor has read and
 * edited, and writes them back to their table. load reads a pair once and keeps both the rows as
 * read and a working copy. replace and clear change only the working copy and keep rows marked
 * read-only. store walks every pair with positive keys, and storePair reconciles each one with the
 * table. storePair compares the table against the rows as read, so a row changed since load makes
 * the save fail instead of overwriting it.
 */
#include "PendingRowSet.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"

#include <QHash>

namespace tess {

namespace {

QDateTime dateValue(const QVariant &v)
{
    // An invalid or null variant gives an invalid QDateTime, which write later replaces with
    // today().
    return v.isValid() && !v.isNull() ? v.toDateTime() : QDateTime();
}

DataStatus changedElsewhere()
{
    return DataStatus::failure(DataErrorCode::UpdateConflict,
                               QStringLiteral("Work or material rows of this task were changed by another "
                                              "window or workstation since they were read."));
}

} // namespace

PendingRowSet::PendingRowSet(WorkRowKind kind) : m_kind(kind) {}

const WorkRowColumns &PendingRowSet::columns() const
{
    return WorkRowKinds::columns(m_kind);
}

bool PendingRowSet::holds(qint64 task, qint64 other) const
{
    return m_pairs.contains(Pair(task, other));
}

// Rows with a zero quantity are excluded, so they are never loaded or reconciled. For task 7 and
// other key 3 the query reads "… where <quantity><>0 and <otherKey>=3 AND TaskKey=7 order by
// <dateFrom>, PKey". storePair asks for all columns because it writes through the recordset;
// rowFrom needs only the narrow list.
QString PendingRowSet::storedRowsQuery(qint64 task, qint64 other, bool allColumns) const
{
    const WorkRowColumns &c = columns();
    const bool material = WorkRowKinds::isMaterial(m_kind);
    QString select;
    if (allColumns)
        select = QStringLiteral("*");
    else if (material)
        select = QStringLiteral("PKey,DateAct,%1,%2,TaskKey,MaterialKey,Company,DocumentKey").arg(c.quantity, c.rate);
    else
        select = QStringLiteral("PKey,DateFrom,DateTo,%1,%2,TaskKey,PersonKey").arg(c.quantity, c.rate);
    return QStringLiteral("select %1 from %2 where %3<>0 and %4=%5 AND TaskKey=%6 order by %7, PKey")
        .arg(select, c.table, c.quantity, c.otherKey)
        .arg(other)
        .arg(task)
        .arg(c.dateFrom);
}

namespace {

// The row of a recordset opened by storedRowsQuery, as the dialog shows it.
WorkRow rowFrom(const Recordset &rs, WorkRowKind kind)
{
    const WorkRowColumns &c = WorkRowKinds::columns(kind);
    const bool material = WorkRowKinds::isMaterial(kind);
    WorkRow row;
    row.key = wholeOrZero(rs.value(QStringLiteral("PKey")));
    row.from = dateValue(rs.value(c.dateFrom));
    if (!material)
        row.to = dateValue(rs.value(c.dateTo));
    const double q = numberOrZero(rs.value(c.quantity));
    // Material quantities are stored negated, so the dialog sees them as positive; write negates
    // them back.
    row.quantity = material ? -q : q;
    row.rate = numberOrZero(rs.value(c.rate));
    // A material row tied to a document is read-only for this window.
    row.readOnly = material && wholeOrZero(rs.value(QStringLiteral("DocumentKey"))) != 0;
    return row;
}

} // namespace

// A pair already held returns its working rows instead of reading again, so edits survive
// reopening the dialog. Only the first load of a pair queries the table.
DataStatus PendingRowSet::load(DataGateway &gateway, qint64 task, qint64 other, WorkRows *rows)
{
    const Pair pair(task, other);
    auto it = m_pairs.constFind(pair);
    if (it != m_pairs.constEnd()) {
        *rows = it->rows;
        return DataStatus::success();
    }
    Recordset rs;
    const DataStatus st = gateway.openRecordset(rs, storedRowsQuery(task, other, false));
    if (!st)
        return st;
    PairRows held;
    held.wasRead = true;
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext())
        held.read.push_back(rowFrom(rs, m_kind));
    held.rows = held.read;
    m_pairs.insert(pair, held);
    *rows = held.rows;
    return DataStatus::success();
}

// Rows with a zero quantity are dropped. A read-only row keeps its held values, whatever the
// caller passed for it, and is taken from the map once, so a repeated key keeps only the first
// copy. A pair not held yet is created empty by operator[].
void PendingRowSet::replace(qint64 task, qint64 other, const WorkRows &rows)
{
    PairRows &held = m_pairs[Pair(task, other)];
    QHash<qint64, WorkRow> readOnly;
    for (const WorkRow &r : std::as_const(held.rows)) {
        if (r.readOnly)
            readOnly.insert(r.key, r);
    }
    WorkRows kept;
    for (const WorkRow &r : rows) {
        if (r.key != 0 && readOnly.contains(r.key)) {
            kept.push_back(readOnly.take(r.key));
            continue;
        }
        if (r.quantity == 0)
            continue;
        WorkRow copy = r;
        copy.readOnly = false;
        kept.push_back(copy);
    }
    // Read-only rows the caller left out stay: they are not this window's to drop.
    for (const WorkRow &r : std::as_const(held.rows)) {
        // take removed the read-only rows already placed, so each one appears once.
        if (r.readOnly && readOnly.contains(r.key))
            kept.push_back(r);
    }
    held.rows = kept;
}

// Drops every editable row of the pair and keeps the read-only ones.
void PendingRowSet::clear(qint64 task, qint64 other)
{
    PairRows &held = m_pairs[Pair(task, other)];
    WorkRows kept;
    for (const WorkRow &r : std::as_const(held.rows)) {
        if (r.readOnly)
            kept.push_back(r);
    }
    held.rows = kept;
}

WorkRows PendingRowSet::rows(qint64 task, qint64 other) const
{
    return m_pairs.value(Pair(task, other)).rows;
}

DataStatus PendingRowSet::store(DataGateway &gateway, int userKey) const
{
    for (auto it = m_pairs.constBegin(); it != m_pairs.constEnd(); ++it) {
        // Pairs with a task or other key of 0 or below are skipped. The first pair that fails ends
        // the loop.
        if (it.key().first <= 0 || it.key().second <= 0)
            continue;
        const DataStatus st = storePair(gateway, it.key(), it.value(), userKey);
        if (!st)
            return st;
    }
    return DataStatus::success();
}

DataStatus PendingRowSet::storePair(DataGateway &gateway, const Pair &pair, const PairRows &pending,
                                    int userKey) const
{
    const WorkRowColumns &c = columns();
    const bool material = WorkRowKinds::isMaterial(m_kind);
    Recordset rs;
    DataStatus st = gateway.openRecordset(rs, storedRowsQuery(pair.first, pair.second, true));
    if (!st)
        return st;

    // Only editable rows that already have a key are expected in the table; rows with key 0 are
    // added further down.
    QHash<qint64, WorkRow> wanted;
    for (const WorkRow &r : pending.rows) {
        if (r.key != 0 && !r.readOnly)
            wanted.insert(r.key, r);
    }
    QHash<qint64, WorkRow> read;
    for (const WorkRow &r : pending.read)
        read.insert(r.key, r);

    // Check first, change afterwards: a conflict leaves the rows untouched.
    QHash<qint64, bool> stored;
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
        const WorkRow now = rowFrom(rs, m_kind);
        stored.insert(now.key, true);
        // Read-only rows and pairs that were never loaded are not checked. Every other stored row
        // must still match what load read, including rows that appeared only since then.
        if (now.readOnly || !pending.wasRead)
            continue;
        const auto seen = read.constFind(now.key);
        if (seen == read.constEnd() || !seen->sameValues(now))
            return changedElsewhere();
    }
    // A kept row whose key is no longer stored was deleted elsewhere.
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        if (!stored.contains(it.key()))
            return changedElsewhere();
    }

    const QDateTime now = QDateTime::currentDateTime();
    const auto write = [&](const WorkRow &r) {
        rs.setValue(c.otherKey, pair.second);
        rs.setValue(QStringLiteral("TaskKey"), pair.first);
        rs.setValue(c.dateFrom, r.from.isValid() ? r.from : today());
        if (!material)
            rs.setValue(c.dateTo, r.to.isValid() ? r.to : today());
        rs.setValue(c.otherQuantity, 0.0);
        rs.setValue(c.quantity, material ? -r.quantity : r.quantity);
        rs.setValue(c.rate, r.rate);
        rs.setValue(QStringLiteral("Company"), 0);
        rs.setValue(QStringLiteral("UserRecord"), userKey);
        rs.setValue(QStringLiteral("TimeRecord"), now);
    };

    // Editable stored rows the window dropped are deleted, and rows whose values differ are
    // rewritten in place.
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
        const WorkRow current = rowFrom(rs, m_kind);
        if (current.readOnly)
            continue;
        const auto target = wanted.constFind(current.key);
        if (target == wanted.constEnd()) {
            rs.deleteCurrent();
            continue;
        }
        if (!target->sameValues(current))
            write(*target);
    }
    // Rows with key 0 and a non-zero quantity are appended as new rows.
    for (const WorkRow &r : pending.rows) {
        if (r.key == 0 && !r.readOnly && r.quantity != 0) {
            rs.addNew();
            write(r);
        }
    }
    // If nothing changed, nothing is sent to the gateway.
    if (!rs.hasPendingChanges())
        return DataStatus::success();
    return gateway.saveRecordset(rs);
}

} // namespace tess
