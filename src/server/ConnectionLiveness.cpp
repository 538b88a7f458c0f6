#include "ConnectionLiveness.h"

#include "core/data/DataGateway.h"

#include <libpq-fe.h>

#include <QSqlDriver>

#include <poll.h>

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
    if (PQtransactionStatus(conn) != PQTRANS_IDLE)
        return false;
    // Idle between statements, whatever waits on the socket is the server's
    // farewell: its last message, then the end of the stream, which libpq
    // notices on the read after the one that took the message.
    for (int reads = 0; reads < 3; ++reads) {
        pollfd waiting{PQsocket(conn), POLLIN, 0};
        if (::poll(&waiting, 1, 0) <= 0)
            return false;
        if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK)
            return true;
    }
    return false;
}

bool replaceIfDead(DataGateway &gateway)
{
    if (gateway.inTransaction() || !isDead(gateway.database()))
        return false;
    gateway.closeConnections();
    return true;
}

} // namespace tess::ConnectionLiveness
