#pragma once

#include "core/data/DataError.h"
#include "core/editors/schedule/ScheduleGraph.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

namespace tess {

class DataGateway;

// The task editor's links to its predecessors as the "Predecessors" grid
// holds them: one row of texts per link, in the columns of the view
// PredTaskList (so a stored link reads straight into a row), and the
// predecessor's dates beside them.
namespace TaskLinkRows {

enum Column { LinkKey, PredKey, PredName, TypeText, Lag, TypeCode, Unused, PredStart, PredFinish, ColumnCount };

struct Row {
    QStringList texts; // ColumnCount texts; the date columns are left empty
    QDateTime predStart;
    QDateTime predFinish;
};

struct LinkType {
    QString text; // PreTypeDescr
    int code = 0;
};

// The link types (table PredType) in stored order.
DataStatus types(DataGateway &gateway, QVector<LinkType> *out);
// The stored links of `task` (none for 0).
DataStatus load(DataGateway &gateway, qint64 task, QVector<Row> *out);

// A task offered as a predecessor: its name and dates; `found` false when
// no row has the key.
struct Predecessor {
    bool found = false;
    QString name;
    QDateTime start;
    QDateTime finish;
};
DataStatus predecessor(DataGateway &gateway, qint64 key, Predecessor *out);

// The links the rows hold (rows without a predecessor left out), as links
// of `task`.
QVector<ScheduleLink> links(qint64 task, const QVector<QStringList> &rows);

// Writes the rows back to table Predecessor by key (a row whose
// predecessor was cleared deletes its link), stamping the rows written
// with `userKey`; inside the caller's unit of work.
DataStatus store(DataGateway &gateway, qint64 task, const QVector<QStringList> &rows, int userKey);

} // namespace TaskLinkRows

} // namespace tess
