#pragma once

#include <QString>

namespace tess {

class DataGateway;
class Recordset;

// Opens `sql` into `rs` and makes its first row current. False when the
// query failed (the user is shown why) or found no row.
bool readOneRow(DataGateway &gateway, const QString &sql, Recordset *rs);

} // namespace tess
