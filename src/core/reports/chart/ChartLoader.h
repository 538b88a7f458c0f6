#pragma once

#include "ChartKind.h"
#include "ChartPeriod.h"
#include "ChartSheet.h"

#include "core/data/DataError.h"
#include "core/lists/ListSettings.h"

#include <QLocale>

#include <optional>

namespace tess {

class DataGateway;

// Reads what a chart or time sheet shows for the records of a list node
// (its WHERE part) through the gateway, one query per kind of row, and
// builds the sheet.
class ChartLoader
{
public:
    ChartLoader(DataGateway &gateway, ChartKind kind, QString wherePart);

    // The stored period when "ShowPeriod" is on, else the period of the
    // node's dated rows; `period` stays empty when there are none.
    DataStatus period(const ListSettings::Period &stored, std::optional<ChartPeriod> *period);

    // Builds the sheet; with `onlyPeriod` the rows read are those touching
    // the period (the period's last day included).
    DataStatus build(const ChartPeriod &period, bool onlyPeriod, const QDate &today, const ChartTextWidth &textWidth,
                     ChartSheet *sheet, const QLocale &locale = QLocale());

    // " where <node> AND (<condition>)", or " where (<condition>)" for a node
    // without a WHERE part. Public for the tests.
    static QString whereWith(const QString &wherePart, const QString &condition);
    static QDateTime dateValue(const QVariant &value);

private:
    QString periodCondition(const QString &startField, const QString &endField, const ChartPeriod &period) const;
    DataStatus open(class Recordset &rs, const QString &sql);
    DataStatus buildGantt(const ChartPeriod &period, bool onlyPeriod, const ChartTextWidth &textWidth,
                          ChartSheet *sheet, const QLocale &locale);
    DataStatus buildBalance(const ChartPeriod &period, bool onlyPeriod, const QDate &today,
                            const ChartTextWidth &textWidth, ChartSheet *sheet, const QLocale &locale);
    DataStatus buildPerson(const ChartPeriod &period, bool onlyPeriod, const ChartTextWidth &textWidth,
                           ChartSheet *sheet, const QLocale &locale);

    DataGateway &m_gateway;
    ChartKind m_kind;
    QString m_where;
};

} // namespace tess
