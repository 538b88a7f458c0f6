/*
 * Finds the id that sets this database apart in up to three steps. With a direct connection,
 * DatabaseIdentityTable::ensure makes or reads it. Otherwise, or if that fails, it is read inside
 * a transaction that is always rolled back. If both fail, it is derived from how the database is
 * reached.
 */
#include "DatabaseId.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/schema/DatabaseIdentityTable.h"

#include <QCryptographicHash>

namespace tess::DatabaseId {

QString of(DataGateway &gateway)
{
    QString id;
    if (!gateway.webMode()) {
        QSqlDatabase db = gateway.database();
        if (db.isOpen() && DatabaseIdentityTable::ensure(db, &id) && !id.isEmpty())
            return id;
    }
    {
        // A unit asks the user nothing: a server without the table is not a
        // reason for a login window.
        DataGateway::Transaction quiet(gateway);
        if (quiet.status()) {
            // Only the first row is needed; returning false stops the read after it.
            gateway.readRows(DatabaseIdentityTable::selectSql(), [&id](const StreamRow &r) {
                id = nullToEmpty(r.value(0));
                return false;
            });
            quiet.rollback();
        }
    }
    if (!id.isEmpty())
        return id;
    // Connection kind, server, database name and web base are joined with '|' and hashed with
    // SHA-256; the first 32 hex digits (128 bits) are kept, so the same connection gives the same
    // id each time.
    const QByteArray where = (gateway.connectionKind() + u'|' + gateway.connection().server + u'|'
                              + gateway.connection().database + u'|' + gateway.webBase())
                                 .toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace tess::DatabaseId
