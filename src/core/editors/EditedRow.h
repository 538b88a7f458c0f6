#pragma once

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <QString>

namespace tess {

class DataGateway;

// The one row of its table that an editor's store reads and writes back,
// kept as read so that a save meeting a row changed meanwhile fails with
// the gateway's conflict.
class EditedRow
{
public:
    // Reads the row `key` of `table` ("select * ... where PKey="); a key of
    // 0 or one no row has adds a new row instead. `found` tells which.
    DataStatus open(DataGateway &gateway, const QString &table, qint64 key, bool *found);
    // The row's key: 0 while it is new (or nothing was opened).
    qint64 key() const;
    bool isNew() const { return key() <= 0; }
    // Whether there is a row to write (open() succeeded).
    bool hasRow() const;

    Recordset &rs() { return m_rs; }
    const Recordset &rs() const { return m_rs; }

private:
    Recordset m_rs;
};

} // namespace tess
