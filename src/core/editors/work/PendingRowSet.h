#pragma once

#include "WorkRow.h"
#include "WorkRowKind.h"

#include "core/data/DataError.h"

#include <QMap>
#include <QPair>

namespace tess {

class DataGateway;

// The rows of one kind that an editor window has collected for the
// (task, person) or (task, material) pairs the user touched: for each such
// pair, the rows the pair is to have once the window's OK stores them. A
// pair never touched is not in the set, and storing leaves it alone.
//
// The set belongs to the editor window that collected it (each window has
// its own; see PendingWorkRows): two editors open on the same person or
// task never discard each other's rows. Rows are written back by key:
// a stored row the user kept is updated in place, a new one inserted, one
// the user removed (or set to 0) deleted. A row another workstation or
// window changed, added or removed since this set read the pair is a
// conflict (DataErrorCode::UpdateConflict), never silently overwritten.
// Material rows that belong to a document are shown and counted but never
// written here.
class PendingRowSet
{
public:
    using Pair = QPair<qint64, qint64>; // (task, person or material)

    explicit PendingRowSet(WorkRowKind kind);

    WorkRowKind kind() const { return m_kind; }
    const WorkRowColumns &columns() const;

    // The set holds rows (possibly none) for the pair.
    bool holds(qint64 task, qint64 other) const;
    // The pair's rows: the set's own when it holds the pair, else the
    // stored rows with a non-zero quantity of this kind, which the set then
    // holds (a failed read leaves the set as it was).
    DataStatus load(DataGateway &gateway, qint64 task, qint64 other, WorkRows *rows);
    // The rows the pair is to have (the detail dialog's OK). Rows with a
    // quantity of 0 are dropped; read-only rows keep the values they were
    // read with, whatever `rows` says of them.
    void replace(qint64 task, qint64 other, const WorkRows &rows);
    // The pair is to have no rows of this kind: storing removes them all
    // (read-only rows excepted).
    void clear(qint64 task, qint64 other);
    // The set's rows of the pair (empty when it does not hold it).
    WorkRows rows(qint64 task, qint64 other) const;
    QList<Pair> pairs() const { return m_pairs.keys(); }
    bool isEmpty() const { return m_pairs.isEmpty(); }
    // Back to the state before first use: everything collected is dropped.
    void reset() { m_pairs.clear(); }

    // Writes every held pair to the database through `gateway` (inside the
    // caller's DataGateway::Transaction): one save per pair. The set itself
    // is not changed, so a rolled-back unit can be stored again; the owner
    // resets it once its unit has committed. Changed and new rows are
    // stamped with `userKey` and the current time.
    DataStatus store(DataGateway &gateway, int userKey) const;

    // The SELECT of a pair's stored rows of this kind (all columns when
    // `allColumns`, else those the set reads).
    QString storedRowsQuery(qint64 task, qint64 other, bool allColumns) const;

private:
    struct PairRows {
        WorkRows rows;
        WorkRows read;      // as read from the database
        bool wasRead = false; // false: cleared or replaced without a read
    };

    DataStatus storePair(DataGateway &gateway, const Pair &pair, const PairRows &pending, int userKey) const;

    WorkRowKind m_kind;
    QMap<Pair, PairRows> m_pairs;
};

} // namespace tess
