/*
 * Reads the rows a chart or time sheet needs for one list node and hands them to the sheet
 * builders. A loader is made with the gateway, the chart kind and the node's WHERE part, which
 * every query uses. period() is asked first for the span to draw. Then build() picks the queries
 * for the kind, turns each record into a plain struct and calls buildGanttChart, buildBalanceSheet
 * or buildPersonSheet. Database errors arrive as a DataStatus rather than as exceptions, and each
 * builder stops at the first failed query, leaving the sheet as it was.
 */
#include "ChartLoader.h"

#include "BalanceSheet.h"
#include "GanttChart.h"
#include "PersonSheet.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/data/SqlDialect.h"
#include "core/editors/schedule/LagText.h"
#include "core/lists/WhereBuilder.h"

namespace tess {

namespace {

// Date constants in the SQL all come from WhereBuilder::dateLiteral, so every period condition
// here spells its dates one way.
QString dateLiteral(const QDate &day) { return WhereBuilder::dateLiteral(day); }

// A NULL key reads as 0; for a movement's TaskKey, 0 is the value BalanceMove treats as a receipt.
qint64 keyOf(const QVariant &v) { return v.isNull() ? 0 : v.toLongLong(); }

} // namespace

ChartLoader::ChartLoader(DataGateway &gateway, ChartKind kind, QString wherePart)
    : m_gateway(gateway), m_kind(kind), m_where(std::move(wherePart))
{
}

// Example: (" where Done=0", "X>1") gives " where Done=0 AND (X>1)", and ("", "X>1") gives " where
// (X>1)"; an empty condition returns the WHERE part unchanged.
QString ChartLoader::whereWith(const QString &wherePart, const QString &condition)
{
    if (condition.isEmpty())
        return wherePart;
    // A trimmed part of five characters or fewer, such as an empty one or a bare "where", counts
    // as no filter and is replaced rather than extended.
    if (wherePart.trimmed().size() > 5)
        return wherePart + QStringLiteral(" AND (") + condition + QLatin1Char(')');
    return QStringLiteral(" where (") + condition + QLatin1Char(')');
}

// NULL gives an invalid QDateTime, which ChartPeriod::fromData reads as missing; a QDate becomes
// its midnight; any other type is taken as text and parsed by SqlDialect::parseDateText.
QDateTime ChartLoader::dateValue(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    return SqlDialect::parseDateText(value.toString());
}

// Example: for a period from day 1 to day 5 the test is start < day 6 AND end >= day 1, so a row
// starting on day 5 at 18:00 still counts, and one ending before day 1 does not.
QString ChartLoader::periodCondition(const QString &startField, const QString &endField,
                                     const ChartPeriod &period) const
{
    // Whatever touches any moment of the period, its last day included.
    return startField + QStringLiteral(" < ") + dateLiteral(period.end.addDays(1)) + QStringLiteral(" AND ") + endField
        + QStringLiteral(" >= ") + dateLiteral(period.start);
}

// Turns a DataError thrown by the gateway into a failed DataStatus with its number and
// description, so every caller here only checks the returned status.
DataStatus ChartLoader::open(Recordset &rs, const QString &sql)
{
    try {
        return m_gateway.openRecordset(rs, sql);
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
}

DataStatus ChartLoader::period(const ListSettings::Period &stored, std::optional<ChartPeriod> *period)
{
    // Cleared first, so a failed query or a node without dated rows leaves the period empty.
    period->reset();
    // With a stored period the database is not read at all.
    if (stored.show) {
        *period = ChartPeriod::fromSettings(stored.start, stored.finish);
        return DataStatus::success();
    }
    QString sql;
    // Each query returns one row of two columns, the earliest and then the latest date, read by
    // position below.
    switch (m_kind) {
    case ChartKind::TaskGantt:
        sql = QStringLiteral("select min(StartDate) as sDate, max(DeliveryDate) as fDate from Task ") + m_where;
        break;
    case ChartKind::ProjectGantt:
        sql = QStringLiteral("select min(StartDate) as sDate, max(DeliveryDate) as fDate from Project ") + m_where;
        break;
    case ChartKind::MaterialSheet:
        sql = QStringLiteral("select min(DateAct) as sDate, max(DateAct) as fDate from MaterialUsage ") + m_where;
        break;
    case ChartKind::AccountSheet:
        // The node's WHERE part filters accounts, not money actions, so it goes inside a subquery
        // on MonAccountList, and the whole test becomes " where (AccountKey in (...))".
        sql = QStringLiteral("select min(DateAct) as sDate, max(DateAct) as fDate from MoneyActionList ")
            + whereWith({}, QStringLiteral("AccountKey in (select PKey from MonAccountList ") + m_where + QLatin1Char(')'));
        break;
    case ChartKind::PersonSheet:
        sql = QStringLiteral("select min(DateFrom) as sDate, max(DateTo) as fDate from PersonUsageAct ") + m_where;
        break;
    case ChartKind::None: return DataStatus::success();
    }
    Recordset rs;
    const DataStatus st = open(rs, sql);
    // An aggregate over no rows still yields one row of NULLs; dateValue turns those into invalid
    // moments, and fromData then leaves the period empty.
    if (!st || rs.recordCount() == 0)
        return st;
    *period = ChartPeriod::fromData(dateValue(rs.valueAt(0, 0)), dateValue(rs.valueAt(0, 1)));
    return st;
}

DataStatus ChartLoader::build(const ChartPeriod &period, bool onlyPeriod, const QDate &today,
                              const ChartTextWidth &textWidth, ChartSheet *sheet, const QLocale &locale)
{
    // Dispatches on the kind given at construction; for ChartKind::None it succeeds without
    // touching the sheet.
    switch (m_kind) {
    case ChartKind::TaskGantt:
    case ChartKind::ProjectGantt: return buildGantt(period, onlyPeriod, textWidth, sheet, locale);
    case ChartKind::MaterialSheet:
    case ChartKind::AccountSheet: return buildBalance(period, onlyPeriod, today, textWidth, sheet, locale);
    case ChartKind::PersonSheet: return buildPerson(period, onlyPeriod, textWidth, sheet, locale);
    case ChartKind::None: break;
    }
    return DataStatus::success();
}

DataStatus ChartLoader::buildGantt(const ChartPeriod &period, bool onlyPeriod, const ChartTextWidth &textWidth,
                                   ChartSheet *sheet, const QLocale &locale)
{
    const bool tasks = m_kind == ChartKind::TaskGantt;
    // With onlyPeriod, only records whose start-to-delivery span overlaps the period are kept;
    // otherwise all records of the node are kept.
    const QString where = onlyPeriod
        ? whereWith(m_where, periodCondition(QStringLiteral("StartDate"), QStringLiteral("DeliveryDate"), period))
        : m_where;
    const QString table = tasks ? QStringLiteral("Task") : QStringLiteral("Project");
    // The loop below reads these columns by index: key, start, delivery, percent, name and, for
    // projects, the full name. Tasks come in start order, projects in full-name order.
    const QString sql = tasks
        ? QStringLiteral("select PKey,StartDate,DeliveryDate,PercentComplete,TskName from Task ") + where
              + QStringLiteral(" Order by StartDate")
        : QStringLiteral("select PKey,StartDate,DeliveryDate,Percent,ProjectName,PrFullName from Project ") + where
              + QStringLiteral(" Order by PrFullName");
    Recordset rs;
    DataStatus st = open(rs, sql);
    if (!st)
        return st;
    std::vector<GanttRecord> records;
    records.reserve(std::size_t(rs.recordCount()));
    for (int r = 0; r < rs.recordCount(); ++r) {
        GanttRecord g;
        g.key = keyOf(rs.valueAt(r, 0));
        g.start = dateValue(rs.valueAt(r, 1));
        g.finish = dateValue(rs.valueAt(r, 2));
        g.percent = wholeOrZero(rs.valueAt(r, 3));
        g.name = nullToEmpty(rs.valueAt(r, 4));
        if (!tasks)
            g.fullName = nullToEmpty(rs.valueAt(r, 5));
        records.push_back(std::move(g));
    }
    std::vector<GanttLink> links;
    // Dependency links are read only for task charts that have at least one charted task.
    if (tasks && !records.empty()) {
        // Only links between charted tasks.
        const QString charted = QStringLiteral("(select PKey from ") + table + QLatin1Char(' ') + where + QLatin1Char(')');
        // Both ends are tested against the same subquery, built from the table and the filtered
        // WHERE part used for the tasks themselves; the rows come ordered by predecessor.
        Recordset lr;
        st = open(lr, QStringLiteral("select PredTask, TaskKey, PredType, Lag from Predecessor where TaskKey in ") + charted
                          + QStringLiteral(" AND PredTask in ") + charted + QStringLiteral(" Order by PredTask"));
        if (!st)
            return st;
        links.reserve(std::size_t(lr.recordCount()));
        // Each link holds the predecessor, the successor, the link type, and the lag text
        // converted to minutes by LagText::minutes.
        for (int r = 0; r < lr.recordCount(); ++r)
            links.push_back({keyOf(lr.valueAt(r, 0)), keyOf(lr.valueAt(r, 1)), wholeOrZero(lr.valueAt(r, 2)),
                             LagText::minutes(nullToEmpty(lr.valueAt(r, 3)))});
    }
    *sheet = buildGanttChart(m_kind, period, records, links, textWidth, locale);
    return st;
}

// Uses two queries: first the node's items with their amount on hand, then their movements. Both
// go to buildBalanceSheet together with today, which places the running balance.
DataStatus ChartLoader::buildBalance(const ChartPeriod &period, bool onlyPeriod, const QDate &today,
                                     const ChartTextWidth &textWidth, ChartSheet *sheet, const QLocale &locale)
{
    const bool material = m_kind == ChartKind::MaterialSheet;
    Recordset items;
    // For materials, columns 0 to 2 of MaterialStock are read by position as key, name and on
    // hand; accounts select their four columns by name.
    DataStatus st = open(items, material ? QStringLiteral("select * from MaterialStock ") + m_where
                                         : QStringLiteral("select PKey,AccountName,CurrencyName,OnHand from MonAccountList ")
                                               + m_where);
    if (!st)
        return st;
    std::vector<BalanceItem> list;
    list.reserve(std::size_t(items.recordCount()));
    for (int r = 0; r < items.recordCount(); ++r) {
        BalanceItem item;
        item.key = keyOf(items.valueAt(r, 0));
        if (material) {
            item.name = nullToEmpty(items.valueAt(r, 1));
            item.onHand = numberOrZero(items.valueAt(r, 2));
        } else {
            // The account name and currency are joined by a comma, the form BalanceItem documents.
            item.name = nullToEmpty(items.valueAt(r, 1)) + QLatin1Char(',') + nullToEmpty(items.valueAt(r, 2));
            item.onHand = numberOrZero(items.valueAt(r, 3));
        }
        list.push_back(std::move(item));
    }
    // The movements of the listed items only, in one query.
    QString condition = material
        ? QStringLiteral("MaterialKey in (select PKey from MaterialStock ") + m_where + QLatin1Char(')')
        : QStringLiteral("AccountKey in (select PKey from MonAccountList ") + m_where + QLatin1Char(')');
    // With onlyPeriod, a movement counts when its single DateAct falls on a day of the period,
    // since both ends of the overlap test use that field.
    if (onlyPeriod)
        condition += QStringLiteral(" AND ") + periodCondition(QStringLiteral("DateAct"), QStringLiteral("DateAct"), period);
    Recordset moves;
    // Both selects return key, task, date, estimate and actual in that order, matching the
    // BalanceMove fields filled by position below.
    st = open(moves, material
                         ? QStringLiteral("select MaterialKey, TaskKey, DateAct, EstQuantity, Quantity from MaterialUsageEstAct")
                               + whereWith({}, condition)
                         : QStringLiteral("select AccountKey, TaskKey, DateAct, EstAmount, Amount from MoneyActionList")
                               + whereWith({}, condition));
    if (!st)
        return st;
    std::vector<BalanceMove> list2;
    list2.reserve(std::size_t(moves.recordCount()));
    for (int r = 0; r < moves.recordCount(); ++r) {
        list2.push_back({keyOf(moves.valueAt(r, 0)), keyOf(moves.valueAt(r, 1)), dateValue(moves.valueAt(r, 2)),
                         numberOrZero(moves.valueAt(r, 3)), numberOrZero(moves.valueAt(r, 4))});
    }
    *sheet = buildBalanceSheet(m_kind, period, today, list, list2, textWidth, locale);
    return st;
}

// Person sheets read two sets. The first is the estimate and actual per person and task from
// PersonUsage, always for the whole node. The second is the dated work rows from PersonUsageAct,
// and only these are limited to the period.
DataStatus ChartLoader::buildPerson(const ChartPeriod &period, bool onlyPeriod, const ChartTextWidth &textWidth,
                                    ChartSheet *sheet, const QLocale &locale)
{
    Recordset rows;
    // The columns are, by position, person key, person name, task name, estimate, actual and task
    // key, the order of the PersonTaskRow initialiser below.
    DataStatus st = open(rows, QStringLiteral("select PersonKey,PersonName,TaskName,Estimate,Actual,TaskKey from PersonUsage ")
                                   + m_where);
    if (!st)
        return st;
    std::vector<PersonTaskRow> taskRows;
    taskRows.reserve(std::size_t(rows.recordCount()));
    for (int r = 0; r < rows.recordCount(); ++r) {
        taskRows.push_back({keyOf(rows.valueAt(r, 0)), nullToEmpty(rows.valueAt(r, 1)), nullToEmpty(rows.valueAt(r, 2)),
                            numberOrZero(rows.valueAt(r, 3)), numberOrZero(rows.valueAt(r, 4)), keyOf(rows.valueAt(r, 5))});
    }
    const QString where = onlyPeriod
        ? whereWith(m_where, periodCondition(QStringLiteral("DateFrom"), QStringLiteral("DateTo"), period))
        : m_where;
    Recordset work;
    // Work rows are the person key, the task key, the from and to moments, and the estimated and
    // actual job hours.
    st = open(work, QStringLiteral("select PersonKey, TaskKey, DateFrom, DateTo, EstJobHours, JobHours from PersonUsageAct ")
                        + where);
    if (!st)
        return st;
    std::vector<PersonWork> list;
    list.reserve(std::size_t(work.recordCount()));
    for (int r = 0; r < work.recordCount(); ++r) {
        list.push_back({keyOf(work.valueAt(r, 0)), keyOf(work.valueAt(r, 1)), dateValue(work.valueAt(r, 2)),
                        dateValue(work.valueAt(r, 3)), numberOrZero(work.valueAt(r, 4)), numberOrZero(work.valueAt(r, 5))});
    }
    *sheet = buildPersonSheet(period, taskRows, list, textWidth, locale);
    return st;
}

} // namespace tess
