/*
 * Builds the queries, the grid layout, the number check and the write-back for a material's stock
 * movements outside tasks, and delegates the checking and storing to AmountRows. layout() maps
 * grid columns to MaterialAction fields and is shared by check and store, so both handle the same
 * number columns. Free helpers format prices and read the stock on hand from the MaterialOnHand
 * view.
 */
#include "MaterialMovements.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"

namespace tess {

namespace {

// A movement outside tasks: TaskKey 0, or null as older imports left it
// (the grid's view shows both).
QString noTask() { return QStringLiteral("(TaskKey = 0 or TaskKey is null)"); }

} // namespace

AmountRowsLayout MaterialMovements::layout()
{
    AmountRowsLayout l;
    // Estimate and actual quantity are the amounts that decide whether a row is written. Prices
    // are only checked and stored as numbers, and CompanyKey is written to Company as a whole
    // number.
    l.keyColumn = Key;
    l.dateColumn = Date;
    l.estimateColumn = EstQuantity;
    l.actualColumn = Quantity;
    l.numberColumns = {{EstQuantity, QStringLiteral("EstQuantity")},
                       {Quantity, QStringLiteral("Quantity")},
                       {EstPrice, QStringLiteral("EstPrice")},
                       {Price, QStringLiteral("Price")}};
    l.keyColumns = {{CompanyKey, QStringLiteral("Company")}};
    return l;
}

QString MaterialMovements::tasksQuery(qint64 materialKey)
{
    // A key of 0 or below queries MaterialKey=-1, so a new material matches no row.
    return QStringLiteral("select * from MatActionSumTask where MaterialKey=")
           + QString::number(materialKey > 0 ? materialKey : -1);
}

QString MaterialMovements::gridQuery(qint64 materialKey)
{
    if (materialKey <= 0)
        materialKey = -1; // a new material has none; 0 would find strays

    // Rows on the same DateAct are ordered by PKey, the higher key first.
    return QStringLiteral("select * from MaterialCompany where MaterialKey=") + QString::number(materialKey)
           + QStringLiteral(" order by DateAct desc, PKey desc");
}

DataStatus MaterialMovements::documentKeys(DataGateway &gateway, qint64 materialKey, QSet<qint64> *keys)
{
    // `keys` is cleared even when the query fails, so a failure leaves it empty.
    keys->clear();
    Recordset rs;
    const DataStatus st = gateway.openRecordset(
        rs, QStringLiteral("select PKey from MaterialAction where ") + noTask()
                + QStringLiteral(" and DocumentKey > 0 and MaterialKey=")
                + QString::number(materialKey));
    for (int i = 0; st && i < rs.recordCount(); ++i)
        keys->insert(rs.valueAt(i, 0).toLongLong());
    return st;
}

DataStatus MaterialMovements::check(const QVector<QStringList> &rows, const QStringList &headers,
                                    const std::function<bool(const QStringList &)> &skip)
{
    return checkAmountNumbers(rows, layout(), headers, skip);
}

DataStatus MaterialMovements::store(DataGateway &gateway, const QVector<QStringList> &rows, qint64 materialKey,
                                    int userKey)
{
    // A material without a key is refused, since its movements would have no MaterialKey to point
    // to.
    if (materialKey <= 0)
        return DataStatus::failure(0, QStringLiteral("The movements cannot be stored before the material is saved."));
    AmountRowsTarget target;
    target.storedQuery = QStringLiteral("select * from materialaction where ") + noTask()
                         + QStringLiteral(" and MaterialKey=") + QString::number(materialKey);
    // New rows get TaskKey 0 and DocumentKey 0, so they belong to no task and no document and
    // match storedQuery on the next read.
    target.newRowValues = {{QStringLiteral("MaterialKey"), materialKey},
                           {QStringLiteral("TaskKey"), 0},
                           {QStringLiteral("DocumentKey"), 0}};
    return storeAmountRows(gateway, rows, layout(), target, userKey);
}

QString priceText(double value)
{
    return QString::number(value, 'f', 2);
}

QString stepWholePrice(const QString &text, int delta)
{
    // wholeOrZero drops the cents before `delta` is added, so 9.99 stepped by -1 gives "8.00".
    return priceText(double(wholeOrZero(text.trimmed())) + delta);
}

std::optional<double> materialOnHand(DataGateway &gateway, qint64 materialKey, DataStatus *status)
{
    Recordset rs;
    const DataStatus st = gateway.openRecordset(
        rs, QStringLiteral("select * from MaterialOnHand where MaterialKey=") + QString::number(materialKey));
    // `status` may be null, in which case the query's status is not reported.
    if (status)
        *status = st;
    // A failed query and a material with no MaterialOnHand row both give nullopt, while a null
    // SumQuantity reads as 0.
    if (!st || rs.recordCount() == 0)
        return std::nullopt;
    rs.moveFirst();
    return numberOrZero(rs.value(QStringLiteral("SumQuantity")));
}

} // namespace tess
