#pragma once

#include "PendingRowSet.h"

#include <array>

namespace tess {

class DataGateway;

// The four pending sets one editor window owns (job actual, job estimate,
// material actual, material estimate). A task editor uses all four, a
// person editor the job sets, a material editor the material sets; the
// detail dialog works on the set its owner hands it. Store them inside the
// window's DataGateway::Transaction, after the record itself, and reset
// them once the unit has committed.
class PendingWorkRows
{
public:
    PendingWorkRows();

    PendingRowSet &set(WorkRowKind kind);
    const PendingRowSet &set(WorkRowKind kind) const;

    // A line of the job or material grid was removed or changed its person
    // or material: the pair is to have no rows, planned or done.
    void clearPair(bool material, qint64 task, qint64 other);
    // Drops everything collected (a window loading its record, a store
    // whose unit committed).
    void reset();
    bool isEmpty() const;

    // Every set's pairs, written by key (PendingRowSet::store): job actual,
    // job estimate, material actual, material estimate.
    DataStatus store(DataGateway &gateway, int userKey) const;

private:
    std::array<PendingRowSet, 4> m_sets;
};

} // namespace tess
