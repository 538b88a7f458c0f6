#include "RecordStamp.h"

#include "FieldHelpers.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSysInfo>

#include <unordered_set>

namespace tess::RecordStamp {

quint32 machineNumber()
{
    static const quint32 number = [] {
        QByteArray id = QSysInfo::machineUniqueId();
        if (id.isEmpty())
            id = QSysInfo::machineHostName().toUtf8();
        const QByteArray h = QCryptographicHash::hash("tessarine-stamp:" + id, QCryptographicHash::Sha256);
        return quint32(quint8(h[0])) << 24 | quint32(quint8(h[1])) << 16 | quint32(quint8(h[2])) << 8
               | quint32(quint8(h[3]));
    }();
    return number;
}

qint32 fold(qint64 raw)
{
    const qint64 span = qint64(Highest) - qint64(Lowest) + 1;
    qint64 offset = (raw - qint64(Lowest)) % span;
    if (offset < 0)
        offset += span;
    return qint32(qint64(Lowest) + offset);
}

qint32 temporaryStamp(quint32 machine, const QTime &time, double randomFraction)
{
    const qint64 serial = qint32(machine); // as a signed 32-bit value
    const double sum = double(serial) + randomFraction * 3600.0 * time.hour() + 60.0 * time.minute() + time.second();
    return fold(qint64(roundHalfEven(sum)));
}

qint32 temporaryStamp()
{
    // The formula leaves little room within one second (none at all in the
    // hour after midnight), so a loop of saves could draw one stamp twice:
    // within this process a stamp is never handed out twice.
    static QMutex mutex;
    static std::unordered_set<qint32> issued;
    QMutexLocker lock(&mutex);
    if (issued.size() > 1000000)
        issued.clear();
    qint32 s = temporaryStamp(machineNumber(), QTime::currentTime(), QRandomGenerator::global()->generateDouble());
    while (!issued.insert(s).second)
        s = fold(qint64(s) - 1);
    return s;
}

} // namespace tess::RecordStamp
