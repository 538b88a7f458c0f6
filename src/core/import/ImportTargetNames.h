#pragma once

#include <QString>

namespace tess {

class DataGateway;

// What the import windows show for the project or task the imported rows
// go to: the project's full name (its name when that is blank), the task's
// name; empty for 0, a key no row has, or a failed read.
namespace ImportTargetNames {

QString project(DataGateway &gateway, qint64 key);
QString task(DataGateway &gateway, qint64 key);

} // namespace ImportTargetNames

} // namespace tess
