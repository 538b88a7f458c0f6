#pragma once

#include <QDateTime>
#include <QString>

namespace tess {

// The fields of one row of table Project as the editor shows and stores
// them (nulls read as 0 or empty).
struct ProjectRecord {
    qint64 key = 0; // 0: not saved yet
    QString name;   // ProjectName
    qint64 parent = 0;
    QString fullName; // PrFullName as stored; written by the save
    QDateTime start;  // StartDate
    QDateTime finish; // DeliveryDate
    double budget = 0; // EstimateCost
    int percent = 0;
    qint64 client = 0;
    qint64 manager = 0;
    int category = 0; // Categories
    int type = 0;     // cType
    int status = 0;
    int priority = 0;
    QString department;
    QString comments;

    // "<name> - Project", "New - Project" while the name is empty.
    QString caption() const
    {
        return (name.isEmpty() ? QStringLiteral("New") : name) + QStringLiteral(" - Project");
    }
};

} // namespace tess
