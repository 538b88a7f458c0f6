#pragma once

#include "FilterDefinition.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace tess {

class IniFile;

// The remembered controls of one filter dialog, keyed as the settings
// keys ("chkCity", "cmbCity", "txtCity", "StartDate1", ...).
class FilterState
{
public:
    QString value(const QString &key) const { return m_values.value(key.toLower()); }
    void setValue(const QString &key, const QString &value) { m_values.insert(key.toLower(), value); }

    bool isChecked(const FilterRow &row) const;
    void setChecked(const FilterRow &row, bool on);
    QString operatorOf(const FilterRow &row) const;
    QString textOf(const FilterRow &row, int part = 0) const; // part 1/2: name range from/to
    qint64 keyOf(const FilterRow &row) const;                   // picked record or list entry
    QDate dateOf(const QString &key, const QDate &today = QDate::currentDate()) const;
    void setDate(const QString &key, const QDate &date);

    // Every key of the definition's rows, read from its section (missing
    // keys take their defaults).
    static FilterState load(const IniFile &ini, const FilterDefinition &def);
    // Writes every key of the rows; false when the file could not be written.
    bool save(IniFile &ini, const FilterDefinition &def) const;

    static QString checkKey(const FilterRow &row) { return QStringLiteral("chk") + row.name; }
    static QString operatorKey(const FilterRow &row) { return QStringLiteral("cmb") + row.name; }
    static QString textKey(const FilterRow &row, int part = 0);
    static QStringList keysOf(const FilterRow &row);

    // The short date format with a four-digit year, so that a date written
    // and read back never changes its century.
    static QString dateFormat();

private:
    QHash<QString, QString> m_values;
};

// "FilterStatus" of a filter section: "On" after OK, "Off" after Cancel.
namespace FilterStatus {
QString key();
bool isOn(const IniFile &ini, const QString &section);
bool set(IniFile &ini, const QString &section, bool on);
} // namespace FilterStatus

} // namespace tess
