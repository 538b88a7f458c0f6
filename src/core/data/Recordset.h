#pragma once

#include "DataError.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

namespace tess {

// Type codes the program tests. Anything above 7 counts as text.
namespace FieldType {
constexpr int SmallInt = 2;
constexpr int Integer = 3;
constexpr int Single = 4;
constexpr int Double = 5;
constexpr int Date = 7;    // QDateTime values, wall clock (Qt::LocalTime never converted)
constexpr int Boolean = 11;
constexpr int Text = 202;
constexpr int Memo = 203;
inline bool isText(int code) { return code > 7 && code != Boolean; }
inline bool isNumeric(int code) { return code == SmallInt || code == Integer || code == Single || code == Double; }
} // namespace FieldType

struct FieldInfo {
    QString name;           // as the SELECT or view names it
    int type = FieldType::Text;
    QString baseTable;      // table the column comes from, when known (needed to save)
    QString baseColumn;
    bool isKey = false;     // part of the base table's primary key
    bool isAutoIncrement = false;
};

enum class RowState { Unchanged, New, Modified, Deleted };

// A client-side table of rows with named, typed fields, a current row and
// pending changes that SaveRecordset writes in one batch.
//
// Rows are held in memory in query order; sort and filter only change the
// visible order (a vector of row indices), never the rows. Positions in the
// public interface are positions in the visible order.
class Recordset
{
public:
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original; // values as loaded; empty until first change
        RowState state = RowState::Unchanged;
    };

    Recordset();
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;
    Recordset(Recordset &&) noexcept;
    Recordset &operator=(Recordset &&) noexcept;

    // --- Life cycle ---
    bool isOpen() const;
    void close();  // drops fields and rows
    // Opens empty and updatable with the fields appended so far.
    void appendField(const QString &name, int type);
    void openInMemory();
    // Used by the gateway and the XML reader: replaces fields and rows and
    // opens the recordset with the first row current.
    void load(QVector<FieldInfo> fields, std::vector<Row> rows);
    // A column the rows were read without (a value the reader never sends,
    // a stamp the writer adds): null in every row and original; position,
    // order and filter stay. Returns its index.
    int appendLoadedField(const FieldInfo &field);

    // Deep copy: fields, rows with their states and originals, sort; the
    // filter, if any, decides which rows are copied.
    Recordset clone() const;

    // --- Fields ---
    int fieldCount() const;
    const FieldInfo &field(int position) const;
    const QVector<FieldInfo> &fields() const;
    // -1 when absent; without regard to case.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // --- Values of the current row (throw DataError when no current row
    // or no such field) ---
    QVariant value(const QString &name) const;
    QVariant value(int position) const;
    QVariant operator[](const QString &name) const { return value(name); }
    // The value is converted to the field's type (int for 2 and 3, double
    // for 4 and 5, QDateTime for 7, bool for 11, text otherwise); empty text
    // sets null on a non-text field; a value that does not convert throws
    // DataError(TypeMismatch). An unchanged row becomes Modified (its
    // original values kept) only when the value really differs.
    void setValue(const QString &name, const QVariant &value);
    void setValue(int position, const QVariant &value);

    // Values of any visible row by position 0..recordCount()-1, for models.
    const QVariant &valueAt(int visibleRow, int column) const;
    RowState stateAt(int visibleRow) const;

    // --- Row changes (pending until SaveRecordset) ---
    // Appends a row of nulls after the visible rows (whatever the sort and
    // filter) and makes it current.
    void addNew();
    // Marks the current row deleted (a row added since the last save is
    // dropped at once); it leaves the visible rows unless the pending filter
    // is on. As with ADO there is then no current row until the next move:
    // moveNext goes to the row that followed the deleted one (so
    // "delete; moveNext" loops visit every row), movePrevious to the one
    // before it.
    void deleteCurrent();
    bool hasPendingChanges() const;

    // --- Navigation over the visible rows ---
    int recordCount() const;
    bool isEof() const;
    bool isBof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // 1-based; 0 or less when there is no current row (-2 before the first
    // row, -3 after the last, -1 after deleteCurrent).
    int absolutePosition() const;
    void setAbsolutePosition(int position);

    // --- Sort: "Field asc, Other desc"; empty clears. Typed and stable;
    // nulls first (last with desc); text without regard to case. Reads back
    // as set. The first row becomes current. Throws DataError (NoSuchField,
    // BadCriteria) and keeps the previous sort when the text is wrong.
    void setSort(const QString &sort);
    QString sort() const;

    // --- Filter: criteria "Field=value" joined by AND (e.g.
    // "TaskKey=5 AND PersonKey =7"), values quoted with ' or # or bare;
    // operators = <> < > <= >= and LIKE with * or %; OR, NOT and brackets
    // as well (grammar in Criteria.h). Empty clears. The first matching row
    // becomes current. Throws DataError and keeps the previous filter when
    // the text is wrong. Rows added later stay visible until the filter is
    // set again.
    void setFilter(const QString &criteria);
    void setFilterPending(); // new, changed and deleted rows only
    void clearFilter();
    QString filter() const;
    bool isFilteredPending() const;

    // --- Find: one criterion, from the current row forward (or backward).
    // The match becomes current; otherwise EOF (BOF backward). Returns
    // whether a row was found. From BOF a forward find starts at the first
    // row, from EOF a backward find at the last.
    bool find(const QString &criterion, bool backward = false, bool skipCurrent = false);

    // --- Access for the gateway, the persistence and the models ---
    std::vector<Row> &rows();
    const std::vector<Row> &rows() const;
    // The row index in rows() of the current row, or -1.
    int currentRowIndex() const;
    // Visible position of a row index, or -1.
    int visiblePositionOf(int rowIndex) const;
    // After a successful save: deleted rows go away, the others become
    // unchanged with no originals.
    void acceptChanges();
    // Source that opened it (for diagnostics and re-query).
    QString source() const;
    void setSource(const QString &sql);

    // --- For a unit of work that may be rolled back ---
    // The rows with their states and originals, as they are now (values
    // are implicitly shared: cheap until changed).
    struct RowSnapshot {
        std::vector<Row> rows;
        quint64 generation = 0;
    };
    RowSnapshot takeRowSnapshot() const;
    // Undoes what one save did, given the rows just before and just after
    // it: rows it inserted are new again without the values the save gave
    // them (their keys), rows it updated are changed again with their stored
    // originals, rows it deleted are deleted again; changes made since the
    // save are kept, and so is the current row. Several saves are undone
    // latest first. Returns false, changing nothing, when the recordset was
    // closed or loaded again since.
    bool undoSave(const RowSnapshot &before, const RowSnapshot &after);
    // Changes with every close and load (unique among recordsets): an
    // equal number means the same rows, changed or not.
    quint64 generation() const;
    // Points at this recordset, follows it when it is moved and expires
    // when it is destroyed, so that a unit of work holding it never touches
    // a recordset that is gone.
    std::weak_ptr<Recordset *> lifetime() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace tess
