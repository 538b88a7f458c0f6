/*
 * Builds and parses the string keys of the list trees' nodes. Day nodes reuse the numeric "gr"
 * form with serial day numbers, so number() on a day key gives back the serial that dateFromSerial
 * turns into the date.
 */
#include "NodeKey.h"

namespace tess::NodeKey {

namespace {
const QDate kEpoch(1899, 12, 30);
}

QString root() { return QStringLiteral("gr"); }
QString node(qint64 number) { return QStringLiteral("gr") + QString::number(number); }
QString category(int groupId) { return QStringLiteral("grcat") + QString::number(groupId); }
QString month(const QDate &d) { return QStringLiteral("grmon") + d.toString(QStringLiteral("yyyy-MM")); }
QString day(const QDate &date) { return node(serialDay(date)); }

bool isCategory(const QString &key) { return key.startsWith(QLatin1String("grcat"), Qt::CaseInsensitive); }
bool isMonth(const QString &key) { return key.startsWith(QLatin1String("grmon"), Qt::CaseInsensitive); }

qint64 number(const QString &key)
{
    const QString rest = key.mid(2).trimmed();
    int end = 0;
    // One sign is allowed, then digits: "gr-3" gives -3 and "gr12x" gives 12, while "grcat5" has
    // no leading digits and gives 0.
    if (end < rest.size() && (rest[end] == QLatin1Char('-') || rest[end] == QLatin1Char('+')))
        ++end;
    while (end < rest.size() && rest[end].isDigit())
        ++end;
    bool ok = false;
    const qint64 value = rest.left(end).toLongLong(&ok);
    return ok ? value : 0;
}

int categoryNumber(const QString &key)
{
    if (!isCategory(key))
        return 0;
    // The text after "grcat"; toInt gives 0 when it is not a number.
    return key.mid(5).toInt();
}

QDate monthOf(const QString &key)
{
    if (!isMonth(key))
        return {};
    const QString text = key.mid(5);
    const int dash = text.indexOf(QLatin1Char('-'));
    // For "grmon2024-03" the text is "2024-03" with the dash at 4, giving 1 March 2024. No dash,
    // or a leading dash, gives an invalid date.
    if (dash < 1)
        return {};
    const int year = text.left(dash).toInt();
    const int month = text.mid(dash + 1).toInt();
    if (month < 1 || month > 12)
        return {};
    return QDate(year, month, 1);
}

// 1 January 1900 gives 2.
qint64 serialDay(const QDate &date) { return kEpoch.daysTo(date); }
QDate dateFromSerial(qint64 serial) { return kEpoch.addDays(serial); }

} // namespace tess::NodeKey
