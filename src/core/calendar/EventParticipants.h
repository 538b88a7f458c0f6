#pragma once

#include <QStringList>
#include <QVector>

namespace tess {

// A person takes part in an event once: a second row of the same person
// would remind them twice and repeat them in an exported calendar.
namespace EventParticipants {

// Whether a row other than `exceptRow` (an index into `rows`) names
// `personKey`.
bool holds(const QVector<QStringList> &rows, int personColumn, qint64 personKey, int exceptRow = -1);
// The rows without those that repeat the person of an earlier row (rows
// without a person are kept).
QVector<QStringList> once(const QVector<QStringList> &rows, int personColumn);

} // namespace EventParticipants

} // namespace tess
