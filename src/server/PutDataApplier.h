#pragma once

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <QList>

#include <vector>

namespace tess {

class DataGateway;

// One putdata request: every posted rowset written in one transaction on
// the writer connection, under the rules of the user's row as it is now;
// all or nothing.
class PutDataApplier
{
public:
    struct Outcome {
        DataStatus status;
        QList<QList<int>> insertedKeys; // per rowset, in posted order
        int failedRowset = 0;           // 1-based, when one was refused
        bool userGone = false;          // the user's row no longer exists
    };

    // `maxAnswerBytes`: the largest getdata answer; no value is stored that
    // a row of such an answer could not carry.
    PutDataApplier(DataGateway &writer, int userKey, qint64 maxAnswerBytes);

    Outcome apply(std::vector<Recordset> &sets);

private:
    DataGateway &m_writer;
    int m_userKey;
    qint64 m_maxValueBytes;
};

} // namespace tess
