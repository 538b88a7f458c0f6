#include "TableRights.h"

namespace tess {

TableRights::TableRights(int status, const QHash<QString, int> &rights) : m_status(status)
{
    for (auto it = rights.begin(); it != rights.end(); ++it)
        m_rights.insert(it.key().toLower(), it.value());
}

bool TableRights::has(const QString &right) const { return m_rights.value(right.toLower()) == 1; }

QString TableRights::kindOfTable(const QString &table)
{
    static const QHash<QString, QString> kinds = {
        {"person", "Person"}, {"persongroup", "Person"}, {"persontype", "Person"}, {"personabc", "Person"},
        {"marketing", "Person"},
        {"company", "Company"}, {"companygroup", "Company"}, {"companytype", "Company"}, {"companyabc", "Company"},
        {"project", "Project"}, {"projectgroup", "Project"}, {"projecttype", "Project"}, {"projectabc", "Project"},
        {"task", "Task"}, {"taskgroup", "Task"}, {"tasktype", "Task"}, {"predecessor", "Task"},
        {"personjob", "Task Person Material"},
        {"material", "Material"}, {"materialgroup", "Material"}, {"materialtype", "Material"},
        {"materialabc", "Material"}, {"materialaction", "Material Task Company Document"},
        {"monaccount", "Account"}, {"monaccountgroup", "Account"}, {"monaccounttype", "Account"},
        {"monaccountabc", "Account"}, {"monaccountaction", "Account Task Person Company Document"},
        {"document", "Document"}, {"documentgroup", "Document"}, {"documenttype", "Document"},
        {"documentabc", "Document"}, {"documentassign", "Document"}, {"documentfiles", "Document"},
        {"calendar", "*"}, {"calparticipant", "*"},
    };
    return kinds.value(table.toLower());
}

QString TableRights::check(const QString &table, Change change) const
{
    if (m_status == 0)
        return {};
    const QString kind = kindOfTable(table);
    if (kind == QLatin1String("*"))
        return {};
    if (kind.isEmpty())
        return QStringLiteral("Only an administrator may change \"%1\".").arg(table);
    // A record of a main table needs the kind's New right to be added and
    // its Edit right to be changed; group rows and the rows that hang off a
    // record (work, material and money rows, predecessors, assignments) are
    // part of editing, so any listed kind's Edit right will do.
    static const QStringList mainTables = {"person", "company", "project", "task", "material", "monaccount", "document"};
    const bool mainTable = mainTables.contains(table.toLower());
    const QString suffix = (mainTable && change == Change::Insert) ? QStringLiteral("New") : QStringLiteral("Edit");
    for (const QString &k : kind.split(u' ')) {
        if (has(k + suffix))
            return {};
    }
    return QStringLiteral("The user has no right to %1 \"%2\".")
        .arg(change == Change::Insert ? QStringLiteral("add rows to") : QStringLiteral("change"), table);
}

} // namespace tess
