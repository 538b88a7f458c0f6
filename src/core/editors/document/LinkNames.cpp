/*
 * Looks up the names shown in the document editor's link boxes. Each lookup sends a single-key
 * select through readByKey and formats the first row with one of the name builders personName,
 * companyName or documentName. A key of 0 or below returns empty without a query, and a missing
 * row returns empty with the query's success status, so only a failed query reports a failure.
 * status may be null when the caller does not need it.
 */
#include "LinkNames.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/reports/CellDate.h"

#include <QStringList>

#include <functional>

namespace tess {

namespace LinkNames {

namespace {

// Opens `select + key`; calls `read` on its first row. Empty when there is
// no row or the read failed (told in `status`).
QString readByKey(DataGateway &gateway, const QString &select, qint64 key, DataStatus *status,
                  const std::function<QString(const Recordset &)> &read)
{
    // status is set to success up front, so the early return for key <= 0 also reports success.
    if (status)
        *status = DataStatus::success();
    if (key <= 0)
        return {};
    Recordset rs;
    const DataStatus st = gateway.openRecordset(rs, select + QString::number(key));
    // The open status is passed on unchanged; a missing row gives success with an empty name.
    if (status)
        *status = st;
    if (!st || rs.recordCount() == 0)
        return {};
    rs.moveFirst();
    return read(rs);
}

QString text(const Recordset &rs, const char *field) { return nullToEmpty(rs.value(QString::fromLatin1(field))); }

} // namespace

// Example: first F, empty middle and last L with no fullname give "F L", and middle M gives "F M
// L". An empty last name is still joined, so F alone gives "F ".
QString personName(const QString &first, const QString &middle, const QString &last, const QString &fullname)
{
    if (!fullname.isEmpty())
        return fullname;
    QStringList parts{first};
    if (!middle.isEmpty())
        parts << middle;
    parts << last;
    return parts.join(QLatin1Char(' '));
}

QString companyName(const QString &name, const QString &fullname) { return fullname.isEmpty() ? name : fullname; }

// Example: name X with an invalid creation time gives "X from ", because the suffix is added even
// without a date.
QString documentName(const QString &name, const QDateTime &created)
{
    return name + QStringLiteral(" from ") + (created.isValid() ? cellDateText(created.date()) : QString());
}

QString person(DataGateway &gateway, qint64 key, DataStatus *status)
{
    return readByKey(gateway, QStringLiteral("select FirstName,MiddleName,LastName,Fullname from Person where PKey="),
                     key, status, [](const Recordset &rs) {
                         return personName(text(rs, "FirstName"), text(rs, "MiddleName"), text(rs, "LastName"),
                                           text(rs, "Fullname"));
                     });
}

// Passes an empty fullname, so personName builds the name from its parts even when Fullname is
// set.
QString personPlain(DataGateway &gateway, qint64 key, DataStatus *status)
{
    return readByKey(gateway, QStringLiteral("select PKey,FirstName,MiddleName,LastName from Person where PKey="), key,
                     status, [](const Recordset &rs) {
                         return personName(text(rs, "FirstName"), text(rs, "MiddleName"), text(rs, "LastName"),
                                           QString());
                     });
}

QString company(DataGateway &gateway, qint64 key, DataStatus *status)
{
    return readByKey(gateway, QStringLiteral("select CompanyName,FullName from Company where PKey="), key, status,
                     [](const Recordset &rs) { return companyName(text(rs, "CompanyName"), text(rs, "FullName")); });
}

QString project(DataGateway &gateway, qint64 key, DataStatus *status)
{
    return readByKey(gateway, QStringLiteral("select PKey, ProjectName,PrFullName from Project where PKey="), key,
                     status, [](const Recordset &rs) {
                         const QString full = text(rs, "PrFullName");
                         return full.isEmpty() ? text(rs, "ProjectName") : full;
                     });
}

QString task(DataGateway &gateway, qint64 key, DataStatus *status)
{
    return readByKey(gateway, QStringLiteral("select PKey, TskName from Task where PKey="), key, status,
                     [](const Recordset &rs) { return text(rs, "TskName"); });
}

QString document(DataGateway &gateway, qint64 key, DataStatus *status)
{
    return readByKey(gateway, QStringLiteral("select PKey, DocumentName,DateCreate from Document where PKey="), key,
                     status, [](const Recordset &rs) {
                         return documentName(text(rs, "DocumentName"), rs.value(QStringLiteral("DateCreate")).toDateTime());
                     });
}

// The project key travels through readByKey as text and back. wholeOrZero turns a null Project
// into 0, and an empty result (no task, no row or a failed read) converts to 0 as well.
qint64 projectOfTask(DataGateway &gateway, qint64 task, DataStatus *status)
{
    const QString project = readByKey(gateway, QStringLiteral("select ProjectName,TskName,Project from TaskList where PKey="),
                                      task, status, [](const Recordset &rs) {
                                          return QString::number(wholeOrZero(rs.value(QStringLiteral("Project"))));
                                      });
    return project.toLongLong();
}

} // namespace LinkNames

} // namespace tess
