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

const UnitOfWork::Entry *UnitOfWork::find(const Recordset &rs) const
{
    for (const Entry &e : m_entries)
        if (alive(e.life) == &rs && e.generation == rs.generation())
            return &e;
    return nullptr;
}

UnitOfWork::Entry *UnitOfWork::find(const Recordset &rs)
{
    return const_cast<Entry *>(std::as_const(*this).find(rs));
}

UnitOfWork::Entry &UnitOfWork::entry(const Recordset &rs)
{
    if (Entry *e = find(rs))
        return *e;
    Entry e;
    e.life = rs.lifetime();
    e.generation = rs.generation();
    m_entries.push_back(std::move(e));
    return m_entries.back();
}

bool UnitOfWork::remembers(const Recordset &rs) const
{
    const Entry *e = find(rs);
    return e && e->hasSnapshot;
}

void UnitOfWork::remember(const Recordset &rs, Recordset::RowSnapshot snapshot)
{
    Entry &e = entry(rs);
    if (e.hasSnapshot)
        return; // the first save's state is the one to go back to
    e.snapshot = std::move(snapshot);
    e.hasSnapshot = true;
}

void UnitOfWork::collect(Recordset &rs) { entry(rs).collected = true; }

std::vector<Recordset *> UnitOfWork::collected() const
{
    std::vector<Recordset *> sets;
    for (const Entry &e : m_entries) {
        Recordset *rs = e.collected ? alive(e.life) : nullptr;
        if (rs && rs->generation() == e.generation)
            sets.push_back(rs);
    }
    return sets;
}

bool UnitOfWork::lostCollected() const
{
    for (const Entry &e : m_entries) {
        if (!e.collected)
            continue;
        const Recordset *rs = alive(e.life);
        if (!rs || rs->generation() != e.generation)
            return true;
    }
    return false;
}

DataStatus UnitOfWork::lostFailure()
{
    return DataStatus::failure(DataErrorCode::CommandFailed,
                               QStringLiteral("A recordset saved in this unit of work was closed before the unit "
                                              "was sent, so none of it was saved."));
}

void UnitOfWork::sent()
{
    std::vector<Entry> kept;
    for (Entry &e : m_entries)
        if (!e.collected)
            kept.push_back(std::move(e));
    m_entries = std::move(kept);
}

void UnitOfWork::restoreAll()
{
    for (Entry &e : m_entries) {
        Recordset *rs = e.hasSnapshot ? alive(e.life) : nullptr;
        if (rs)
            rs->restoreRowSnapshot(std::move(e.snapshot)); // refuses a recordset loaded again meanwhile
    }
    m_entries.clear();
}

DataStatus UnitOfWork::rollbackOnlyFailure()
{
    return DataStatus::failure(DataErrorCode::CommandFailed,
                               QStringLiteral("A part of this unit of work failed, so none of it was saved."));
}

} // namespace tess
