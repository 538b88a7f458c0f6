#include "ChangeVisibility.h"

#include <algorithm>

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
    const QVector<RecordKind> kinds = recordKindsOfTable(table);
    // Lookups are no kind's, and every logged-in user keeps a calendar; the
    // users tables are the administrators' (their kind has no Show right).
    if (kinds.isEmpty() || kinds.contains(RecordKind::Event))
        return true;
    return std::any_of(kinds.begin(), kinds.end(), [this](RecordKind kind) { return mayShow(kind); });
}

} // namespace tess
