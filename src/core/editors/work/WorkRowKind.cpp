/*
 * Maps each of the four row kinds to the names it is stored and shown under. columns() gives the
 * table and column names, mode() gives the dialog's mode name and fromMode() maps it back.
 * isMaterial(), isEstimate() and of() convert between a kind and its tab and side.
 */
#include "WorkRowKind.h"

namespace tess::WorkRowKinds {

const WorkRowColumns &columns(WorkRowKind kind)
{
    // Each table is built on the first call and returned by reference, so a caller may keep the
    // reference. Each kind's otherQuantity is the quantity column of its opposite kind: actual
    // hours pair with EstJobHours, and estimated hours with JobHours. Material has no end-date
    // column, so dateTo stays empty.
    static const WorkRowColumns jobActual{QStringLiteral("PersonJob"),   QStringLiteral("PersonKey"),
                                          QStringLiteral("JobHours"),    QStringLiteral("ActRate"),
                                          QStringLiteral("EstJobHours"), QStringLiteral("DateFrom"),
                                          QStringLiteral("DateTo")};
    static const WorkRowColumns jobEstimate{QStringLiteral("PersonJob"), QStringLiteral("PersonKey"),
                                            QStringLiteral("EstJobHours"), QStringLiteral("EstRate"),
                                            QStringLiteral("JobHours"),  QStringLiteral("DateFrom"),
                                            QStringLiteral("DateTo")};
    static const WorkRowColumns materialActual{QStringLiteral("MaterialAction"), QStringLiteral("MaterialKey"),
                                               QStringLiteral("Quantity"),       QStringLiteral("Price"),
                                               QStringLiteral("EstQuantity"),    QStringLiteral("DateAct"),
                                               QString()};
    static const WorkRowColumns materialEstimate{QStringLiteral("MaterialAction"), QStringLiteral("MaterialKey"),
                                                 QStringLiteral("EstQuantity"),    QStringLiteral("EstPrice"),
                                                 QStringLiteral("Quantity"),       QStringLiteral("DateAct"),
                                                 QString()};
    switch (kind) {
    case WorkRowKind::JobActual:
        return jobActual;
    case WorkRowKind::JobEstimate:
        return jobEstimate;
    case WorkRowKind::MaterialActual:
        return materialActual;
    case WorkRowKind::MaterialEstimate:
        // MaterialEstimate, and any value outside the four enumerators, both reach the return
        // below.
        break;
    }
    return materialEstimate;
}

bool isMaterial(WorkRowKind kind)
{
    return kind == WorkRowKind::MaterialActual || kind == WorkRowKind::MaterialEstimate;
}

bool isEstimate(WorkRowKind kind)
{
    return kind == WorkRowKind::JobEstimate || kind == WorkRowKind::MaterialEstimate;
}

QString mode(WorkRowKind kind)
{
    switch (kind) {
    case WorkRowKind::JobActual:
        return QStringLiteral("Staff");
    case WorkRowKind::JobEstimate:
        return QStringLiteral("StaffEst");
    case WorkRowKind::MaterialActual:
        return QStringLiteral("Material");
    case WorkRowKind::MaterialEstimate:
        // Likewise, anything not matched above gives "MaterialEst".
        break;
    }
    return QStringLiteral("MaterialEst");
}

bool fromMode(const QString &name, WorkRowKind *kind)
{
    for (WorkRowKind k : {WorkRowKind::JobActual, WorkRowKind::JobEstimate, WorkRowKind::MaterialActual,
                          WorkRowKind::MaterialEstimate}) {
        // The match ignores case, so "staffest" gives JobEstimate. When nothing matches, *kind is
        // left untouched.
        if (name.compare(mode(k), Qt::CaseInsensitive) == 0) {
            *kind = k;
            return true;
        }
    }
    return false;
}

WorkRowKind of(bool material, bool estimate)
{
    // For example, of(true, false) is MaterialActual and of(false, true) is JobEstimate.
    if (material)
        return estimate ? WorkRowKind::MaterialEstimate : WorkRowKind::MaterialActual;
    return estimate ? WorkRowKind::JobEstimate : WorkRowKind::JobActual;
}

} // namespace tess::WorkRowKinds
