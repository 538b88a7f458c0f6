// DataGateway::Transaction: the unit of work an editor's OK saves in.
#include "DataGatewayPrivate.h"

#include "SqlSupport.h"
#include "SqlTransaction.h"

#include <QSqlQuery>

namespace tess {

DataGateway::Transaction::Transaction(DataGateway &gateway, FailedSave failedSave) : m_gateway(gateway)
{
    Data &d = *m_gateway.d;
    if (d.unit) {
        m_joined = true; // the outer scope commits or rolls back
        return;
    }
    if (d.webMode) {
        // A session lost at an earlier save: the login comes before the
        // unit, which asks nobody, so that pressing OK again saves.
        const bool loggedIn = !d.sessionLost && (!m_gateway.isLoggedIn || m_gateway.isLoggedIn());
        if (!loggedIn && !m_gateway.askForLogin(QStringLiteral("Not logged in to the web database."))) {
            m_status = notLoggedInDuringUnit();
            m_status.reported = m_gateway.showLogin != nullptr;
            return;
        }
        d.unit = std::make_unique<UnitOfWork>(nullptr);
        m_owner = true;
        return;
    }
    QSqlDatabase db = m_gateway.database(&m_status);
    if (!m_status)
        return;
    auto transaction = std::make_unique<SqlTransaction>(db, d.engine == DatabaseEngine::SQLite);
    QSqlError err;
    if (!transaction->begin(&err)) {
        m_status = statusFromError(err, DataErrorCode::ConnectionFailed);
        // A connection the server dropped meanwhile: nothing of the unit
        // was sent, so it begins again on a fresh one.
        transaction.reset();
        db = QSqlDatabase();
        if (!m_gateway.connectionLost())
            return;
        db = m_gateway.database(&m_status);
        if (m_status) {
            transaction = std::make_unique<SqlTransaction>(db, false);
            if (transaction->begin(&err))
                m_status = DataStatus::success();
            else
                m_status = statusFromError(err, DataErrorCode::ConnectionFailed);
        }
        if (!m_status) {
            m_status = serverGone(m_status);
            return;
        }
    }
    if (d.engine == DatabaseEngine::PostgreSQL) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"))) {
            m_status = statusFromError(q.lastError(), DataErrorCode::ConnectionFailed);
            return; // the transaction rolls back
        }
    }
    d.unit = std::make_unique<UnitOfWork>(std::move(transaction));
    d.unit->setFailedSaveEndsUnit(failedSave == FailedSave::EndsUnit);
    m_owner = true;
}

DataGateway::Transaction::~Transaction()
{
    if (!m_finished)
        rollback();
}

void DataGateway::Transaction::rollback()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_joined) {
        if (m_gateway.d->unit)
            m_gateway.d->unit->markRollbackOnly();
        return;
    }
    if (m_owner) {
        m_owner = false;
        if (m_gateway.d->unit) // not ended already (the connection was closed)
            m_gateway.endUnit(true);
    }
}

DataStatus DataGateway::Transaction::commit()
{
    if (!m_status)
        return m_status;
    if (m_finished)
        return DataStatus::failure(DataErrorCode::CommandFailed, QStringLiteral("The unit of work has already ended."));
    if (m_joined) {
        m_finished = true;
        return DataStatus::success();
    }
    UnitOfWork *unit = m_gateway.d->unit.get();
    if (!unit) {
        m_finished = true;
        m_owner = false;
        return DataStatus::failure(DataErrorCode::ConnectionFailed,
                                   QStringLiteral("The connection was closed, so nothing of this unit of work was saved."));
    }
    DataStatus st;
    if (unit->rollbackOnly()) {
        st = UnitOfWork::rollbackOnlyFailure();
    } else if (unit->collectsSaves()) {
        st = m_gateway.sendDeferredSaves();
    } else {
        QSqlError err;
        if (!unit->transaction()->commit(&err))
            st = statusFromError(err, DataErrorCode::CommandFailed);
    }
    if (!st) {
        rollback();
        return st;
    }
    m_finished = true;
    m_owner = false;
    m_gateway.endUnit(false);
    m_gateway.noteWritten();
    return st;
}

void DataGateway::endUnit(bool restore)
{
    // The unit is closed before anything is restored: the recordsets need
    // no database, and the gateway is free again at once.
    std::unique_ptr<UnitOfWork> unit = std::move(d->unit);
    if (!unit)
        return;
    if (restore) {
        if (SqlTransaction *t = unit->transaction())
            t->rollback();
        unit->undoSaves();
    }
}

} // namespace tess
