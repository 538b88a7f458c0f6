/*
 * Builds the node lists of a list's tree from gateway queries. build always emits a bold root and
 * then dispatches on the group mode to group tables, categories plus uncategorised records, or
 * month nodes. Each query runs through open, which turns a DataError into a failed DataStatus. A
 * failure is written to status, and the function returns whatever it had built. placeInOrder
 * reorders query rows so that parents precede children, treating keys already in a GroupTree as
 * present.
 */
#include "TreeLoader.h"

#include "NodeKey.h"

#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <functional>

namespace tess {

namespace {

constexpr int kCategoryColor = 16711680; // blue

// A missing column (index below 0) and a null value both give an empty text. number likewise gives
// 0.
QString text(const Recordset &rs, int row, int col)
{
    if (col < 0)
        return {};
    const QVariant &v = rs.valueAt(row, col);
    return v.isNull() ? QString() : v.toString();
}

qint64 number(const Recordset &rs, int row, int col)
{
    if (col < 0)
        return 0;
    const QVariant &v = rs.valueAt(row, col);
    return v.isNull() ? 0 : v.toLongLong();
}

DataStatus open(DataGateway &gateway, Recordset &rs, const QString &sql)
{
    try {
        return gateway.openRecordset(rs, sql);
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
}

// Emits each shape once its parent is in the tree or already emitted, so a
// child that the query returns before its parent still finds its place.
// Nodes whose parent never appears go under `fallbackParent`, or are left
// out when it is empty.
QVector<NodeDescription> placeInOrder(const QVector<NodeDescription> &found, const GroupTree *tree, const QString &fallbackParent)
{
    QVector<NodeDescription> out;
    out.reserve(found.size());
    QSet<QString> placed;
    QHash<QString, QVector<int>> waiting;
    QSet<QString> batchKeys;
    for (const NodeDescription &s : found)
        batchKeys.insert(s.key);

    // Skips keys already emitted or already in the tree. After emitting a node it releases,
    // recursively, the rows waiting on that node's key. With rows [B under A, A under root] and
    // root in the tree, B waits, then A is placed and B follows: [A, B].
    std::function<void(int)> placeNode = [&](int i) {
        if (placed.contains(found[i].key) || (tree && tree->contains(found[i].key)))
            return;
        out << found[i];
        placed.insert(found[i].key);
        const QVector<int> kids = waiting.take(found[i].key);
        for (int k : kids)
            placeNode(k);
    };
    // An empty parent key counts as top level.
    auto available = [&](const QString &key) {
        return key.isEmpty() || placed.contains(key) || (tree && tree->contains(key));
    };
    for (int i = 0; i < found.size(); ++i) {
        if (available(found[i].parentKey))
            placeNode(i);
        else
            waiting[found[i].parentKey] << i;
    }
    // Without a fallback, rows still waiting (orphans and loops) are dropped. With one, the
    // waiting indices are sorted back into query order. For a loop X↔Y, the lower index is hung
    // under the fallback and the other follows as its child.
    if (!fallbackParent.isEmpty()) {
        // Orphans (and loops) hang under the fallback, in query order.
        QVector<int> rest;
        for (auto it = waiting.cbegin(); it != waiting.cend(); ++it)
            rest += it.value();
        std::sort(rest.begin(), rest.end());
        for (int i : rest) {
            // A row may already have been placed as the child of an earlier orphan.
            if (placed.contains(found[i].key))
                continue;
            NodeDescription s = found[i];
            s.parentKey = fallbackParent;
            out << s;
            placed.insert(s.key);
            const QVector<int> kids = waiting.take(s.key);
            for (int k : kids)
                placeNode(k);
        }
    }
    return out;
}

// For persons this gives "LastName FirstName". With firstCol -1 it gives only the name.
QString recordCaption(const Recordset &rs, int row, int nameCol, int firstCol)
{
    QString caption = text(rs, row, nameCol);
    if (firstCol >= 0)
        caption += QLatin1Char(' ') + text(rs, row, firstCol);
    return caption;
}

} // namespace

// Modes other than these three get an empty source, whose valid() is false.
TreeLoader::RecordSource TreeLoader::recordSource(GroupMode mode) const
{
    switch (mode) {
    case GroupMode::Companies:
        return {QStringLiteral("Company"), QStringLiteral("CompanyName")};
    case GroupMode::Projects:
        return {QStringLiteral("Project"), QStringLiteral("ProjectName")};
    case GroupMode::Persons:
        return {QStringLiteral("Person"), QStringLiteral("LastName")};
    default:
        return {};
    }
}

QVector<NodeDescription> TreeLoader::build(const TreeDescription &shape, int userKey, DataStatus *status)
{
    // Reset first, so the caller sees success unless a later step overwrites it.
    if (status)
        *status = DataStatus::success();
    QVector<NodeDescription> nodes;
    NodeDescription root;
    root.key = NodeKey::root();
    root.caption = shape.rootCaption;
    root.bold = true;
    nodes << root;
    switch (shape.mode) {
    case GroupMode::Categories:
    case GroupMode::Alphabet:
    case GroupMode::Types:
        nodes += groupNodes(shape, userKey, status);
        break;
    case GroupMode::Companies:
    case GroupMode::Projects:
    case GroupMode::Persons:
        nodes += categoryTree(shape, status);
        break;
    case GroupMode::Time:
        nodes += timeTree(status);
        break;
    }
    return nodes;
}

// Adds 26 top-level rows (Parent 0), storing each letter as GroupName and its character code as
// code ('A' gives 65), then saves them in one call.
bool TreeLoader::fillAlphabet(const QString &table, int userKey, DataStatus *status)
{
    Recordset rs;
    DataStatus st = open(m_gateway, rs, QStringLiteral("select * from ") + table + QStringLiteral(" where GroupID=0"));
    if (st) {
        try {
            const QDateTime now = QDateTime::currentDateTime();
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                rs.addNew();
                rs.setValue(QStringLiteral("GroupName"), QString(QLatin1Char(letter)));
                rs.setValue(QStringLiteral("Parent"), 0);
                rs.setValue(QStringLiteral("code"), int(letter));
                rs.setValue(QStringLiteral("TimeRecord"), now);
                rs.setValue(QStringLiteral("UserRecord"), userKey);
            }
            st = m_gateway.saveRecordset(rs);
        } catch (const DataError &e) {
            st = DataStatus::failure(e.number(), e.description());
        }
    }
    // Only a failure is written to status; success leaves it untouched.
    if (!st && status)
        *status = st;
    return bool(st);
}

QVector<NodeDescription> TreeLoader::groupNodes(const TreeDescription &shape, int userKey, DataStatus *status)
{
    const QString sql = QStringLiteral("select * from ") + shape.treeMode + QStringLiteral(" order by Parent, GroupName");
    Recordset rs;
    DataStatus st = open(m_gateway, rs, sql);
    // Seeding happens only for an alphabet table that is empty. If the fill fails, status already
    // holds the failure while st keeps the first open's success, so the empty recordset yields no
    // groups.
    if (st && rs.recordCount() == 0 && isAlphabetTreeMode(shape.treeMode)) {
        if (fillAlphabet(shape.treeMode, userKey, status))
            st = open(m_gateway, rs, sql);
    }
    if (!st) {
        if (status)
            *status = st;
        return {};
    }
    const int idCol = rs.fieldIndex(QStringLiteral("GroupID"));
    const int nameCol = rs.fieldIndex(QStringLiteral("GroupName"));
    const int parentCol = rs.fieldIndex(QStringLiteral("Parent"));
    QVector<NodeDescription> found;
    found.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r) {
        NodeDescription s;
        const qint64 parent = number(rs, r, parentCol);
        // Parent 0 marks a top-level group.
        s.parentKey = parent == 0 ? NodeKey::root() : NodeKey::node(parent);
        s.key = NodeKey::node(number(rs, r, idCol));
        s.caption = text(rs, r, nameCol);
        found << s;
    }
    // Sub-groups wait for their parent whatever the order; groups whose
    // parent is gone (or that are their own ancestors) stay out.
    GroupTree rootOnly;
    rootOnly.add({QString(), NodeKey::root(), QString()});
    return placeInOrder(found, &rootOnly, QString());
}

// Runs two queries. The first reads the <entity>Group table as category nodes. The second reads
// the records whose Categories is 0, which hang under root or their parent record. Records of a
// category are read later by categoryRecords.
QVector<NodeDescription> TreeLoader::categoryTree(const TreeDescription &shape, DataStatus *status)
{
    const RecordSource source = recordSource(shape.mode);
    QVector<NodeDescription> nodes;

    Recordset groups;
    DataStatus st = open(m_gateway, groups,
                         QStringLiteral("select * from ") + source.entity + QStringLiteral("Group order by Parent, GroupName"));
    if (!st) {
        if (status)
            *status = st;
        return {};
    }
    {
        const int idCol = groups.fieldIndex(QStringLiteral("GroupID"));
        const int nameCol = groups.fieldIndex(QStringLiteral("GroupName"));
        const int parentCol = groups.fieldIndex(QStringLiteral("Parent"));
        QVector<NodeDescription> found;
        for (int r = 0; r < groups.recordCount(); ++r) {
            NodeDescription s;
            const qint64 parent = number(groups, r, parentCol);
            s.parentKey = parent == 0 ? NodeKey::root() : NodeKey::category(int(parent));
            s.key = NodeKey::category(int(number(groups, r, idCol)));
            s.caption = text(groups, r, nameCol);
            s.bold = true;
            s.color = kCategoryColor;
            // The node's children come from categoryRecords when it is expanded.
            s.lazy = LazyChildren::CategoryRecords;
            found << s;
        }
        GroupTree rootOnly;
        rootOnly.add({QString(), NodeKey::root(), QString()});
        nodes += placeInOrder(found, &rootOnly, QString());
    }

    QString tail;
    if (shape.mode == GroupMode::Companies)
        tail = QStringLiteral(" where Categories = 0  order by Parent, CompanyName ");
    else if (shape.mode == GroupMode::Projects)
        tail = QStringLiteral(" where Categories = 0  order by Parent, ProjectName ");
    else
        tail = QStringLiteral(" where Categories = 0  order by LastName ");
    Recordset records;
    st = open(m_gateway, records, QStringLiteral("select * from ") + source.entity + tail);
    // If the second query fails, the categories already built are still returned.
    if (!st) {
        if (status)
            *status = st;
        return nodes;
    }
    const int keyCol = records.fieldIndex(QStringLiteral("PKey"));
    const int parentCol = records.fieldIndex(QStringLiteral("Parent"));
    const int nameCol = records.fieldIndex(source.nameField);
    const int firstCol = shape.mode == GroupMode::Persons ? records.fieldIndex(QStringLiteral("FirstName")) : -1;
    // A record whose Parent is not among these uncategorised records goes directly under root.
    QSet<qint64> keys;
    for (int r = 0; r < records.recordCount(); ++r)
        keys.insert(number(records, r, keyCol));
    QVector<NodeDescription> found;
    found.reserve(records.recordCount());
    for (int r = 0; r < records.recordCount(); ++r) {
        NodeDescription s;
        const qint64 parent = number(records, r, parentCol);
        s.parentKey = parent != 0 && keys.contains(parent) ? NodeKey::node(parent) : NodeKey::root();
        s.key = NodeKey::node(number(records, r, keyCol));
        s.caption = recordCaption(records, r, nameCol, firstCol);
        found << s;
    }
    // Root and the categories count as present so that none is emitted twice. The root fallback
    // keeps looping records in the tree.
    GroupTree placedSoFar;
    placedSoFar.add({QString(), NodeKey::root(), QString()});
    placedSoFar.addAll(nodes);
    nodes += placeInOrder(found, &placedSoFar, NodeKey::root());
    return nodes;
}

QVector<NodeDescription> TreeLoader::categoryRecords(GroupMode mode, const GroupTree &tree, const QString &categoryKey,
                                              DataStatus *status)
{
    // Reset first, so an invalid mode or a non-category key returns an empty list with a
    // successful status.
    if (status)
        *status = DataStatus::success();
    const RecordSource source = recordSource(mode);
    if (!source.valid() || !NodeKey::isCategory(categoryKey))
        return {};
    const int n = NodeKey::categoryNumber(categoryKey);
    QString sql = QStringLiteral("select * from ") + source.entity + QStringLiteral(" where Categories=")
        + QString::number(n) + QStringLiteral(" order by ");
    sql += mode == GroupMode::Persons ? QStringLiteral("LastName") : QStringLiteral("Parent, ") + source.nameField;
    Recordset rs;
    DataStatus st = open(m_gateway, rs, sql);
    if (!st) {
        if (status)
            *status = st;
        return {};
    }
    const int keyCol = rs.fieldIndex(QStringLiteral("PKey"));
    const int parentCol = rs.fieldIndex(QStringLiteral("Parent"));
    const int catCol = rs.fieldIndex(QStringLiteral("Categories"));
    const int nameCol = rs.fieldIndex(source.nameField);
    const int firstCol = mode == GroupMode::Persons ? rs.fieldIndex(QStringLiteral("FirstName")) : -1;
    QVector<NodeDescription> found;
    for (int r = 0; r < rs.recordCount(); ++r) {
        NodeDescription s;
        const qint64 parent = number(rs, r, parentCol);
        // A record without a parent goes under the category node named by its own Categories
        // value. Other records go under their parent record.
        s.parentKey = parent == 0 ? NodeKey::category(int(number(rs, r, catCol))) : NodeKey::node(parent);
        s.key = NodeKey::node(number(rs, r, keyCol));
        s.caption = recordCaption(rs, r, nameCol, firstCol);
        found << s;
    }
    // Records already in the tree are skipped. With no fallback, records whose parent is neither
    // in the tree nor in this batch are dropped.
    return placeInOrder(found, &tree, QString());
}

QVector<NodeDescription> TreeLoader::timeTree(DataStatus *status)
{
    // The months in which a task starts or ends, in one query: a single
    // sentinel date (31 Dec 9999) adds one month, not the ninety thousand
    // between.
    Recordset found;
    DataStatus st = open(m_gateway, found,
                         QStringLiteral("select year(StartDate) as y, month(StartDate) as m from Task "
                                        "where StartDate is not null group by year(StartDate), month(StartDate) "
                                        "union select year(DeliveryDate), month(DeliveryDate) from Task "
                                        "where DeliveryDate is not null group by year(DeliveryDate), month(DeliveryDate)"));
    if (!st) {
        if (status)
            *status = st;
        return {};
    }
    QVector<QDate> withTasks;
    for (int r = 0; r < found.recordCount(); ++r) {
        // A null year or month reads as 0, which makes an invalid date that is skipped.
        const QDate m(int(number(found, r, 0)), int(number(found, r, 1)), 1);
        if (m.isValid())
            withTasks << m;
    }
    // timeMonths needs ascending, distinct first days, so both are enforced here whatever the
    // query returned.
    std::sort(withTasks.begin(), withTasks.end());
    withTasks.erase(std::unique(withTasks.begin(), withTasks.end()), withTasks.end());
    return timeMonths(withTasks);
}

QVector<NodeDescription> TreeLoader::timeMonths(const QVector<QDate> &monthsWithTasks)
{
    // Short gaps between months with tasks are filled, so a schedule reads
    // as one run of months (tasks running through them show there too).
    constexpr int kLongestFilledGap = 12;
    QVector<NodeDescription> months;
    const QLocale locale;
    auto add = [&](const QDate &m) {
        NodeDescription s;
        s.parentKey = NodeKey::root();
        s.key = NodeKey::month(m);
        s.caption = locale.toString(m, QStringLiteral("MMMM-yyyy"));
        s.bold = true;
        // Day nodes come when a month is expanded.
        s.lazy = LazyChildren::MonthDays;
        months << s;
    };
    QDate previous;
    for (const QDate &m : monthsWithTasks) {
        if (previous.isValid()) {
            // The difference in months: March to June of the same year gives 3, so April and May
            // are filled. January to February of the next year gives 13, so nothing is filled.
            const int gap = (m.year() - previous.year()) * 12 + m.month() - previous.month();
            if (gap <= kLongestFilledGap) {
                for (QDate between = previous.addMonths(1); between < m; between = between.addMonths(1))
                    add(between);
            }
        }
        add(m);
        previous = m;
    }
    return months;
}

} // namespace tess
