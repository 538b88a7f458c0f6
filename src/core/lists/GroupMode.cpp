#include "GroupMode.h"

namespace tess {

namespace {

GroupModeEntry entry(GroupMode mode, const char *text) { return {mode, QString::fromLatin1(text)}; }

} // namespace

QVector<GroupModeEntry> groupModeEntries(const QString &kind)
{
    const auto categories = entry(GroupMode::Categories, "Categories");
    const auto abc = entry(GroupMode::Alphabet, "ABC...Z");
    const auto types = entry(GroupMode::Types, "Types");
    const QString k = kind.toLower();
    if (k == QLatin1String("person"))
        return {categories, abc, types, entry(GroupMode::Companies, "Companies")};
    if (k == QLatin1String("material"))
        return {categories, abc, types, entry(GroupMode::Companies, "Vendors")};
    if (k == QLatin1String("document"))
        return {categories, abc, types, entry(GroupMode::Companies, "Companies"), entry(GroupMode::Persons, "Persons"),
                entry(GroupMode::Projects, "Projects")};
    if (k == QLatin1String("task"))
        return {entry(GroupMode::Projects, "Projects"), categories, entry(GroupMode::Time, "Time"), types};
    return {categories, abc, types};
}

QVector<GroupModeEntry> pickerGroupModeEntries(const QString &kind)
{
    const QString k = kind.toLower();
    if (k == QLatin1String("task"))
        return {entry(GroupMode::Categories, "Categories"), entry(GroupMode::Projects, "Projects"),
                entry(GroupMode::Time, "Time"), entry(GroupMode::Types, "Types")};
    if (k == QLatin1String("user"))
        return {entry(GroupMode::Alphabet, "ABC...Z"), entry(GroupMode::Categories, "Categories"),
                entry(GroupMode::Types, "Types")};
    return groupModeEntries(kind);
}

TreeSpec treeSpec(const ListKindInfo &info, GroupMode mode)
{
    TreeSpec spec;
    spec.mode = mode;
    const QString &regim = info.entityLabel;
    switch (mode) {
    case GroupMode::Categories:
        spec.treeMode = info.entityStem + QStringLiteral("Group");
        spec.rootCaption = regim + QStringLiteral(" Categories");
        break;
    case GroupMode::Alphabet:
        spec.treeMode = info.entityStem + QStringLiteral("ABC");
        spec.rootCaption = regim + QStringLiteral(" in alphabetical");
        break;
    case GroupMode::Types:
        spec.treeMode = info.entityStem + QStringLiteral("Type");
        spec.rootCaption = regim + QStringLiteral(" Types");
        break;
    case GroupMode::Companies:
        spec.treeMode = QStringLiteral("Company");
        spec.rootCaption = regim + QStringLiteral("s by Companies");
        spec.groupButtons = false;
        break;
    case GroupMode::Projects:
        spec.treeMode = QStringLiteral("Project");
        spec.rootCaption = regim + QStringLiteral("s by Projects");
        spec.groupButtons = false;
        break;
    case GroupMode::Time:
        spec.treeMode = QStringLiteral("Time");
        spec.rootCaption = QStringLiteral("Time");
        spec.groupButtons = false;
        break;
    case GroupMode::Persons:
        spec.treeMode = QStringLiteral("Person");
        spec.rootCaption = regim + QStringLiteral("s by Persons");
        spec.groupButtons = false;
        break;
    }
    return spec;
}

bool remembersCategory(const QString &treeMode)
{
    return treeMode == QLatin1String("Project") || treeMode == QLatin1String("Person")
        || treeMode == QLatin1String("Company");
}

bool isGroupTreeMode(const QString &treeMode) { return treeMode.endsWith(QLatin1String("Group"), Qt::CaseInsensitive); }
bool isTypeTreeMode(const QString &treeMode) { return treeMode.endsWith(QLatin1String("Type"), Qt::CaseInsensitive); }
bool isAlphabetTreeMode(const QString &treeMode) { return treeMode.endsWith(QLatin1String("ABC"), Qt::CaseInsensitive); }

} // namespace tess
