/*
 * Builds, on first use, one static table with a RecordKindInfo for each RecordKind, indexed by the
 * enum's value. From that table it answers lookups by kind, by stored name and by table name, and
 * all name comparisons ignore case. recordKindOfTable matches only the main table.
 * recordKindsOfTable also matches group, type and row tables, so a table shared by several kinds
 * returns each of them.
 */
#include "RecordKind.h"

#include "core/app/login/Rights.h"

#include <algorithm>

namespace tess {

namespace {

// Derives the list view, group table and type table from the stem. For example, "Person" gives
// "PersonList", "PersonGroup" and "PersonType". An empty stem, as for Event, leaves them empty, so
// hasList() is false.
RecordKindInfo kindInfo(RecordKind kind, const char *name, const char *table, const char *nameColumn,
                        const char *stem, int show, int create, int edit, const char *editorWindow)
{
    const QString n = QString::fromLatin1(name);
    const QString s = QString::fromLatin1(stem);
    RecordKindInfo info{kind, n, QString::fromLatin1(table)};
    info.keyColumn = QStringLiteral("PKey");
    info.nameColumn = QString::fromLatin1(nameColumn);
    if (!s.isEmpty()) {
        info.listView = s + QStringLiteral("List");
        info.groupTable = s + QStringLiteral("Group");
        info.typeTable = s + QStringLiteral("Type");
        // Every list window shares one object name; its kind tells them apart.
        info.listWindow = QStringLiteral("PersonListF");
    }
    info.showRight = show;
    info.newRight = create;
    info.editRight = edit;
    // Example: kind Person gives the caption " - Person".
    info.caption = QStringLiteral(" - ") + n;
    info.editorWindow = QString::fromLatin1(editorWindow);
    return info;
}

std::array<RecordKindInfo, kAllRecordKinds.size()> buildTable()
{
    using R = Rights;
    // The entries must follow the order of the enum, because recordKindInfo indexes this array by
    // size_t(kind).
    std::array<RecordKindInfo, kAllRecordKinds.size()> table{{
        kindInfo(RecordKind::Project, "Project", "Project", "ProjectName", "Project", R::ProjectShow, R::ProjectNew,
                 R::ProjectEdit, "ProjectEdit"),
        kindInfo(RecordKind::Task, "Task", "Task", "TskName", "Task", R::TaskShow, R::TaskNew, R::TaskEdit,
                 "TaskEdit"),
        kindInfo(RecordKind::Person, "Person", "Person", "LastName", "Person", R::PersonShow, R::PersonNew,
                 R::PersonEdit, "PersonEdit"),
        kindInfo(RecordKind::Company, "Company", "Company", "CompanyName", "Company", R::CompanyShow, R::CompanyNew,
                 R::CompanyEdit, "CompanyEdit"),
        kindInfo(RecordKind::Document, "Document", "Document", "DocumentName", "Document", R::DocumentShow,
                 R::DocumentNew, R::DocumentEdit, "DocumentEdit"),
        kindInfo(RecordKind::Material, "Material", "Material", "MaterialName", "Material", R::MaterialShow,
                 R::MaterialNew, R::MaterialEdit, "MaterialEdit"),
        kindInfo(RecordKind::Account, "Account", "MonAccount", "AccountName", "MonAccount", R::AccountShow,
                 R::AccountNew, R::AccountEdit, "AccountEdit"),
        kindInfo(RecordKind::User, "User", "Users", "UserName", "Users", -1, -1, -1, "UserEdit"),
        // Events live in the calendar window, not in a list of their own.
        kindInfo(RecordKind::Event, "Event", "Calendar", "ESubject", "", -1, -1, -1, "frmEvent"),
    }};
    // The account editor has always been titled "<name> -Account".
    table[size_t(RecordKind::Account)].caption = QStringLiteral(" -Account");

    // Kinds not named below, such as User, keep an empty rowTables list.
    const auto rows = [&table](RecordKind kind, QStringList tables) { table[size_t(kind)].rowTables = std::move(tables); };
    rows(RecordKind::Person, {"PersonABC", "Marketing", "PersonJob", "MonAccountAction"});
    rows(RecordKind::Company, {"CompanyABC", "MaterialAction", "MonAccountAction"});
    rows(RecordKind::Project, {"ProjectABC"});
    rows(RecordKind::Task, {"Predecessor", "PersonJob", "MaterialAction", "MonAccountAction"});
    rows(RecordKind::Material, {"MaterialABC", "PersonJob", "MaterialAction"});
    rows(RecordKind::Account, {"MonAccountABC", "MonAccountAction"});
    rows(RecordKind::Document, {"DocumentABC", "DocumentAssign", "DocumentFiles", "MaterialAction", "MonAccountAction"});
    rows(RecordKind::Event, {"CalParticipant"});
    return table;
}

} // namespace

const RecordKindInfo &recordKindInfo(RecordKind kind)
{
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // thread-safe.
    static const auto table = buildTable();
    return table[size_t(kind)];
}

std::optional<RecordKind> recordKindNamed(const QString &name)
{
    for (RecordKind kind : kAllRecordKinds) {
        // Returns the first kind in kAllRecordKinds order whose name matches, e.g. "person" gives
        // Person.
        if (recordKindInfo(kind).name.compare(name, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

std::optional<RecordKind> recordKindOfTable(const QString &table)
{
    for (RecordKind kind : kAllRecordKinds) {
        // Only the main table counts: "monaccount" gives Account, while "PersonGroup" gives
        // nullopt.
        if (recordKindInfo(kind).table.compare(table, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

QVector<RecordKind> recordKindsOfTable(const QString &table)
{
    QVector<RecordKind> kinds;
    for (RecordKind kind : kAllRecordKinds) {
        const RecordKindInfo &info = recordKindInfo(kind);
        const auto same = [&table](const QString &name) { return name.compare(table, Qt::CaseInsensitive) == 0; };
        // Kinds come back in kAllRecordKinds order. Example: "PersonJob" is a row table of Task,
        // Person and Material, so the result is {Task, Person, Material}.
        if (same(info.table) || same(info.groupTable) || same(info.typeTable)
            || std::any_of(info.rowTables.begin(), info.rowTables.end(), same))
            kinds.append(kind);
    }
    return kinds;
}

} // namespace tess
