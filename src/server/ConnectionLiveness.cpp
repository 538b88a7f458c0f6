#include "ConnectionLiveness.h"

#include "data/DataGateway.h"

#include <libpq-fe.h>

#include <QSqlDriver>

namespace tess::ConnectionLiveness {

namespace {

PGconn *postgresHandle(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver() || db.driverName() != QLatin1String("QPSQL"))
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || !h.constData())
        return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

} // namespace

bool isDead(const QSqlDatabase &db)
{
    PGconn *conn = postgresHandle(db);
    if (!conn)
        return false;
    if (PQstatus(conn) != CONNECTION_OK)
        return true;
    // Idle between statements: whatever waits on the socket is the server's
    // farewell (libpq's socket never blocks), and reading it marks the
    // connection bad.
    if (PQtransactionStatus(conn) == PQTRANS_IDLE && !PQconsumeInput(conn))
        return true;
    return PQstatus(conn) != CONNECTION_OK;
}

bool replaceIfDead(DataGateway &gateway)
{
    if (gateway.inTransaction() || !isDead(gateway.database()))
        return false;
    gateway.closeConnections();
    return true;
}

} // namespace tess::ConnectionLiveness
