#pragma once

#include "core/records/RecordKind.h"

#include <QString>
#include <QVector>

namespace tess {

struct CurrentUser;
struct EmailImportOptions;
class Rights;

// Which kinds of record an import adds, and whether the user may add them
// all. Checked before an import starts: a local database would take every
// row, and an import stopped half-way by the web server's refusal leaves
// half an import.
namespace ImportRights {

// Contacts add persons and their companies.
QVector<RecordKind> contactKinds();
// To-dos add tasks.
QVector<RecordKind> taskKinds();
// Messages add documents; the options may let them add the senders and
// recipients as persons and companies, and orders add materials with
// their parties.
QVector<RecordKind> emailKinds(const EmailImportOptions &options);

// Empty when the user may add every kind (an administrator may); else the
// refusal naming the kinds the user may not add.
QString refusal(const CurrentUser &user, const Rights &rights, const QVector<RecordKind> &kinds);

} // namespace ImportRights

} // namespace tess
