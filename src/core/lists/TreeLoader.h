#pragma once

#include "GroupMode.h"
#include "GroupTree.h"
#include "ListKind.h"

#include "core/data/DataError.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace tess {

class DataGateway;

// Reads the nodes of a list's tree from the database. Every function
// returns node nodes in an order in which each parent precedes its
// children, and reports a failed query through `status`.
class TreeLoader
{
public:
    TreeLoader(DataGateway &gateway, const ListKindInfo &info) : m_gateway(gateway), m_info(info) {}

    // The whole tree of a mode: the root, then groups (modes 1-3), the
    // categories and uncategorised records (4, 5, 7), or the months (6).
    // An empty alphabet table is first filled with the letters A to Z,
    // stamped with `userKey`.
    QVector<NodeDescription> build(const TreeDescription &shape, int userKey, DataStatus *status = nullptr);

    // The records of a category node (modes 4, 5, 7) not yet in `tree`.
    QVector<NodeDescription> categoryRecords(GroupMode mode, const GroupTree &tree, const QString &categoryKey,
                                      DataStatus *status = nullptr);

    // The month nodes of the time tree for the months in which tasks start
    // or end (sorted, first days): those months, and the months between two
    // of them when no more than a year lies between.
    static QVector<NodeDescription> timeMonths(const QVector<QDate> &monthsWithTasks);
    // The day nodes of a month node, built without the database.
    static QVector<NodeDescription> monthDays(const QString &monthKey);
    // The month node a day node ("gr" + serial day) belongs to.
    static QString monthKeyOfDay(const QString &dayKey);

    // The record table and its name field behind category trees of a mode.
    struct RecordSource {
        QString entity;
        QString nameField;
        bool valid() const { return !entity.isEmpty(); }
    };
    RecordSource recordSource(GroupMode mode) const;

private:
    QVector<NodeDescription> groupNodes(const TreeDescription &shape, int userKey, DataStatus *status);
    QVector<NodeDescription> categoryTree(const TreeDescription &shape, DataStatus *status);
    QVector<NodeDescription> timeTree(DataStatus *status);
    bool fillAlphabet(const QString &table, int userKey, DataStatus *status);

    DataGateway &m_gateway;
    const ListKindInfo &m_info;
};

} // namespace tess
