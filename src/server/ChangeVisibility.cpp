#include "ChangeVisibility.h"

#include "core/data/web/TableRights.h"

namespace tess {

ChangeVisibility::ChangeVisibility(const CurrentUserRow &row) : m_all(row.isAdministrator())
{
    // Column names come back in the engine's case (PostgreSQL folds them).
    QHash<QString, QVariant> byLowerName;
    for (auto it = row.rights.begin(); it != row.rights.end(); ++it)
        byLowerName.insert(it.key().toLower(), it.value());
    m_rights = Rights::fromFields([&](const QString &name) { return byLowerName.value(name.toLower()); });
}

bool ChangeVisibility::mayShow(RecordKind kind) const
{
    const int right = recordKindInfo(kind).showRight;
    return right >= 0 && m_rights.has(Rights::Right(right));
}

bool ChangeVisibility::sees(const QString &table) const
{
    if (m_all)
        return true;
    const QString kinds = TableRights::kindOfTable(table);
    if (kinds == QLatin1String("*"))
        return true;
    if (kinds.isEmpty()) {
        // users is a kind of its own, the administrators'; lookups are no kind's.
        const std::optional<RecordKind> kind = recordKindOfTable(table);
        return !kind || mayShow(*kind);
    }
    for (const QString &name : kinds.split(u' ')) {
        if (const std::optional<RecordKind> kind = recordKindNamed(name); kind && mayShow(*kind))
            return true;
    }
    return false;
}

} // namespace tess
