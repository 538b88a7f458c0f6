/*
 * Records what a unit of work saved, so it can be undone or sent. In local mode each save appends
 * a before/after pair of row snapshots. In web mode each recordset generation gets one entry, with
 * a copy of its rows as last saved. Recordsets are reached through weak lifetime handles that
 * alive() resolves.
 */
#include "UnitOfWork.h"

#include "SqlTransaction.h"

#include <utility>

namespace tess {

namespace {

Recordset *alive(const std::weak_ptr<Recordset *> &life)
{
    // An expired handle yields null, so a destroyed recordset is skipped.
    const std::shared_ptr<Recordset *> p = life.lock();
    return p ? *p : nullptr;
}

} // namespace

UnitOfWork::UnitOfWork(std::unique_ptr<SqlTransaction> transaction) : m_transaction(std::move(transaction)) {}

UnitOfWork::~UnitOfWork() = default;

void UnitOfWork::saved(const Recordset &rs, Recordset::RowSnapshot before, Recordset::RowSnapshot after)
{
    m_saves.push_back({rs.lifetime(), std::move(before), std::move(after)});
}

void UnitOfWork::undoSaves()
{
    // Newest first, so each recordset's rows are put back in the reverse order of its saves.
    for (auto it = m_saves.rbegin(); it != m_saves.rend(); ++it)
        if (Recordset *rs = alive(it->life))
            rs->undoSave(it->before, it->after); // refuses a recordset loaded again meanwhile
    m_saves.clear();
}

void UnitOfWork::collect(Recordset &rs)
{
    auto copy = std::make_shared<Recordset>();
    copy->load(rs.fields(), rs.rows());
    copy->setSource(rs.source());
    for (Collected &c : m_collected) {
        // A recordset loaded again has a new generation and gets an entry of its own. The same
        // generation only refreshes the copy and keeps its place in the send order.
        if (alive(c.life) == &rs && c.generation == rs.generation()) {
            c.copy = std::move(copy);
            return;
        }
    }
    m_collected.push_back({rs.lifetime(), rs.generation(), std::move(copy)});
}

std::vector<Recordset *> UnitOfWork::collected() const
{
    std::vector<Recordset *> sets;
    for (const Collected &c : m_collected) {
        Recordset *rs = alive(c.life);
        sets.push_back(rs && rs->generation() == c.generation ? rs : c.copy.get());
    }
    return sets;
}

void UnitOfWork::sent() { m_collected.clear(); }

DataStatus UnitOfWork::rollbackOnlyFailure()
{
    return DataStatus::failure(DataErrorCode::CommandFailed,
                               QStringLiteral("A part of this unit of work failed, so none of it was saved."));
}

} // namespace tess
