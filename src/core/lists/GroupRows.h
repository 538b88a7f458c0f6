#pragma once

#include "core/data/DataError.h"

#include <QString>

namespace tess {

class DataGateway;

// Writing the rows of a group, type or alphabet table: a new group learns
// its GroupID by the group-row protocol, a renamed one keeps it.
class GroupRows
{
public:
    // On success *groupId is the new row's GroupID; a stamp that finds no
    // row is a failure numbered DataErrorCode::StampNotFound.
    static DataStatus add(DataGateway &gateway, const QString &table, const QString &name, qint64 parent,
                          int userKey, int *groupId);
    // A group that is gone is left alone (success, nothing written).
    static DataStatus rename(DataGateway &gateway, const QString &table, qint64 groupId, const QString &name,
                             qint64 parent);
};

} // namespace tess
