#include "UnitOfWork.h"

#include "SqlTransaction.h"

#include <utility>

namespace tess {

namespace {

Recordset *alive(const std::weak_ptr<Recordset *> &life)
{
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
    for (auto it = m_saves.rbegin(); it != m_saves.rend(); ++it)
        if (Recordset *rs = alive(it->life))
            rs->undoSave(it->before, it->after); // refuses a recordset loaded again meanwhile
    m_saves.clear();
}

void UnitOfWork::collect(Recordset &rs)
{
    for (const Collected &c : m_collected)
        if (alive(c.life) == &rs && c.generation == rs.generation())
            return;
    m_collected.push_back({rs.lifetime(), rs.generation()});
}

std::vector<Recordset *> UnitOfWork::collected() const
{
    std::vector<Recordset *> sets;
    for (const Collected &c : m_collected) {
        Recordset *rs = alive(c.life);
        if (rs && rs->generation() == c.generation)
            sets.push_back(rs);
    }
    return sets;
}

bool UnitOfWork::lostCollected() const { return collected().size() != m_collected.size(); }

DataStatus UnitOfWork::lostFailure()
{
    return DataStatus::failure(DataErrorCode::CommandFailed,
                               QStringLiteral("A recordset saved in this unit of work was closed before the unit "
                                              "was sent, so none of it was saved."));
}

void UnitOfWork::sent() { m_collected.clear(); }

DataStatus UnitOfWork::rollbackOnlyFailure()
{
    return DataStatus::failure(DataErrorCode::CommandFailed,
                               QStringLiteral("A part of this unit of work failed, so none of it was saved."));
}

} // namespace tess
