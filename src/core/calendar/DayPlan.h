#pragma once

#include "core/app/login/CurrentUser.h"
#include "core/app/login/Rights.h"
#include "core/data/DataError.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace tess {

class DataGateway;
class Recordset;

// One line of the "Today plan:" list.
struct PlanLine {
    qint64 key = 0;
    QString text;
    QString kind;  // "project", "task", "document", "material", "account", "person"
    int color = 0; // Windows colour value
};

// What else falls on a day across the database: projects and tasks that
// begin or end, documents awaiting a reply, planned material and money
// movements, birthdays. A restricted user sees the projects, tasks and
// documents of their own person only (none when the user has no person);
// payments show only to a user who may see money accounts.
class DayPlan
{
public:
    struct Section {
        QString sql;
        QString kind;
        int color = 0;
        // The line for the current row of the result; empty skips the row.
        std::function<QString(const Recordset &)> line;
    };

    static QVector<Section> sections(const QDate &day, const CurrentUser &user, const Rights &rights);
    // Runs every section; a section whose query fails is left out and its
    // failure returned in `status` (the others still show).
    static QVector<PlanLine> build(DataGateway &gateway, const QDate &day, const CurrentUser &user,
                                   const Rights &rights, DataStatus *status = nullptr);

    // The tables the plan is read from: a change in one may change the plan.
    static const QStringList &sourceTables();

    // The texts of the lines, from their values.
    static QString taskLine(const QString &prefix, const QString &task, const QString &project);
    static QString materialLine(const QString &material, double estimatedQuantity);
    static QString paymentLine(double amount, const QString &currency, const QString &account, const QString &party);
    static QString birthdayLine(const QString &fullName, const QDate &birthday, const QDate &day);
};

} // namespace tess
