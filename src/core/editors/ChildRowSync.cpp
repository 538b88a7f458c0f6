/*
 * Reconciles a grid of cell texts with the stored child rows of a Recordset, matching rows by the
 * key column. apply() drops filter and sort, clones the rows for rollback, and removes keyless New
 * rows left by a failed save. It then calls applyChanges(), which first checks everything and
 * builds a Plan. The Plan lists updates for changed cells, inserts for non-blank keyless grid
 * rows, and deletes for stored keys the grid no longer shows. Only after all checks pass are the
 * changes made, in one try block. On any failure apply() restores the clone. The read-only rule
 * exempts rows from updates and deletes, and save() calls the gateway only after a successful
 * apply that left pending changes.
 */
#include "ChildRowSync.h"

#include "core/data/DataGateway.h"
#include "core/reports/CellDate.h"
#include "core/reports/CellNumber.h"
#include "core/reports/GridCellText.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tess {

namespace {

// This is the number reported for both duplicate cases: a key held by two stored rows, or a key
// shown twice in the grid.
constexpr int DuplicateKeyError = 50011;

DataStatus refuse(int number, const QString &text)
{
    return DataStatus::failure(number, text);
}

// The value a cell's text stands for in a field of `type`; `stored` lends
// its time of day to a date typed without one.
QVariant valueOfText(const QString &text, int type, const QVariant &stored, bool *ok)
{
    *ok = true;
    // Text fields keep the untrimmed text. Every other type is parsed from the trimmed text, and
    // an empty result means null, with ok still true.
    const QString t = text.trimmed();
    if (FieldType::isText(type))
        return text;
    if (t.isEmpty())
        return QVariant();
    if (type == FieldType::Date) {
        const QDate date = cellDate(t);
        if (!date.isValid()) {
            *ok = false;
            return {};
        }
        // A stored time of 14:30 survives when only a date is typed. Without a valid stored
        // date-time, the time is midnight.
        const QTime time = stored.typeId() == QMetaType::QDateTime && stored.toDateTime().isValid()
                               ? stored.toDateTime().time()
                               : QTime(0, 0);
        return QDateTime(date, time);
    }
    // Words are compared in lower case: true, -1, 1 or yes give true; false, 0 or no give false;
    // anything else fails.
    if (type == FieldType::Boolean) {
        const QString l = t.toLower();
        if (l == u"true" || l == u"-1" || l == u"1" || l == u"yes")
            return true;
        if (l == u"false" || l == u"0" || l == u"no")
            return false;
        *ok = false;
        return {};
    }
    const std::optional<double> number = cellNumber(t);
    if (!number) {
        *ok = false;
        return {};
    }
    // The value must be whole and within ±2147483647, so "3.0" gives 3 while "2.5" and
    // "3000000000" fail. SmallInt is checked against the same int range.
    if (type == FieldType::Integer || type == FieldType::SmallInt) {
        const double whole = std::round(*number);
        if (whole != *number || std::abs(whole) > 2147483647.0) {
            *ok = false;
            return {};
        }
        return int(whole);
    }
    // All other numeric types keep the parsed double.
    return *number;
}

// Whether a cell's value leaves the stored one as it is: a null stands for
// 0 and for an empty text (a view may show a column as the table does not).
bool sameValue(const QVariant &value, const QVariant &stored)
{
    // Null, invalid, an empty string and a numeric zero count as blank. A date counts as blank
    // only when it is null or invalid.
    const auto blank = [](const QVariant &v) {
        if (v.isNull() || !v.isValid())
            return true;
        if (v.typeId() == QMetaType::QString)
            return v.toString().isEmpty();
        bool number = false;
        const double d = v.toDouble(&number);
        return number && d == 0.0 && v.typeId() != QMetaType::QDateTime && v.typeId() != QMetaType::QDate;
    };
    // Two blanks are equal, so a null typed over a stored 0 or "" leaves it unchanged. A blank
    // against a non-blank always differs.
    if (blank(value) || blank(stored))
        return blank(value) && blank(stored);
    // After that come date-time comparison, then numeric comparison, so "5" equals 5.0, and
    // finally string comparison.
    if (value.typeId() == QMetaType::QDateTime || stored.typeId() == QMetaType::QDateTime)
        return value.toDateTime() == stored.toDateTime();
    bool a = false, b = false;
    const double x = value.toDouble(&a), y = stored.toDouble(&b);
    if (a && b)
        return x == y;
    return value.toString() == stored.toString();
}

// "", "  ", "0" and "0.00" all count as zero or empty.
bool isZeroOrEmpty(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    const std::optional<double> n = cellNumber(t);
    return n && *n == 0.0;
}

} // namespace

// The Plan collects every change before the recordset is touched. rowIndex and deletes refer to
// stored.rows() as it stood while planning.
struct ChildRowSync::Plan {
    struct Change {
        int rowIndex = -1; // in stored.rows(); -1 for an insert
        int gridRow = -1;
        QVector<QPair<int, QVariant>> values; // field position, value
    };
    QVector<Change> updates;
    QVector<Change> inserts;
    QVector<int> deletes; // row indices
    int readOnlySkipped = 0;
};

QString documentRowMessage()
{
    return QStringLiteral("This record from document. You can not edit this field.");
}

ChildRowSync::ChildRowSync(QVector<ChildColumn> columns, QString keyField, int keyColumn)
    : m_columns(std::move(columns))
    , m_keyField(std::move(keyField))
    , m_keyColumn(keyColumn)
{
}

// The rule makes a row read-only when its `field` differs from `value`, with nulls taken as 0.
// Numeric fields compare as doubles and others as strings. For example, a rule built with 0 leaves
// null and 0 rows editable and makes every other value read-only. A missing field makes no row
// read-only.
ChildRowSync::ReadOnlyRule ChildRowSync::readOnlyUnless(const QString &field, const QVariant &value)
{
    return [field, value](const Recordset &stored, const Recordset::Row &row) {
        const int f = stored.fieldIndex(field);
        if (f < 0)
            return false;
        const QVariant v = row.values.value(f);
        const QVariant mine = value.isNull() ? QVariant(0) : value;
        const QVariant theirs = v.isNull() ? QVariant(0) : v;
        if (FieldType::isNumeric(stored.field(f).type))
            return theirs.toDouble() != mine.toDouble();
        return theirs.toString() != mine.toString();
    };
}

// A custom blank test replaces the default, which calls a row blank when every mapped column's
// cell is zero or empty.
bool ChildRowSync::isBlank(const QStringList &cells) const
{
    if (m_isBlank)
        return m_isBlank(cells);
    for (const ChildColumn &c : m_columns)
        if (!isZeroOrEmpty(cells.value(c.gridColumn)))
            return false;
    return true;
}

ChildRowSync::Result ChildRowSync::apply(const QVector<QStringList> &gridRows, Recordset &stored) const
{
    Result result;
    if (!stored.isOpen()) {
        result.status = refuse(DataErrorCode::ClosedRecordset, QStringLiteral("The stored rows are not open."));
        return result;
    }
    const int keyPos = stored.fieldIndex(m_keyField);
    if (keyPos < 0) {
        result.status = refuse(DataErrorCode::NoSuchField,
                               QStringLiteral("The stored rows have no field \"%1\".").arg(m_keyField));
        return result;
    }
    // Filter and sort are dropped before the clone and before the position lookups below.
    stored.clearFilter();
    stored.setSort(QString());
    Recordset before = stored.clone();
    // Rows without a key added by an earlier attempt whose save failed (a
    // rolled-back unit of work gives them back without their keys): the
    // grid's rows without a key stand for them again.
    for (int i = int(stored.rows().size()) - 1; i >= 0; --i) {
        // The scan runs from the last row down, so removing a row cannot move those still to be
        // visited. Absolute positions count from 1, hence the +1.
        const Recordset::Row &row = stored.rows()[size_t(i)];
        if (row.state == RowState::New && row.values.value(keyPos).toLongLong() == 0) {
            stored.setAbsolutePosition(stored.visiblePositionOf(i) + 1);
            stored.deleteCurrent();
        }
    }
    result = applyChanges(gridRows, stored, keyPos);
    if (!result.status.ok) {
        // The whole recordset comes back, including the keyless rows removed above. The result is
        // reset so that no counts are reported along with the failure.
        stored = std::move(before);
        const DataStatus status = result.status;
        result = Result();
        result.status = status;
    }
    return result;
}

ChildRowSync::Result ChildRowSync::applyChanges(const QVector<QStringList> &gridRows, Recordset &stored,
                                                int keyPos) const
{
    Result result;
    QVector<int> fieldPos;
    // Every mapped field and every default field for new rows is resolved before planning, so an
    // unknown name refuses without any change.
    for (const ChildColumn &c : m_columns) {
        const int f = stored.fieldIndex(c.field);
        if (f < 0) {
            result.status = refuse(DataErrorCode::NoSuchField,
                                   QStringLiteral("The stored rows have no field \"%1\".").arg(c.field));
            return result;
        }
        fieldPos << f;
    }
    QVector<QPair<int, QVariant>> newRowValues;
    for (const auto &[name, value] : m_newRowValues) {
        const int f = stored.fieldIndex(name);
        if (f < 0) {
            result.status = refuse(DataErrorCode::NoSuchField,
                                   QStringLiteral("The stored rows have no field \"%1\".").arg(name));
            return result;
        }
        newRowValues.append({f, value});
    }

    // Stored rows by key (rows pending deletion are gone already).
    const std::vector<Recordset::Row> &rows = stored.rows();
    // This maps each key to its row index, skipping Deleted rows and rows with a null key. A key
    // held twice is refused, since a grid row could not tell which one it means.
    QHash<qint64, int> storedByKey;
    for (int i = 0; i < int(rows.size()); ++i) {
        const Recordset::Row &row = rows[size_t(i)];
        if (row.state == RowState::Deleted)
            continue;
        const QVariant k = row.values.value(keyPos);
        if (k.isNull())
            continue; // a row added and not saved yet
        const qint64 key = k.toLongLong();
        if (storedByKey.contains(key)) {
            result.status = refuse(DuplicateKeyError,
                                   QStringLiteral("The key %1 is held by more than one stored row.").arg(key));
            return result;
        }
        storedByKey.insert(key, i);
    }
    auto readOnly = [&](int rowIndex) { return m_readOnly && m_readOnly(stored, rows[size_t(rowIndex)]); };
    // The value a cell's text stands for in column c, or a refusal naming
    // the grid row.
    auto cellValue = [&](int g, int c, const QString &text, const QVariant &current, QVariant *value) {
        const ChildColumn &column = m_columns.at(c);
        bool ok = true;
        *value = column.parse ? column.parse(text, &ok)
                              : valueOfText(text, stored.field(fieldPos[c]).type, current, &ok);
        if (!ok)
            result.status = refuse(DataErrorCode::TypeMismatch, QStringLiteral("Row %1: \"%2\" is not a valid value for %3.")
                                                                    .arg(g + 1)
                                                                    .arg(text, column.field));
        return ok;
    };

    Plan plan;
    QSet<qint64> seen;
    for (int g = 0; g < gridRows.size(); ++g) {
        const QStringList &cells = gridRows.at(g);
        // An empty key and "0" both mean a new row. A non-numeric or negative key is refused.
        const QString keyText = cells.value(m_keyColumn).trimmed();
        qint64 key = 0;
        if (!keyText.isEmpty()) {
            bool ok = false;
            key = keyText.toLongLong(&ok);
            if (!ok || key < 0) {
                result.status = refuse(DataErrorCode::UpdateConflict,
                                       QStringLiteral("Row %1 holds the key \"%2\", which is no stored row.")
                                           .arg(g + 1)
                                           .arg(keyText));
                return result;
            }
        }
        Plan::Change change;
        change.gridRow = g;
        // A blank keyless row is skipped. Otherwise every column is parsed with no stored value,
        // so dates get midnight.
        if (key == 0) {
            if (isBlank(cells))
                continue;
            for (int c = 0; c < m_columns.size(); ++c) {
                QVariant v;
                if (!cellValue(g, c, cells.value(m_columns.at(c).gridColumn), QVariant(), &v))
                    return result;
                change.values.append({fieldPos[c], v});
            }
            plan.inserts.append(change);
            continue;
        }
        if (seen.contains(key)) {
            result.status = refuse(DuplicateKeyError, QStringLiteral("The list shows the key %1 twice.").arg(key));
            return result;
        }
        seen.insert(key);
        const auto found = storedByKey.constFind(key);
        // The grid shows a key that no stored row holds.
        if (found == storedByKey.constEnd()) {
            result.status = refuse(DataErrorCode::UpdateConflict,
                                   QStringLiteral("A row of this list (key %1) was removed meanwhile, perhaps on "
                                                  "another workstation. Close the window and open it again.")
                                       .arg(key));
            return result;
        }
        change.rowIndex = *found;
        const Recordset::Row &row = rows[size_t(change.rowIndex)];
        for (int c = 0; c < m_columns.size(); ++c) {
            const QString text = cells.value(m_columns.at(c).gridColumn);
            const QVariant current = row.values.value(fieldPos[c]);
            // A cell that reads exactly as the stored value would be shown is left alone. This
            // keeps a displayed, possibly rounded, text from being parsed back over the stored
            // value.
            if (gridCellText(current, stored.field(fieldPos[c]).type) == text)
                continue; // shown as stored: not touched by the user
            QVariant v;
            if (!cellValue(g, c, text, current, &v))
                return result;
            change.values.append({fieldPos[c], v});
        }
        if (change.values.isEmpty())
            continue;
        // Changes to a read-only row are never applied. They are counted as skipped only when a
        // value really differs by sameValue(), so typing "0" over a stored null is not counted.
        if (readOnly(change.rowIndex)) {
            const bool changed = std::any_of(change.values.cbegin(), change.values.cend(), [&](const auto &fv) {
                return !sameValue(fv.second, row.values.value(fv.first));
            });
            plan.readOnlySkipped += changed ? 1 : 0;
            continue;
        }
        plan.updates.append(change);
    }
    // Stored rows the grid no longer shows are deleted unless read-only. Deleting from the highest
    // index down means no deletion shifts a row still waiting.
    for (auto it = storedByKey.constBegin(); it != storedByKey.constEnd(); ++it)
        if (!seen.contains(it.key()) && !readOnly(it.value()))
            plan.deletes.append(it.value());
    std::sort(plan.deletes.begin(), plan.deletes.end(), std::greater<int>());

    // Every check passed: make the changes. Typed values were checked above,
    // so setValue only refuses what a caller's own parse let through (apply
    // then puts the rows back as they were).
    try {
        // Updates run first, while the planned indices still match. A row is counted only when it
        // ends up Modified; a row that is still New, for instance, is not counted.
        for (const Plan::Change &change : std::as_const(plan.updates)) {
            stored.setAbsolutePosition(stored.visiblePositionOf(change.rowIndex) + 1);
            for (const auto &[field, value] : change.values)
                stored.setValue(field, value);
            if (stored.rows()[size_t(change.rowIndex)].state == RowState::Modified)
                ++result.updated;
        }
        for (int rowIndex : std::as_const(plan.deletes)) {
            stored.setAbsolutePosition(stored.visiblePositionOf(rowIndex) + 1);
            stored.deleteCurrent();
            ++result.deleted;
        }
        for (const Plan::Change &change : std::as_const(plan.inserts)) {
            // The defaults for new rows are set before the grid's values, so a grid column
            // overrides a default for the same field.
            stored.addNew();
            for (const auto &[field, value] : newRowValues)
                stored.setValue(field, value);
            for (const auto &[field, value] : change.values)
                stored.setValue(field, value);
            // Each inserted row is paired with its grid row, so the caller can tell which grid
            // line became which stored row.
            result.insertedRows.append({change.gridRow, stored.currentRowIndex()});
            ++result.inserted;
        }
    } catch (const DataError &error) {
        // A refusal from setValue(), deleteCurrent() or addNew() ends the work here, with changes
        // partly made. apply() then restores the clone.
        result.status = refuse(error.number(), error.description());
    }
    // The skipped count is set even on failure, but apply() discards the whole result in that
    // case.
    result.readOnlySkipped = plan.readOnlySkipped;
    return result;
}

// The gateway is called only after a successful apply that left pending changes. If the save
// fails, the recordset keeps the applied changes, and the next apply() removes the keyless New
// rows before trying again.
ChildRowSync::Result ChildRowSync::save(DataGateway &gateway, const QVector<QStringList> &gridRows,
                                        Recordset &stored) const
{
    Result result = apply(gridRows, stored);
    if (result.status.ok && stored.hasPendingChanges())
        result.status = gateway.saveRecordset(stored);
    return result;
}

} // namespace tess
