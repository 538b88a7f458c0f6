/*
 * Reads a project's tree of subprojects breadth-first over Project.Parent and answers questions
 * about ancestry and membership. load() fills the ordered key list, each key's parent and each
 * parent's children. familyOf() and condition() then work on that kept tree, while
 * isSelfOrDescendant() reads upward one row at a time.
 */
#include "ProjectFamily.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"

#include <QSet>

namespace tess {

namespace {

// Keeps each statement's text moderate on wide levels.
constexpr int ChunkSize = 500;

} // namespace

DataStatus ProjectFamily::load(DataGateway &gateway, qint64 project, ProjectFamily *out)
{
    *out = ProjectFamily();
    if (project <= 0)
        return DataStatus::success();
    out->m_keys.push_back(project);
    out->m_parent.insert(project, 0);
    QVector<qint64> level{project};
    // Each round reads the children of the previous level; for example, root 5 with children 7 and
    // 9 finds them in round 0 and their children in round 1.
    for (int round = 0; round < MaxLevels && !level.isEmpty(); ++round) {
        QVector<qint64> next;
        for (qsizetype from = 0; from < level.size(); from += ChunkSize) {
            Recordset rs;
            const DataStatus st = gateway.openRecordset(
                rs, QStringLiteral("select PKey,Parent from Project where Parent IN ") + inList(level.mid(from, ChunkSize))
                        + QStringLiteral(" order by PKey"));
            // A failed read discards all levels gathered so far.
            if (!st) {
                *out = ProjectFamily();
                return st;
            }
            for (int row = 0; row < rs.recordCount(); ++row) {
                const qint64 key = wholeOrZero(rs.valueAt(row, 0));
                const qint64 parent = wholeOrZero(rs.valueAt(row, 1));
                // A key already kept, such as the root reappearing under its own descendant, is
                // dropped, which also ends a circle.
                if (key <= 0 || out->m_parent.contains(key))
                    continue; // met before: a circle of parents
                out->m_keys.push_back(key);
                out->m_parent.insert(key, parent);
                out->m_children[parent].push_back(key);
                next.push_back(key);
            }
        }
        level = next;
    }
    return DataStatus::success();
}

DataStatus ProjectFamily::isSelfOrDescendant(DataGateway &gateway, qint64 project, qint64 candidate, bool *result)
{
    *result = false;
    if (project <= 0 || candidate <= 0)
        return DataStatus::success();
    QSet<qint64> seen;
    qint64 key = candidate;
    // Walks up: candidate 9 under 7 under 5 reaches project 5 on the third pass and gives true; a
    // missing row or a Parent of 0 ends with false.
    while (key > 0 && !seen.contains(key)) {
        if (key == project) {
            *result = true;
            return DataStatus::success();
        }
        seen.insert(key);
        Recordset rs;
        const DataStatus st =
            gateway.openRecordset(rs, QStringLiteral("select Parent from Project where PKey=") + QString::number(key));
        if (!st)
            return st;
        if (rs.recordCount() == 0)
            break;
        key = wholeOrZero(rs.valueAt(0, 0));
    }
    return DataStatus::success();
}

QString ProjectFamily::inList(const QVector<qint64> &keys)
{
    if (keys.isEmpty())
        return QStringLiteral("(NULL)");
    QString text = QStringLiteral("(");
    // Reserves about seven characters per key; {3, 14} gives "(3,14)".
    text.reserve(int(keys.size()) * 7 + 2);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(keys.at(i));
    }
    text += QLatin1Char(')');
    return text;
}

QVector<qint64> ProjectFamily::familyOf(qint64 member) const
{
    if (!contains(member))
        return {};
    // The kept tree has no circle (each key was taken once).
    QVector<qint64> out{member};
    // Indexing by position lets the loop reach children appended during it, giving a breadth-first
    // list.
    for (qsizetype i = 0; i < out.size(); ++i)
        out += m_children.value(out.at(i));
    return out;
}

QString ProjectFamily::condition(const QString &column) const
{
    return QStringLiteral(" where ") + column + QStringLiteral(" IN ") + inList(m_keys);
}

} // namespace tess
