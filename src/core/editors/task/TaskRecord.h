#pragma once

#include <QDateTime>
#include <QString>

namespace tess {

// The fields of one row of table Task as the editor shows and stores them
// (nulls read as 0 or empty).
struct TaskRecord {
    qint64 key = 0; // 0: not saved yet
    QString name;   // TskName
    qint64 project = 0;
    qint64 manager = 0;
    QDateTime start;  // StartDate
    QDateTime finish; // DeliveryDate
    int duration = 0; // whole days, as the duration box shows them
    int percent = 0;  // PercentComplete
    double estimateCost = 0; // written by the save from the task's work and money
    double actualCost = 0;
    int status = 0;
    int priority = 0;
    int category = 0; // Categories
    int type = 0;     // cType
    int unitDuration = 0;
    int restDay = 0;
    int labourHours = 0;
    QString department;
    QString notes;

    // "<name> - Task", "New - Task" while the name is empty.
    QString caption() const
    {
        return (name.isEmpty() ? QStringLiteral("New") : name) + QStringLiteral(" - Task");
    }
};

} // namespace tess
