#pragma once

#include <QTime>
#include <QtGlobal>

namespace tess {

// TemporaryStamp: the value a new row carries in "UserRecord"
// (or a new group row in "Code") until its key is known.
//
// A stamp is a per-machine number plus R * 3600 * hour + 60 * minute +
// second (R a pseudo-random fraction in [0, 1), the sum rounded half to
// even), so two workstations saving at the same second still differ. The
// per-machine number is stable (machineNumber(): from the machine id,
// QSysInfo::machineUniqueId(), i.e. /etc/machine-id; the host name where
// there is none), and the sum is folded into the range
// [RecordStamp::Lowest, RecordStamp::Highest] = [-2147483647, -1000000]:
// stamps are always negative, at most -1000000, so they can never be a
// user key (positive), 0 ("no user"), the settled group code 1 or the
// letter codes 65..90 of the alphabet tables. Folding keeps the sums'
// spread: two sums that differ by less than 2^31 - 10^6 give different
// stamps.
namespace RecordStamp {

constexpr qint32 Lowest = -2147483647;
constexpr qint32 Highest = -1000000;

quint32 machineNumber();
qint32 fold(qint64 raw);
// The stamp for the current time and a fresh random fraction; never the
// same value twice within one process.
qint32 temporaryStamp();
// The stamp of the formula for given parts (tests).
qint32 temporaryStamp(quint32 machine, const QTime &time, double randomFraction);
inline bool isTemporaryStamp(qint64 value) { return value >= Lowest && value <= Highest; }

} // namespace RecordStamp

} // namespace tess
