#pragma once

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace tess {

class DataGateway;

// One grid column that is written back: the grid column, the field of the
// child table, and optionally how its text becomes a value (default: by
// the field's type, as the grid showed it: dates and numbers read from
// the cell text).
struct ChildColumn {
    int gridColumn = 0;
    QString field;
    std::function<QVariant(const QString &text, bool *ok)> parse = {};
};

// Writes the rows an editor's grid shows back to the stored rows of a child
// table, matching them by key, never by position: a grid row with key 0 or
// no key is inserted, a grid row whose key is stored updates that row (only
// the columns the grid shows, and only where the text differs from what
// the stored value shows as), a stored row whose key is no longer in the
// grid is deleted. Columns the grid does not show keep their stored values.
// Rows that belong to another record (a document's rows on a task, say)
// are read-only: never updated or deleted here.
//
// Nothing is written to the database: the changes are made on the stored
// recordset (opened on the child table with its key field), which the
// caller saves through the gateway, usually inside its unit of work.
class ChildRowSync
{
public:
    struct Result {
        DataStatus status;
        int inserted = 0;
        int updated = 0;
        int deleted = 0;
        int readOnlySkipped = 0; // foreign rows the grid shows with other values (left alone)
        // For each inserted grid row (index into the grid rows), the index
        // in Recordset::rows() of its new stored row: after the save, its
        // key field holds the new key.
        QVector<QPair<int, int>> insertedRows;
        bool changed() const { return inserted + updated + deleted > 0; }
    };

    using ReadOnlyRule = std::function<bool(const Recordset &stored, const Recordset::Row &row)>;

    explicit ChildRowSync(QVector<ChildColumn> columns, QString keyField = QStringLiteral("PKey"),
                          int keyColumn = 0);

    // Values every inserted row gets (the owner's key: TaskKey = 12).
    void setNewRowValues(QVector<QPair<QString, QVariant>> values) { m_newRowValues = std::move(values); }
    // Which stored rows are read-only here.
    void setReadOnlyRule(ReadOnlyRule rule) { m_readOnly = std::move(rule); }
    // Rows whose `field` holds anything but `value` (rows of another owner)
    // are read-only; a null counts as 0.
    static ReadOnlyRule readOnlyUnless(const QString &field, const QVariant &value);
    // A grid row without key that is blank is not inserted (the entry row at
    // the end of every grid). Default: every written column is empty after
    // trimming.
    void setBlankRule(std::function<bool(const QStringList &cells)> rule) { m_isBlank = std::move(rule); }

    // Makes the changes on `stored` (its sort and filter are cleared). On a
    // refusal nothing is changed: a key twice in the grid or in the stored
    // rows, a key the stored rows do not hold (a row removed meanwhile), a
    // cell whose text is not a value of its field, a column that names no
    // field of `stored`. The stored rows therefore hold the read-only rows
    // the grid shows as well. Applying again after a failed save (the rows
    // still pending, new ones without their keys) gives the same changes,
    // never a second copy of a new row.
    Result apply(const QVector<QStringList> &gridRows, Recordset &stored) const;
    // apply() and, when something changed, saveRecordset through `gateway`
    // (inside the caller's DataGateway::Transaction when there is one).
    Result save(DataGateway &gateway, const QVector<QStringList> &gridRows, Recordset &stored) const;

private:
    struct Plan;
    Result applyChanges(const QVector<QStringList> &gridRows, Recordset &stored, int keyPos) const;
    bool isBlank(const QStringList &cells) const;

    QVector<ChildColumn> m_columns;
    QString m_keyField;
    int m_keyColumn;
    QVector<QPair<QString, QVariant>> m_newRowValues;
    ReadOnlyRule m_readOnly;
    std::function<bool(const QStringList &)> m_isBlank;
};

// What the user is told when a row that belongs to a document is changed
// outside the document editor.
QString documentRowMessage();

} // namespace tess
