/*
 * Keeps a filter dialog's control values as strings in a map keyed by settings key,
 * case-insensitively, and moves them to and from one ini section. keysOf gives the keys each row
 * owns by its kind, and load and save both walk the definition's rows through it, so they touch
 * the same keys. The typed accessors (check box, operator, text, record key, date) read and write
 * those raw strings. FilterStatus separately records whether the section's filter was last
 * confirmed.
 */
#include "FilterState.h"

#include "core/app/settings/IniFile.h"

#include <QLocale>

namespace tess {

bool FilterState::isChecked(const FilterRow &row) const
{
    // Only "1", with spaces trimmed, counts as checked; an empty value, "0" or "true" all read as
    // unchecked.
    return value(checkKey(row)).trimmed() == QLatin1String("1");
}

void FilterState::setChecked(const FilterRow &row, bool on)
{
    setValue(checkKey(row), on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString FilterState::operatorOf(const FilterRow &row) const { return value(operatorKey(row)); }

QString FilterState::textOf(const FilterRow &row, int part) const { return value(textKey(row, part)); }

qint64 FilterState::keyOf(const FilterRow &row) const
{
    // A ListEntry row keeps its chosen entry's key under the "cmb" key, and picked records keep
    // theirs under "txt". Text that is not a number gives 0: " 42 " gives 42, while "abc" or ""
    // give 0.
    const QString key = row.kind == FilterRowKind::ListEntry ? operatorKey(row) : textKey(row);
    bool ok = false;
    const qint64 n = value(key).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString FilterState::dateFormat()
{
    // A two-digit year is widened: "dd/MM/yy" becomes "dd/MM/yyyy". A format that already has
    // "yyyy" is left alone.
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QDate FilterState::dateOf(const QString &key, const QDate &today) const
{
    const QString text = value(key).trimmed();
    // Tries the four-digit format that setDate writes, then the locale's own short format, then
    // ISO "yyyy-MM-dd". Text that none of them parse, empty text included, yields `today`.
    QDate d = QLocale().toDate(text, dateFormat());
    if (!d.isValid())
        d = QLocale().toDate(text, QLocale::ShortFormat);
    if (!d.isValid())
        d = QDate::fromString(text, Qt::ISODate);
    return d.isValid() ? d : today;
}

void FilterState::setDate(const QString &key, const QDate &date)
{
    setValue(key, QLocale().toString(date, dateFormat()));
}

QString FilterState::textKey(const FilterRow &row, int part)
{
    // Part 0 adds no suffix, so name "City" gives "txtCity"; part 1 gives "txtCity1".
    return QStringLiteral("txt") + row.name + (part > 0 ? QString::number(part) : QString());
}

QStringList FilterState::keysOf(const FilterRow &row)
{
    // The check key comes first for every kind. DateRange rows add their dateKeys as given, with
    // no "txt" prefix.
    QStringList keys{checkKey(row)};
    switch (row.kind) {
    case FilterRowKind::Text:
    case FilterRowKind::Numeric:
        keys << operatorKey(row) << textKey(row);
        break;
    case FilterRowKind::NameRange:
        keys << textKey(row, 1) << textKey(row, 2);
        break;
    case FilterRowKind::DateRange:
        keys << row.dateKeys;
        break;
    case FilterRowKind::PickedRecord:
    case FilterRowKind::PickedPair:
        keys << textKey(row);
        break;
    case FilterRowKind::ListEntry:
        keys << operatorKey(row);
        break;
    }
    return keys;
}

FilterState FilterState::load(const IniFile &ini, const FilterDefinition &def)
{
    FilterState s;
    for (const FilterRow &row : def.rows) {
        for (const QString &key : keysOf(row)) {
            // A missing check key defaults to "0" (unchecked). Picked records and list entries
            // also default to "0", so keyOf sees key 0; every other key defaults to empty text.
            QString fallback;
            if (key == checkKey(row))
                fallback = QStringLiteral("0");
            else if (row.kind == FilterRowKind::PickedRecord || row.kind == FilterRowKind::PickedPair
                     || row.kind == FilterRowKind::ListEntry)
                fallback = QStringLiteral("0");
            s.setValue(key, ini.read(def.section, key, fallback));
        }
    }
    return s;
}

bool FilterState::save(IniFile &ini, const FilterDefinition &def) const
{
    bool ok = true;
    for (const FilterRow &row : def.rows)
        for (const QString &key : keysOf(row))
            ok = ini.write(def.section, key, value(key)) && ok;
    return ok;
}

namespace FilterStatus {

QString key() { return QStringLiteral("FilterStatus"); }

bool isOn(const IniFile &ini, const QString &section)
{
    // A missing key reads as "Off"; " on " or "ON" match "On" because the value is trimmed and
    // compared case-insensitively.
    return ini.read(section, key(), QStringLiteral("Off")).trimmed().compare(QLatin1String("On"), Qt::CaseInsensitive)
        == 0;
}

bool set(IniFile &ini, const QString &section, bool on)
{
    return ini.write(section, key(), on ? QStringLiteral("On") : QStringLiteral("Off"));
}

} // namespace FilterStatus

} // namespace tess
