/*
 * Reads and writes one list kind's keys in the program settings. section() is the kind plus the
 * suffix passed in, so the picker's "ListM" suffix keeps its own group mode and project category.
 * listSection() is always the kind plus "List", which the remembered nodes, the column lists and
 * the period share.
 */
#include "ListSettings.h"

#include "core/app/settings/Settings.h"

namespace tess {

namespace {
// One key per place, List<n>Item0 to List<n>Item24.
constexpr int kListPlaces = 25;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QDate parseDate(const QString &text)
{
    // Dates are written as yyyy-MM-dd, but MM/dd/yyyy and ISO text are also accepted when reading.
    // Anything else gives an invalid date for the caller to replace.
    QDate d = QDate::fromString(text.trimmed(), kDateFormat);
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), Qt::ISODate);
    return d;
}
} // namespace

ListSettings::ListSettings(QString kind, QString sectionSuffix)
    : m_kind(std::move(kind)), m_suffix(std::move(sectionSuffix))
{
}

QString ListSettings::section() const { return m_kind + m_suffix; }
QString ListSettings::listSection() const { return m_kind + QStringLiteral("List"); }

int ListSettings::groupMode() const
{
    bool ok = false;
    // Kind "Task" reads key GroupTask; a missing or non-numeric value gives mode 1.
    const int mode = readSetting(section(), QStringLiteral("Group") + m_kind, QStringLiteral("1")).trimmed().toInt(&ok);
    return ok ? mode : 1;
}

void ListSettings::setGroupMode(int mode)
{
    writeSetting(section(), QStringLiteral("Group") + m_kind, QString::number(mode));
}

QString ListSettings::rememberedNode(const QString &treeMode) const
{
    const QString key = readSetting(listSection(), treeMode, QStringLiteral("gr")).trimmed();
    // A stored empty value also becomes "gr", the root key.
    return key.isEmpty() ? QStringLiteral("gr") : key;
}

void ListSettings::setRememberedNode(const QString &treeMode, const QString &key)
{
    writeSetting(listSection(), treeMode, key);
}

QString ListSettings::projCategory() const { return readSetting(section(), QStringLiteral("ProjCategory")).trimmed(); }

void ListSettings::setProjCategory(const QString &key) { writeSetting(section(), QStringLiteral("ProjCategory"), key); }

QVector<int> ListSettings::listItems(int list) const
{
    QVector<int> places;
    const QString prefix = QStringLiteral("List%1Item").arg(list);
    for (int i = 0; i < kListPlaces; ++i) {
        bool ok = false;
        const int v = readSetting(listSection(), prefix + QString::number(i), QStringLiteral("-1")).toInt(&ok);
        // Reading stops at the first missing, non-numeric or negative value, so the list ends at
        // the first -1.
        if (!ok || v < 0)
            break;
        places << v;
    }
    return places;
}

void ListSettings::setListItems(int list, const QVector<int> &places)
{
    IniFile ini = programSettings();
    const QString prefix = QStringLiteral("List%1Item").arg(list);
    // All 25 keys are written, with places beyond the list written as -1, so a shorter list
    // overwrites the old tail. For example, two places leave keys 2 to 24 at -1.
    for (int i = 0; i < kListPlaces; ++i)
        ini.write(listSection(), prefix + QString::number(i), QString::number(i < places.size() ? places[i] : -1));
}

ListSettings::Period ListSettings::period(const QDate &today) const
{
    Period p;
    p.start = parseDate(readSetting(listSection(), QStringLiteral("StartPeriod")));
    p.finish = parseDate(readSetting(listSection(), QStringLiteral("FinishPeriod")));
    // Each date falls back on its own: a stored start with no stored finish keeps the start and
    // takes today + 30 as the finish.
    if (!p.start.isValid())
        p.start = today;
    if (!p.finish.isValid())
        p.finish = today.addDays(30);
    // Only the exact text "1" turns show on.
    p.show = readSetting(listSection(), QStringLiteral("ShowPeriod"), QStringLiteral("0")).trimmed() == QLatin1String("1");
    return p;
}

void ListSettings::setPeriod(const Period &p)
{
    writeSetting(listSection(), QStringLiteral("StartPeriod"), p.start.toString(kDateFormat));
    writeSetting(listSection(), QStringLiteral("FinishPeriod"), p.finish.toString(kDateFormat));
    writeSetting(listSection(), QStringLiteral("ShowPeriod"), p.show ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace tess
