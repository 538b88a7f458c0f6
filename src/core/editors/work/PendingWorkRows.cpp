/*
 * Keeps one PendingRowSet per row kind for an editor window and fans calls out to them: set()
 * picks one by kind, clearPair() empties a pair in both sets of a tab, and reset(), isEmpty() and
 * store() walk all four.
 */
#include "PendingWorkRows.h"

namespace tess {

// The sets are listed in the enum's declaration order, because set() indexes the array by the
// kind's value.
PendingWorkRows::PendingWorkRows()
    : m_sets{PendingRowSet(WorkRowKind::JobActual), PendingRowSet(WorkRowKind::JobEstimate),
             PendingRowSet(WorkRowKind::MaterialActual), PendingRowSet(WorkRowKind::MaterialEstimate)}
{
}

PendingRowSet &PendingWorkRows::set(WorkRowKind kind)
{
    return m_sets[static_cast<size_t>(kind)];
}

const PendingRowSet &PendingWorkRows::set(WorkRowKind kind) const
{
    return m_sets[static_cast<size_t>(kind)];
}

void PendingWorkRows::clearPair(bool material, qint64 task, qint64 other)
{
    set(WorkRowKinds::of(material, false)).clear(task, other);
    set(WorkRowKinds::of(material, true)).clear(task, other);
}

void PendingWorkRows::reset()
{
    for (PendingRowSet &s : m_sets)
        s.reset();
}

bool PendingWorkRows::isEmpty() const
{
    for (const PendingRowSet &s : m_sets) {
        if (!s.isEmpty())
            return false;
    }
    return true;
}

DataStatus PendingWorkRows::store(DataGateway &gateway, int userKey) const
{
    for (const PendingRowSet &s : m_sets) {
        const DataStatus st = s.store(gateway, userKey);
        // The first failing set ends the store and later sets are not written; rows already
        // written stay in the caller's transaction.
        if (!st)
            return st;
    }
    return DataStatus::success();
}

} // namespace tess
