#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace tess {

// The kinds of record a user opens in an editor. Everything that differs
// between them is in one table (recordKindInfo); code asks the table and
// compares kinds, never their names.
enum class RecordKind { Project, Task, Person, Company, Document, Material, Account, User, Event };

inline constexpr std::array<RecordKind, 9> kAllRecordKinds = {
    RecordKind::Project,  RecordKind::Task,    RecordKind::Person, RecordKind::Company, RecordKind::Document,
    RecordKind::Material, RecordKind::Account, RecordKind::User,   RecordKind::Event};

struct RecordKindInfo {
    RecordKind kind;
    // The spelling stored in settings keys ("GroupPerson"), window tags and
    // files written by earlier versions: "Person", "Account", "Event".
    QString name;
    QString table;       // main table: "Person", "MonAccount", "Calendar"
    QString listView;    // view of the list window; empty without a list
    QString keyColumn;   // "PKey"
    QString nameColumn;  // the column a record is named by
    QString groupTable;  // its categories ("PersonGroup"); empty without
    QString typeTable;   // its types ("PersonType"); empty without
    // Tables whose rows are part of a record of the kind besides its own
    // row: the letter index, child rows, and rows a record shares with
    // records of other kinds (a work row is the task's, the person's and
    // the material's).
    QStringList rowTables;
    int showRight = -1;  // Rights::Right values; -1: administrators' business
    int newRight = -1;
    int editRight = -1;
    QString caption;         // after the record's name in an editor: " - Person"
    QString editorWindow;    // the editor's object name: "PersonEdit"
    QString listWindow;      // the list window's object name; empty without a list

    bool hasList() const { return !listView.isEmpty(); }
};

const RecordKindInfo &recordKindInfo(RecordKind kind);
// The kind stored as `name` (without regard to case); nullopt for none.
std::optional<RecordKind> recordKindNamed(const QString &name);
inline const QString &recordKindName(RecordKind kind) { return recordKindInfo(kind).name; }
// The kind whose records `table` holds (without regard to case); nullopt
// for any other table.
std::optional<RecordKind> recordKindOfTable(const QString &table);
// Every kind a table belongs to: as its main, group or type table or as
// one of its row tables; empty for lookup tables and tables of no kind.
QVector<RecordKind> recordKindsOfTable(const QString &table);

} // namespace tess
