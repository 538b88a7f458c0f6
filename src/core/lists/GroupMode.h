#pragma once

#include "ListKind.h"

#include <QString>
#include <QVector>

namespace tess {

// How the tree of a list partitions its records. The numbers are stored in
// the settings ("Group" + kind) and carried by the group combo's entries.
enum class GroupMode {
    Categories = 1,
    Alphabet = 2,
    Types = 3,
    Companies = 4,
    Projects = 5,
    Time = 6,
    Persons = 7,
};

struct GroupModeEntry {
    GroupMode mode;
    QString text; // combo entry text
};

// The tree's identity for one mode of one kind.
struct TreeDescription {
    GroupMode mode = GroupMode::Categories;
    QString treeMode;     // "PersonGroup", "Company", "Time", ...: table name or partition name
    QString rootCaption;
    bool groupButtons = true;
};

// Combo entries of the list window for a kind, in display order.
QVector<GroupModeEntry> groupModeEntries(RecordKind kind);
// Combo entries of the picker, which differ for tasks and users.
QVector<GroupModeEntry> pickerGroupModeEntries(RecordKind kind);
TreeDescription treeDescription(const ListKindInfo &info, GroupMode mode);

// Tree modes that remember the open category ("ProjCategory").
bool remembersCategory(const QString &treeMode);
bool isGroupTreeMode(const QString &treeMode); // ends in "Group"
bool isTypeTreeMode(const QString &treeMode);  // ends in "Type"
bool isAlphabetTreeMode(const QString &treeMode); // ends in "ABC"

} // namespace tess
