#pragma once

#include "core/editors/money/AmountRows.h"

#include "core/data/DataError.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace tess {

class DataGateway;

// A material's stock movements outside tasks (rows of MaterialAction with
// TaskKey 0) as the material editor's grid shows them, from the view
// MaterialCompany: 0 key, 1 date, 2 company, 3 estimate quantity,
// 4 actual quantity, 5 estimate price, 6 actual price, 7 material,
// 8 company key, 9 document name. A receipt is positive, a shipment
// negative.
namespace MaterialMovements {

enum Column { Key = 0, Date = 1, CompanyName = 2, EstQuantity = 3, Quantity = 4, EstPrice = 5, Price = 6,
              MaterialKey = 7, CompanyKey = 8, DocumentName = 9 };

AmountRowsLayout layout();
// Newest first.
QString gridQuery(qint64 materialKey);
// The material's use in tasks (view MatActionSumTask); a key of 0 (a new
// material) finds nothing.
QString tasksQuery(qint64 materialKey);
// Keys of the movements that came with a document (read-only here).
DataStatus documentKeys(DataGateway &gateway, qint64 materialKey, QSet<qint64> *keys);
// Every quantity and price a number; the message names row and column.
// Rows `skip` names (a document's, which are not written) are not checked.
DataStatus check(const QVector<QStringList> &rows, const QStringList &headers,
                 const std::function<bool(const QStringList &cells)> &skip = {});
// Writes the rows back by key inside the caller's unit of work.
DataStatus store(DataGateway &gateway, const QVector<QStringList> &rows, qint64 materialKey, int userKey);

} // namespace MaterialMovements

// "#0.00", as the cost and sales price boxes show a price.
QString priceText(double value);
// A spinner click on a price box: the box's whole-number value (cents
// dropped) plus `delta`, as "#0.00" (12.34 up gives 13.00).
QString stepWholePrice(const QString &text, int delta);
// The material's stock from its movements (view MaterialOnHand); none when
// the material has no movement.
std::optional<double> materialOnHand(DataGateway &gateway, qint64 materialKey, DataStatus *status = nullptr);

} // namespace tess
