#pragma once

#include "core/records/RecordKind.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace tess {

// One column a list may show: its heading and the list view's field.
struct ColumnEntry {
    QString caption;
    QString field;
    bool isEmpty() const { return caption.isEmpty() || field.isEmpty(); }
};

// Every list kind has 26 column places; place 0 is always the hidden key.
using ColumnTable = std::array<ColumnEntry, 26>;

// The extra toggle a kind's button bar offers.
enum class ListToggle { None, TimeSheet, GanttTasks, GanttProjects };

// Everything that differs between the list windows of the kinds of record.
struct ListKindInfo {
    RecordKind kind = RecordKind::Person;
    QString name;           // the kind's stored spelling: "Person", "Account", ...
    QString caption;        // window caption
    QString pluralName;     // the records in a sentence: "Tasks", "Money accounts"
    QString entityStem;     // stem of the group/type/alphabet table names
    QString table;          // main table of the records (drag and drop, delete)
    // Tables whose rows the list view sums per record (stock, balances): a
    // change there changes the list's figures though its own rows are alike.
    QStringList childTables;
    QString iconKey;
    int windowColor = 0;    // Windows colour value (blue in the high byte)
    QString view;           // view in the FROM of the list query
    QVector<int> defaultColumnSet;
    ListToggle toggle = ListToggle::None;
    QString newRight;       // right that shows the New button; empty: always shown
    QString editRight;      // right that allows moving records between groups
    int helpContext = 0;
    bool hasFilter = true;
    QString toolbarButton;  // main window button marked while the list is active
    QString entityLabel;    // "Person", "Account": start of the tree's root captions
    ColumnTable columns;

    // ColumnTable place of a field (case-insensitive), -1 when absent.
    int columnIndexOfField(const QString &field) const;
};

// The eight kinds with a list window, in toolbar order.
const QVector<RecordKind> &listKinds();
// Their stored spellings, in the same order (for messages and options).
QStringList listKindNames();
// nullptr for a kind without a list window.
const ListKindInfo *listKindInfo(RecordKind kind);
// By stored spelling (settings, the command line), without regard to case;
// nullptr for an unknown name.
const ListKindInfo *listKindInfo(const QString &name);

} // namespace tess
