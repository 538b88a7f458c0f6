/*
 * Maps record kinds to the grouping modes their list and picker combos offer. It also maps a
 * chosen mode to the tree's table or partition name, its root caption, and whether group buttons
 * show. The string tests at the end classify a treeMode by its suffix, matching the names
 * treeDescription builds from the entity stem.
 */
#include "GroupMode.h"

namespace tess {

namespace {

GroupModeEntry entry(GroupMode mode, const char *text) { return {mode, QString::fromLatin1(text)}; }

} // namespace

QVector<GroupModeEntry> groupModeEntries(RecordKind kind)
{
    // The shared entries are built once so every kind lists them with the same text; the Companies
    // mode is labelled "Vendors" for materials.
    const auto categories = entry(GroupMode::Categories, "Categories");
    const auto abc = entry(GroupMode::Alphabet, "ABC...Z");
    const auto types = entry(GroupMode::Types, "Types");
    switch (kind) {
    case RecordKind::Person:
        return {categories, abc, types, entry(GroupMode::Companies, "Companies")};
    case RecordKind::Material:
        return {categories, abc, types, entry(GroupMode::Companies, "Vendors")};
    case RecordKind::Document:
        return {categories, abc, types, entry(GroupMode::Companies, "Companies"), entry(GroupMode::Persons, "Persons"),
                entry(GroupMode::Projects, "Projects")};
    case RecordKind::Task:
        // Tasks start with Projects and offer Time in place of the alphabet.
        return {entry(GroupMode::Projects, "Projects"), categories, entry(GroupMode::Time, "Time"), types};
    // Any other kind gets only categories, alphabet and types.
    default:
        return {categories, abc, types};
    }
}

QVector<GroupModeEntry> pickerGroupModeEntries(RecordKind kind)
{
    // Pickers order tasks' entries with Categories first and start users with the alphabet; every
    // other kind shares the list window's entries.
    if (kind == RecordKind::Task)
        return {entry(GroupMode::Categories, "Categories"), entry(GroupMode::Projects, "Projects"),
                entry(GroupMode::Time, "Time"), entry(GroupMode::Types, "Types")};
    if (kind == RecordKind::User)
        return {entry(GroupMode::Alphabet, "ABC...Z"), entry(GroupMode::Categories, "Categories"),
                entry(GroupMode::Types, "Types")};
    return groupModeEntries(kind);
}

TreeDescription treeDescription(const ListKindInfo &info, GroupMode mode)
{
    TreeDescription tree;
    tree.mode = mode;
    const QString &regim = info.entityLabel;
    // Categories, Alphabet and Types use names built from the kind's entity stem, so a stem
    // "Person" gives "PersonGroup". The other modes use one fixed name across kinds and switch
    // group buttons off.
    switch (mode) {
    case GroupMode::Categories:
        tree.treeMode = info.entityStem + QStringLiteral("Group");
        tree.rootCaption = regim + QStringLiteral(" Categories");
        break;
    case GroupMode::Alphabet:
        tree.treeMode = info.entityStem + QStringLiteral("ABC");
        tree.rootCaption = regim + QStringLiteral(" in alphabetical");
        break;
    case GroupMode::Types:
        tree.treeMode = info.entityStem + QStringLiteral("Type");
        tree.rootCaption = regim + QStringLiteral(" Types");
        break;
    case GroupMode::Companies:
        tree.treeMode = QStringLiteral("Company");
        tree.rootCaption = regim + QStringLiteral("s by Companies");
        tree.groupButtons = false;
        break;
    case GroupMode::Projects:
        tree.treeMode = QStringLiteral("Project");
        tree.rootCaption = regim + QStringLiteral("s by Projects");
        tree.groupButtons = false;
        break;
    case GroupMode::Time:
        tree.treeMode = QStringLiteral("Time");
        // The Time root caption alone leaves out the entity label.
        tree.rootCaption = QStringLiteral("Time");
        tree.groupButtons = false;
        break;
    case GroupMode::Persons:
        tree.treeMode = QStringLiteral("Person");
        tree.rootCaption = regim + QStringLiteral("s by Persons");
        tree.groupButtons = false;
        break;
    }
    return tree;
}

bool remembersCategory(const QString &treeMode)
{
    // Only these three names return true, and they are compared with case, unlike the suffix tests
    // below.
    return treeMode == QLatin1String("Project") || treeMode == QLatin1String("Person")
        || treeMode == QLatin1String("Company");
}

// The suffix tests ignore case, so "persongroup" also counts as a group tree.
bool isGroupTreeMode(const QString &treeMode) { return treeMode.endsWith(QLatin1String("Group"), Qt::CaseInsensitive); }
bool isTypeTreeMode(const QString &treeMode) { return treeMode.endsWith(QLatin1String("Type"), Qt::CaseInsensitive); }
bool isAlphabetTreeMode(const QString &treeMode) { return treeMode.endsWith(QLatin1String("ABC"), Qt::CaseInsensitive); }

} // namespace tess
