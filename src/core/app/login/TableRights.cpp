#include "TableRights.h"

#include "core/records/RecordKind.h"

namespace tess {

TableRights::TableRights(int status, const QHash<QString, int> &rights) : m_status(status)
{
    QHash<QString, int> byLowerName;
    for (auto it = rights.begin(); it != rights.end(); ++it)
        byLowerName.insert(it.key().toLower(), it.value());
    m_rights = Rights::fromFields([&byLowerName](const QString &field) -> QVariant {
        const auto it = byLowerName.constFind(field.toLower());
        return it == byLowerName.constEnd() ? QVariant() : QVariant(*it);
    });
}

QString TableRights::check(const QString &table, Change change) const
{
    if (m_status == 0)
        return {};
    const QVector<RecordKind> kinds = recordKindsOfTable(table);
    // Every logged-in user keeps a calendar; the web server keeps another
    // user's event and its participants read-only.
    if (kinds.contains(RecordKind::Event))
        return {};
    // A record of a main table needs the kind's New right to be added and
    // its Edit right to be changed; group rows and the rows that hang off a
    // record (work, material and money rows, predecessors, assignments) are
    // part of editing, so any of its kinds' Edit right will do.
    const bool mainTable = recordKindOfTable(table).has_value();
    bool anyRight = false;
    for (RecordKind kind : kinds) {
        const RecordKindInfo &info = recordKindInfo(kind);
        const int right = (mainTable && change == Change::Insert) ? info.newRight : info.editRight;
        if (right < 0)
            continue;
        anyRight = true;
        if (m_rights.has(Rights::Right(right)))
            return {};
    }
    if (!anyRight)
        return QStringLiteral("Only an administrator may change \"%1\".").arg(table);
    return QStringLiteral("The user has no right to %1 \"%2\".")
        .arg(change == Change::Insert ? QStringLiteral("add rows to") : QStringLiteral("change"), table);
}

} // namespace tess
