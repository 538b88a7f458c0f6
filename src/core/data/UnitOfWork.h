#pragma once

#include "DataError.h"
#include "Recordset.h"

#include <QString>

#include <memory>
#include <vector>

namespace tess {

class SqlTransaction;

// What an open DataGateway::Transaction holds: the database transaction
// (local mode) and the rows of every recordset just before and just after
// each save inside it, so that a rollback can undo those saves on the
// recordsets (new rows new again without their keys, changed rows changed
// with their originals, deleted rows deleted) while keeping what the user
// changed since; a second OK then really writes. In web mode nothing is
// written before commit: the saves are only collected and sent together,
// so the recordsets simply stay pending.
//
// Recordsets are held by their lifetime handle: one destroyed or loaded
// again meanwhile is left alone.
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

    // Local mode: `rs` was saved; its rows before and after.
    void saved(const Recordset &rs, Recordset::RowSnapshot before, Recordset::RowSnapshot after);
    // Undoes every save on its recordset, latest first.
    void undoSaves();

    // Web mode: `rs` is sent at the next send, as it is then. A copy of its
    // rows as saved is kept: a recordset destroyed or loaded again before
    // the send (a helper's local one) is sent as it was saved, as a local
    // save would have written it then.
    void collect(Recordset &rs);
    // What to send, in order of the first saves: the recordsets themselves
    // where they are still there (they take their keys), else the copies.
    std::vector<Recordset *> collected() const;
    // The collected recordsets were stored: nothing is collected now.
    void sent();

    // Its caller drops what it saved when any part fails (a request applied
    // all or nothing): a save needs no savepoint and no rows kept for
    // undoing, and a failed one leaves the unit only a rollback.
    void setFailedSaveEndsUnit(bool ends) { m_failedSaveEndsUnit = ends; }
    bool failedSaveEndsUnit() const { return m_failedSaveEndsUnit; }

    // A nested scope ended without commit: the unit can only roll back.
    void markRollbackOnly() { m_rollbackOnly = true; }
    bool rollbackOnly() const { return m_rollbackOnly; }
    static DataStatus rollbackOnlyFailure();

    // SQLite: the unit holds the write lock from its start, so nobody else
    // can change the schema meanwhile; its version is read once, and again
    // only after a statement of the unit's own (execute) may have moved it.
    bool schemaSettled() const { return m_schemaSettled; }
    void setSchemaSettled(bool settled) { m_schemaSettled = settled; }

private:
    struct Save {
        std::weak_ptr<Recordset *> life;
        Recordset::RowSnapshot before;
        Recordset::RowSnapshot after;
    };
    struct Collected {
        std::weak_ptr<Recordset *> life;
        quint64 generation = 0;
        std::shared_ptr<Recordset> copy; // as of the last save
    };

    std::unique_ptr<SqlTransaction> m_transaction;
    std::vector<Save> m_saves;
    std::vector<Collected> m_collected;
    bool m_rollbackOnly = false;
    bool m_schemaSettled = false;
    bool m_failedSaveEndsUnit = false;
};

} // namespace tess
