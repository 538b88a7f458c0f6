#pragma once

#include <QDateTime>
#include <QVector>

namespace tess {

// One dated detail row of work (a period of hours at a rate) or material
// (a dated quantity at a price), as the detail dialog shows it: material
// used is a positive quantity here and negative in the database.
struct WorkRow {
    qint64 key = 0;        // the stored row's PKey; 0 for a row not stored yet
    QDateTime from;        // DateFrom, or DateAct for material
    QDateTime to;          // DateTo (work only)
    double quantity = 0;   // hours, or units used/planned
    double rate = 0;       // hourly rate, or unit price
    bool readOnly = false; // belongs to a document: shown and counted, never written here

    bool sameValues(const WorkRow &other) const
    {
        return from == other.from && to == other.to && quantity == other.quantity && rate == other.rate;
    }
};

using WorkRows = QVector<WorkRow>;

} // namespace tess
