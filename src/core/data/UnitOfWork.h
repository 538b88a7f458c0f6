#pragma once

#include "DataError.h"
#include "Recordset.h"

#include <QString>

#include <memory>
#include <vector>

namespace tess {

class SqlTransaction;

// What an open DataGateway::Transaction holds: the database transaction
// (local mode) and, for every recordset saved inside it, its rows as they
// were before its first save there, so that a rollback gives the user's
// pending changes back (new rows without the keys they were given, changed
// rows with their originals, deleted rows deleted) and a second OK really
// writes. In web mode nothing is written before commit: the saves are
// collected and sent together.
//
// Recordsets are held by their lifetime handle: one destroyed or reloaded
// meanwhile is left alone.
class UnitOfWork
{
public:
    // `transaction` is null in web mode.
    explicit UnitOfWork(std::unique_ptr<SqlTransaction> transaction);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    SqlTransaction *transaction() const { return m_transaction.get(); }
    bool collectsSaves() const { return !m_transaction; }

    // Whether the rows of `rs` before its first save here are kept already.
    bool remembers(const Recordset &rs) const;
    void remember(const Recordset &rs, Recordset::RowSnapshot snapshot);
    // Web mode: `rs` is sent at the next send (as it is then).
    void collect(Recordset &rs);
    // The collected recordsets still alive and not reloaded, in save order.
    std::vector<Recordset *> collected() const;
    // A collected recordset was destroyed or loaded again before it was
    // sent: its changes would be lost without a word.
    bool lostCollected() const;
    static DataStatus lostFailure();
    // After the collected recordsets were stored: they are no longer
    // pending here, and a rollback cannot take them back.
    void sent();

    // Puts every remembered recordset back as it was before its first save.
    void restoreAll();

    // A nested scope ended without commit: the unit can only roll back.
    void markRollbackOnly() { m_rollbackOnly = true; }
    bool rollbackOnly() const { return m_rollbackOnly; }
    static DataStatus rollbackOnlyFailure();

private:
    struct Entry {
        std::weak_ptr<Recordset *> life;
        quint64 generation = 0;
        bool hasSnapshot = false;
        Recordset::RowSnapshot snapshot;
        bool collected = false;
    };
    Entry *find(const Recordset &rs);
    const Entry *find(const Recordset &rs) const;
    Entry &entry(const Recordset &rs);

    std::unique_ptr<SqlTransaction> m_transaction;
    std::vector<Entry> m_entries;
    bool m_rollbackOnly = false;
};

} // namespace tess
