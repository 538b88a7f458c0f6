/*
 * sections turns the day, user and rights into Sections, each a query, a kind, a colour and a
 * function that formats one result row; build runs each query ordered by PKey and gathers the
 * non-empty texts as PlanLines. The line helpers are public so each text can be built from plain
 * values. Which project, task, document and payment sections exist depends on the user's status,
 * person and rights; the material and birthday sections are always present.
 */
#include "DayPlan.h"

#include "CalendarSql.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/lists/WhereBuilder.h"

#include <cmath>

namespace tess {

namespace {

constexpr int Black = 0;
constexpr int Green = 0x8000;
constexpr int DarkBlue = 0xC00000;
constexpr int Olive = 0x8080;
constexpr int Teal = 0x808000;
constexpr int Red = 255;

// Null fields read as empty and surrounding spaces are dropped, so a field of blanks makes a line
// helper return empty and the row is skipped.
QString text(const Recordset &rs, const char *field) { return nullToEmpty(rs.value(QLatin1String(field))).trimmed(); }

// `prefix` + the field's text, or nothing when the field is empty.
std::function<QString(const Recordset &)> named(const QString &prefix, const char *field)
{
    // The field name is captured as a pointer; each caller here passes a string literal, which
    // lives for the whole program.
    return [prefix, field](const Recordset &rs) {
        const QString name = text(rs, field);
        return name.isEmpty() ? QString() : prefix + name;
    };
}

// Rounds half away from zero and prints no decimals: 1234.5 gives "1235".
QString wholeNumber(double value) { return QString::number(std::round(value), 'f', 0); }

} // namespace

QString DayPlan::taskLine(const QString &prefix, const QString &task, const QString &project)
{
    if (task.trimmed().isEmpty())
        return {};
    // Example: prefix "Begin Task: ", task "Draft" and project "Alpha" give "Begin Task: Draft
    // from project Alpha".
    return prefix + task + (project.isEmpty() ? QString() : QStringLiteral(" from project ") + project);
}

QString DayPlan::materialLine(const QString &material, double estimatedQuantity)
{
    if (material.trimmed().isEmpty())
        return {};
    // The sign picks the direction; zero does not arrive because the query asks for
    // estquantity<>0.
    return (estimatedQuantity > 0 ? QStringLiteral("Receive material: ") : QStringLiteral("Ship material: ")) + material;
}

QString DayPlan::paymentLine(double amount, const QString &currency, const QString &account, const QString &party)
{
    if (account.trimmed().isEmpty())
        return {};
    // Example: 100.6, "EUR", account "Main" and party "X" give "Payment 101EUR  to account Main
    // from X"; −250.4 gives "Payment 250EUR  from account Main to X".
    if (amount > 0)
        return QStringLiteral("Payment ") + wholeNumber(amount) + currency + QStringLiteral("  to account ") + account
            + QStringLiteral(" from ") + party;
    return QStringLiteral("Payment ") + wholeNumber(-amount) + currency + QStringLiteral("  from account ") + account
        + QStringLiteral(" to ") + party;
}

QString DayPlan::birthdayLine(const QString &fullName, const QDate &birthday, const QDate &day)
{
    if (fullName.trimmed().isEmpty())
        return {};
    // The age is the difference of years only, which equals the age reached on the days the
    // birthday query matches.
    return fullName + QLatin1Char(' ') + QString::number(day.year() - birthday.year()) + QStringLiteral(" birthday. ");
}

QVector<DayPlan::Section> DayPlan::sections(const QDate &day, const CurrentUser &user, const Rights &rights)
{
    QVector<Section> out;
    // Any non-zero status counts as restricted.
    const bool restricted = user.status != 0;
    const bool ownOnly = restricted && user.personKey > 0;
    // Used only when ownOnly, to limit the person views to the user's own person.
    const QString person = QStringLiteral(" and PersonKey=") + QString::number(user.personKey);
    // The document query compares against the start of the next day, so it takes documents due on
    // the day and every earlier one still unanswered.
    const QString nextDay = WhereBuilder::dateLiteral(day.addDays(1));

    // A restricted user without a person has no records of their own and
    // may see no one else's.
    if (!restricted || ownOnly) {
        for (const char *field : {"startdate", "deliverydate"}) {
            // startdate gives Begin lines and deliverydate Finish lines; each field gets its own
            // section with the same day range.
            const bool begin = QLatin1String(field) == QLatin1String("startdate");
            const QString range = CalendarSql::onDay(QLatin1String(field), day);
            out.push_back({ownOnly ? QStringLiteral("select * from personproject where ") + range + person
                                   : QStringLiteral("select * from project where ") + range,
                           QStringLiteral("project"), Black,
                           named(begin ? QStringLiteral("Begin Project: ") : QStringLiteral("Finish Project: "),
                                 "PrFullname")});
        }
        for (const char *field : {"startdate", "deliverydate"}) {
            const QString prefix = QLatin1String(field) == QLatin1String("startdate") ? QStringLiteral("Begin Task: ")
                                                                                      : QStringLiteral("Finish Task : ");
            const QString range = CalendarSql::onDay(QLatin1String(field), day);
            // Only tasks with StatusR above zero show, for own and for all tasks alike.
            out.push_back({(ownOnly ? QStringLiteral("select * from persontask where ") + range + person
                                    : QStringLiteral("select * from tasklist where ") + range)
                               + QStringLiteral(" and StatusR >0"),
                           QStringLiteral("task"), Green, [prefix](const Recordset &rs) {
                               return taskLine(prefix, text(rs, "TskName"), text(rs, "ProjectName"));
                           }});
        }
        // Due on the day or before it, and not yet answered.
        out.push_back({(ownOnly ? QStringLiteral("select PKey,DocumentName from persondocument where dateend < ") + nextDay
                                      + person
                                : QStringLiteral("select PKey,DocumentName from documentlist where daterepl < ") + nextDay)
                           + QStringLiteral(" and StatusR > 0 and Replied=2"),
                       QStringLiteral("document"), DarkBlue, named(QStringLiteral("Reply document: "), "DocumentName")});
    }
    // Material movements show to every user, restricted or not.
    out.push_back({QStringLiteral("select PKey,MaterialName,EstQuantity from materialactionlist where estquantity<>0 AND ")
                       + CalendarSql::onDay(QStringLiteral("dateact"), day),
                   QStringLiteral("material"), Olive, [](const Recordset &rs) {
                       return materialLine(text(rs, "MaterialName"), numberOrZero(rs.value(QStringLiteral("EstQuantity"))));
                   }});
    if (user.isAdministrator() || rights.has(Rights::AccountShow)) {
        out.push_back({QStringLiteral("select PKey,AccountName,CurrencyName,CompanyName,PersonName,EstAmount,Company "
                                      "from moneyactionlist where estamount<>0 AND ")
                           + CalendarSql::onDay(QStringLiteral("dateact"), day),
                       QStringLiteral("account"), Teal, [](const Recordset &rs) {
                           // A Company key above zero makes the company the other party; otherwise
                           // the person is named.
                           const QString party = wholeOrZero(rs.value(QStringLiteral("Company"))) > 0
                                                     ? text(rs, "CompanyName")
                                                     : text(rs, "PersonName");
                           return paymentLine(numberOrZero(rs.value(QStringLiteral("EstAmount"))),
                                              text(rs, "CurrencyName"), text(rs, "AccountName"), party);
                       }});
    }
    // Birthdays match day and month with functions, since a date range cannot express a date that
    // repeats every year.
    QString birthdays = QStringLiteral("select PKey,FullName,FirstName,LastName,Birthday from person where  day(Birthday)=")
        + QString::number(day.day()) + QStringLiteral(" AND month(Birthday)=") + QString::number(day.month());
    // Those born on 29 February celebrate on the 28th in other years.
    if (day.month() == 2 && day.day() == 28 && !QDate::isLeapYear(day.year()))
        birthdays += QStringLiteral(" or day(Birthday)=29 AND month(Birthday)=2");
    out.push_back({birthdays, QStringLiteral("person"), Red, [day](const Recordset &rs) {
                       return birthdayLine(text(rs, "FullName"), rs.value(QStringLiteral("Birthday")).toDate(), day);
                   }});
    return out;
}

QVector<PlanLine> DayPlan::build(DataGateway &gateway, const QDate &day, const CurrentUser &user,
                                 const Rights &rights, DataStatus *status)
{
    QVector<PlanLine> lines;
    for (const Section &section : sections(day, user, rights)) {
        Recordset rs;
        // In the order the records were entered, on every engine.
        const DataStatus st = gateway.openRecordset(rs, section.sql + QStringLiteral(" order by PKey"));
        if (!st) {
            // Only a failure writes `status`; with several failures the last one stays, and with
            // none the caller's value is left as it was.
            if (status)
                *status = st;
            continue;
        }
        for (rs.moveFirst(); rs.recordCount() > 0 && !rs.isEof(); rs.moveNext()) {
            const QString line = section.line(rs);
            // Rows whose text is empty, such as a project without a name, add no line.
            if (!line.isEmpty())
                lines.push_back({wholeOrZero(rs.value(QStringLiteral("PKey"))), line, section.kind, section.color});
        }
    }
    return lines;
}

const QStringList &DayPlan::sourceTables()
{
    // Built once on the first call and shared by all later callers.
    static const QStringList tables{QStringLiteral("Project"),        QStringLiteral("Task"),
                                    QStringLiteral("PersonJob"),      QStringLiteral("Document"),
                                    QStringLiteral("MaterialAction"), QStringLiteral("MonAccountAction"),
                                    QStringLiteral("Person")};
    return tables;
}

} // namespace tess
