/*
 * Turns the document editor's grid rows into changes on child recordsets. Each page function keeps
 * the rows that carry data, maps grid cells to fields for ChildRowSync and sets DocumentKey on new
 * rows. Material and money rows also get the order's sign, the party cells and a user and time
 * stamp on each row the sync inserted or changed. Nothing is saved here; the caller saves
 * `stored`.
 */
#include "DocumentRows.h"

#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/reports/CellDate.h"
#include "core/reports/CellNumber.h"
#include "core/reports/GridCellText.h"

namespace tess {

namespace DocumentRows {

namespace {

// Cells appended behind the grid's own columns for the fields every row
// of an order gets from its kind.
constexpr int PartyCompanyCell = 20, PartyTaskCell = 21, PartyPersonCell = 22;

// Keeps the grid order; an empty input gives an empty result.
QVector<QStringList> rowsWhere(const QVector<QStringList> &gridRows, const std::function<bool(const QStringList &)> &keep)
{
    QVector<QStringList> kept;
    for (const QStringList &row : gridRows)
        if (keep(row))
            kept.append(row);
    return kept;
}

// A row whose planned and actual cells both read as 0 is dropped by orderRows and counted as
// absent by hasOrderRows.
bool isNonZero(const QString &text) { return cellNumberOrZero(text) != 0.0; }

std::function<QVariant(const QString &, bool *)> dateOr(const QDateTime &fallback)
{
    // Every cell is accepted, since ok is always set to true. Text that cellDate does not read as
    // a valid date becomes the fallback, and a valid date is stored at midnight.
    return [fallback](const QString &text, bool *ok) {
        *ok = true;
        const QDate date = cellDate(text.trimmed());
        return QVariant(date.isValid() ? QDateTime(date, QTime(0, 0)) : fallback);
    };
}

// The order rows with the party cells added and the stored sign applied.
QVector<QStringList> orderRows(const QVector<QStringList> &gridRows, int estimate, int actual, const OrderParty &party)
{
    // Rows are filtered before the sign is applied. For example, a row with estimate 0 and actual
    // 3 is kept, and with sign -1 its actual cell becomes -3.
    QVector<QStringList> rows = withSign(
        rowsWhere(gridRows, [&](const QStringList &r) { return isNonZero(r.value(estimate)) || isNonZero(r.value(actual)); }),
        party.sign, {estimate, actual});
    for (QStringList &row : rows) {
        // Rows narrower than 20 cells are padded, so the party values land at cells 20, 21 and 22,
        // where applyMaterial and applyMoney read them.
        while (row.size() < PartyCompanyCell)
            row.append(QString());
        row << QString::number(party.company) << QString::number(party.task) << QString::number(party.person);
    }
    return rows;
}

void stampChangedRows(Recordset &stored, const RowStamp &stamp)
{
    // Walks every row in the recordset's own list by index and stamps only those marked New or
    // Modified.
    for (int i = 0; i < int(stored.rows().size()); ++i) {
        const RowState state = stored.rows()[size_t(i)].state;
        if (state != RowState::New && state != RowState::Modified)
            continue;
        // The absolute position is 1-based and counts visible rows, so the list index is converted
        // before setValue writes to the current row.
        stored.setAbsolutePosition(stored.visiblePositionOf(i) + 1);
        stored.setValue(QStringLiteral("UserRecord"), stamp.userKey);
        stored.setValue(QStringLiteral("TimeRecord"), stamp.now);
    }
}

ChildRowSync::Result applyOrder(const QVector<QStringList> &rows, QVector<ChildColumn> columns, qint64 documentKey,
                                const RowStamp &stamp, Recordset &stored)
{
    ChildRowSync sync(std::move(columns));
    sync.setNewRowValues({{QStringLiteral("DocumentKey"), documentKey}});
    ChildRowSync::Result result = sync.apply(rows, stored);
    // Stamps are written only after a successful sync; a failed apply returns its status with no
    // stamps.
    if (result.status.ok)
        stampChangedRows(stored, stamp);
    return result;
}

} // namespace

std::optional<BadCell> firstNonNumber(const QVector<QStringList> &gridRows, const QVector<int> &columns,
                                      const QStringList &captions, const QString &page)
{
    // Rows are scanned top to bottom and columns in the given order. For example, "abc" in row 2
    // is reported even if row 3 also holds bad text.
    for (int r = 0; r < gridRows.size(); ++r)
        for (int c : columns) {
            const QString text = gridRows.at(r).value(c).trimmed();
            if (text.isEmpty() || cellNumber(text))
                continue;
            // gridRow is 1-based as the user counts rows; column is the grid column as passed in.
            return BadCell{r + 1, c,
                           QStringLiteral("%1, row %2: \"%3\" in %4 is not a number.")
                               .arg(page)
                               .arg(r + 1)
                               .arg(text, captions.value(c))};
        }
    return std::nullopt;
}

QString negatedCellText(const QString &text)
{
    const std::optional<double> n = cellNumber(text.trimmed());
    // Text that is no number, and zero, come back untrimmed as they were. For example, "5" becomes
    // the grid text of -5, and "-2.5" becomes that of 2.5.
    if (!n || *n == 0.0)
        return text;
    return gridCellText(-*n, FieldType::Double);
}

QVector<QStringList> withSign(QVector<QStringList> gridRows, int sign, const QVector<int> &columns)
{
    // A sign of 0 or 1 leaves the rows unchanged; only a negative sign negates.
    if (sign >= 0)
        return gridRows;
    for (QStringList &row : gridRows)
        for (int c : columns)
            if (c < row.size())
                row[c] = negatedCellText(row.at(c));
    return gridRows;
}

bool hasOrderRows(const QVector<QStringList> &gridRows, int estimateColumn, int actualColumn)
{
    for (const QStringList &row : gridRows)
        if (isNonZero(row.value(estimateColumn)) || isNonZero(row.value(actualColumn)))
            return true;
    return false;
}

ChildRowSync::Result applyFiles(const QVector<QStringList> &gridRows, qint64 documentKey, Recordset &stored)
{
    // Rows without a file location are dropped before the sync.
    ChildRowSync sync({{FileColumn::Location, QStringLiteral("FileLocation")}, {FileColumn::Comments, QStringLiteral("Notes")}});
    sync.setNewRowValues({{QStringLiteral("DocumentKey"), documentKey}});
    return sync.apply(
        rowsWhere(gridRows, [](const QStringList &r) { return !r.value(FileColumn::Location).trimmed().isEmpty(); }),
        stored);
}

ChildRowSync::Result applyAssigned(const QVector<QStringList> &gridRows, qint64 documentKey, const QDateTime &today,
                                   Recordset &stored)
{
    // Rows are kept by the person name in cell 1, but PersonKey is stored from cell 8. Status is
    // stored from cell 10, not from the status text in cell 6.
    ChildRowSync sync({{AssignColumn::PersonKey, QStringLiteral("PersonKey")},
                       {AssignColumn::DateAssign, QStringLiteral("DateAssign"), dateOr(today)},
                       {AssignColumn::DateEnd, QStringLiteral("DateEnd"), dateOr(today)},
                       {AssignColumn::Resolution, QStringLiteral("Resolution")},
                       {AssignColumn::Notes, QStringLiteral("Notes")},
                       {AssignColumn::Status, QStringLiteral("Status")}});
    sync.setNewRowValues({{QStringLiteral("DocumentKey"), documentKey}});
    return sync.apply(
        rowsWhere(gridRows, [](const QStringList &r) { return !r.value(AssignColumn::Person).trimmed().isEmpty(); }),
        stored);
}

ChildRowSync::Result applyMaterial(const QVector<QStringList> &gridRows, qint64 documentKey, const OrderParty &party,
                                   const RowStamp &stamp, Recordset &stored)
{
    using namespace MaterialColumn;
    // A date that cannot be read falls back to the stamp's day at midnight. The party's company
    // and task are stored, but no person cell is mapped, unlike money.
    return applyOrder(orderRows(gridRows, Estimate, Actual, party),
                      {{MaterialKey, QStringLiteral("MaterialKey")},
                       {Date, QStringLiteral("DateAct"), dateOr(QDateTime(stamp.now.date(), QTime(0, 0)))},
                       {Estimate, QStringLiteral("EstQuantity")},
                       {Actual, QStringLiteral("Quantity")},
                       {EstPrice, QStringLiteral("EstPrice")},
                       {ActPrice, QStringLiteral("Price")},
                       {PartyCompanyCell, QStringLiteral("Company")},
                       {PartyTaskCell, QStringLiteral("TaskKey")}},
                      documentKey, stamp, stored);
}

ChildRowSync::Result applyMoney(const QVector<QStringList> &gridRows, qint64 documentKey, const OrderParty &party,
                                const RowStamp &stamp, Recordset &stored)
{
    using namespace MoneyColumn;
    // Party cell 22 is stored as Person, so only money rows carry the party's person along with
    // its company and task.
    return applyOrder(orderRows(gridRows, Estimate, Actual, party),
                      {{AccountKey, QStringLiteral("AccountKey")},
                       {Date, QStringLiteral("DateAct"), dateOr(QDateTime(stamp.now.date(), QTime(0, 0)))},
                       {Estimate, QStringLiteral("EstAmount")},
                       {Actual, QStringLiteral("Amount")},
                       {EstRate, QStringLiteral("EstCurrRate")},
                       {ActRate, QStringLiteral("CurrRate")},
                       {PartyCompanyCell, QStringLiteral("Company")},
                       {PartyTaskCell, QStringLiteral("TaskKey")},
                       {PartyPersonCell, QStringLiteral("Person")}},
                      documentKey, stamp, stored);
}

} // namespace DocumentRows

} // namespace tess
