#pragma once

#include "core/data/DataError.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace tess {

class DataGateway;

// A project and every project below it, read level by level over Parent
// with IN lists. Keys met before are skipped, so a circle of parents
// stored by an older version ends the walk; the walk also stops after
// MaxLevels levels. The tree is kept, so the family of any member can be
// taken without reading again.
class ProjectFamily
{
public:
    static constexpr int MaxLevels = 1001;

    ProjectFamily() = default;

    // The family of `project`. Key 0 (a project not saved yet) has no
    // family: nothing is read, and the family is empty.
    static DataStatus load(DataGateway &gateway, qint64 project, ProjectFamily *out);

    // Whether `candidate` is `project` itself or lies below it (taking it as
    // the parent would close a circle). Walks up from the candidate, ending
    // on a circle already stored. A new project (0) has nothing below it.
    static DataStatus isSelfOrDescendant(DataGateway &gateway, qint64 project, qint64 candidate, bool *result);

    // "(k1,k2,...)"; "(0)" never appears: an empty list gives "(NULL)",
    // which matches no row.
    static QString inList(const QVector<qint64> &keys);

    qint64 root() const { return m_keys.isEmpty() ? 0 : m_keys.first(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    int size() const { return int(m_keys.size()); }
    // The root first, then level by level.
    const QVector<qint64> &keys() const { return m_keys; }
    QVector<qint64> descendants() const { return m_keys.mid(1); }
    bool contains(qint64 key) const { return m_parent.contains(key); }
    // The parent a member was found under (0 for the root).
    qint64 parentOf(qint64 key) const { return m_parent.value(key); }
    QVector<qint64> childrenOf(qint64 key) const { return m_children.value(key); }
    // A member and everything found below it (empty for a non-member).
    QVector<qint64> familyOf(qint64 member) const;

    // " where <column> IN (...)" over the whole family; for an empty
    // family a condition no row meets (never an empty text, which would
    // sum every project).
    QString condition(const QString &column) const;

private:
    QVector<qint64> m_keys;
    QHash<qint64, qint64> m_parent;
    QHash<qint64, QVector<qint64>> m_children;
};

} // namespace tess
