#pragma once

#include <QDateTime>
#include <QString>

namespace tess {

class DataGateway;
struct DataStatus;

// The names the document editor shows in its link boxes, read by key
// (0 or a key no row has: empty).
namespace LinkNames {

// Fullname when not empty, else first, middle (when not empty) and last
// name joined by blanks.
QString personName(const QString &first, const QString &middle, const QString &last, const QString &fullname);
// Fullname when not empty, else the company name.
QString companyName(const QString &name, const QString &fullname);
// "<name> from <creation date>".
QString documentName(const QString &name, const QDateTime &created);

QString person(DataGateway &gateway, qint64 key, DataStatus *status);
// First, middle (when not empty) and last name, never the Fullname: how
// the assigned persons page lists a person.
QString personPlain(DataGateway &gateway, qint64 key, DataStatus *status);
QString company(DataGateway &gateway, qint64 key, DataStatus *status);
QString project(DataGateway &gateway, qint64 key, DataStatus *status);
QString task(DataGateway &gateway, qint64 key, DataStatus *status);
QString document(DataGateway &gateway, qint64 key, DataStatus *status);
// The project a task belongs to (0 for none).
qint64 projectOfTask(DataGateway &gateway, qint64 task, DataStatus *status);

} // namespace LinkNames

} // namespace tess
