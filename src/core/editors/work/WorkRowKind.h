#pragma once

#include <QString>

namespace tess {

// The four kinds of detail rows that tie a task to a person's work or to a
// material: done (actual) or planned (estimate).
enum class WorkRowKind { JobActual, JobEstimate, MaterialActual, MaterialEstimate };

// What a kind reads and writes: its table, the column of the other side
// (person or material), the quantity and rate columns of the kind and of
// the opposite kind (written 0), and the dialog's mode name.
struct WorkRowColumns {
    QString table;          // PersonJob or MaterialAction
    QString otherKey;       // PersonKey or MaterialKey
    QString quantity;       // JobHours, EstJobHours, Quantity, EstQuantity
    QString rate;           // ActRate, EstRate, Price, EstPrice
    QString otherQuantity;  // the quantity of the opposite kind, written 0
    QString dateFrom;       // DateFrom, or DateAct
    QString dateTo;         // DateTo, or empty for material
};

namespace WorkRowKinds {

const WorkRowColumns &columns(WorkRowKind kind);
bool isMaterial(WorkRowKind kind);
bool isEstimate(WorkRowKind kind);
// The dialog's mode: "Staff", "StaffEst", "Material", "MaterialEst".
QString mode(WorkRowKind kind);
// The kind of a mode name; false when the name is none of the four.
bool fromMode(const QString &mode, WorkRowKind *kind);
// The kind of a tab (work or material) and side (estimate or actual).
WorkRowKind of(bool material, bool estimate);

} // namespace WorkRowKinds

} // namespace tess
