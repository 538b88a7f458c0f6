#pragma once

#include "ReadRights.h"

#include "core/data/DataError.h"

#include <QSqlDatabase>
#include <QString>

namespace tess {

class DataGateway;

// What the read role reaches on PostgreSQL, enforced by PostgreSQL's
// privileges, so that no text can talk its way around it (functions that
// run SQL of their own, such as query_to_xml, run under the same
// privileges): the read role may SELECT nothing in the public schema, only
// the views of the same names in tess_read, which the owner makes at start.
// Each view asks, once per statement, whether the user whose read runs on
// this connection may read the tables behind it, and refuses the statement
// with the name of the table when not; the calendar's views let through
// only the user's own events and those their person takes part in (those
// views are security barriers, so no function of the statement sees the
// rows they drop). Whose read runs is a row keyed by the reading
// connection's backend, which only the owner writes (tess_server.reader).
namespace PostgresReadGate {

// As the owner, at start: the views, the reader table, the grants.
QString prepare(QSqlDatabase &owner, const QString &readRole);
// As the owner, before reads on the backend `pid` run for `rights`.
DataStatus publish(DataGateway &owner, int pid, const ReadRights &rights);

} // namespace PostgresReadGate

} // namespace tess
