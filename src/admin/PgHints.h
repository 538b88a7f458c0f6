#pragma once

#include <QString>

// A PostgreSQL error of a first setup with the step that mends it: a
// missing role or database, or a role that does not own its database.
// Other errors come back as they are.
QString withPgHint(const QString &error);
