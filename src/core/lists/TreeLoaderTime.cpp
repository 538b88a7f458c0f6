#include "NodeKey.h"
#include "TreeLoader.h"

#include <QLocale>

// Kept apart from the database reads so that the time tree's day nodes can
// be built (and tested) without a gateway.
namespace tess {

namespace {
constexpr int kWeekendColor = 255; // red
}

QVector<NodeDescription> TreeLoader::monthDays(const QString &monthKey)
{
    QVector<NodeDescription> days;
    const QDate first = NodeKey::monthOf(monthKey);
    if (!first.isValid())
        return days;
    const QLocale locale;
    for (QDate d = first; d.month() == first.month(); d = d.addDays(1)) {
        NodeDescription s;
        s.parentKey = monthKey;
        s.key = NodeKey::day(d);
        s.caption = locale.toString(d, QStringLiteral("ddd-dd"));
        if (d.dayOfWeek() >= 6)
            s.color = kWeekendColor;
        days << s;
    }
    return days;
}

QString TreeLoader::monthKeyOfDay(const QString &dayKey)
{
    if (NodeKey::isCategory(dayKey) || NodeKey::isMonth(dayKey))
        return {};
    const qint64 n = NodeKey::number(dayKey);
    if (n == 0 && dayKey == NodeKey::root())
        return {};
    return NodeKey::month(NodeKey::dateFromSerial(n));
}

} // namespace tess
