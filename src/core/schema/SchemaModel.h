#pragma once

// The one description from which both engines' DDL, the column lists and
// the column types are produced. Internal to core_schema; use Schema.h.

#include "Schema.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tess::schema {

// Column kinds (K, L, I, D, T, DT) plus long text (memo) and
// case-sensitive text (the password hash).
enum class Kind { Key, Long, Short, Double, Text, Memo, ExactText, DateTime };

struct ColumnDef {
    QString name;
    Kind kind;
};

enum class TableRole { Main, Group, Lookup };

struct TableDef {
    QString name;
    TableRole role;
    QVector<ColumnDef> columns;
    QStringList indexed;       // single-column indexes
    QStringList uniqueIndexed; // unique single-column indexes (case-insensitive on text)
};

struct ViewColumnDef {
    QString name;
    QString expr;
    int type; // FieldType code
};

struct ViewDef {
    QString name;
    QVector<ViewColumnDef> columns;
    QString from; // everything after the select list: FROM ... [WHERE] [GROUP BY] [ORDER BY]
    // Optional second arm "UNION ALL SELECT unionExprs unionFrom" (same
    // column count and order), for views whose rows come from two sources.
    QStringList unionExprs = {};
    QString unionFrom = {};
};

int fieldType(Kind kind);
const QVector<TableDef> &tables();
// View texts depend on the engine (case-insensitive computed text, date
// parts); names, order and types of the columns do not.
QVector<ViewDef> views(Schema::Engine engine);

QString createTableSql(const TableDef &table, Schema::Engine engine);
QStringList createIndexSql(const TableDef &table, Schema::Engine engine);
QString createViewSql(const ViewDef &view);

} // namespace tess::schema
