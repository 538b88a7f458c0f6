/*
 * Reads persons, tasks and calendar events through DataGateway row streams and turns each row into
 * a VCardContact, CalendarTask or CalendarEvent. Selects are built from column lists, and
 * readChosen adds a key filter in chunks and an order by the key column. Lookup data a row needs,
 * such as companies for persons or participants for events, is read first into hashes keyed by
 * record key and joined in memory as the main rows stream past. Tasks and events come back with a
 * parallel vector of their keys, index for index.
 */
#include "RecordExport.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/SqlDialect.h"
#include "core/import/AddressLines.h"

#include <QHash>
#include <QStringList>

namespace tess::RecordExport {

namespace {

// `select` with "where KEY in (...)" for the chosen keys (numbers only),
// in chunks the engines accept, row by row in key order.
DataStatus readChosen(DataGateway &g, const QString &select, const QString &keyColumn, const QVector<qint64> &keys,
                      const RowCallback &row, RowValues values = RowValues::Converted)
{
    // At most 500 keys go into one "in (...)" list, so a long selection becomes several
    // statements.
    const qsizetype chunk = 500;
    bool stopped = false;
    // Records whether the caller's callback asked to stop, so the loop does not start the next
    // chunk; the lambda still returns the callback's own result.
    const RowCallback each = [&](const StreamRow &r) { return !(stopped = !row(r)); };
    // With no keys, the loop runs once, because start is 0, and reads everything unfiltered.
    // Example: 1200 keys give three statements with 500, 500 and 200 keys, each ordered by the key
    // column within its chunk.
    for (qsizetype start = 0; start == 0 || start < keys.size(); start += chunk) {
        QString sql = select;
        if (!keys.isEmpty()) {
            QStringList list;
            for (qsizetype i = start; i < std::min(keys.size(), start + chunk); ++i)
                list << QString::number(keys[i]);
            sql += QStringLiteral(" where ") + keyColumn + QStringLiteral(" in (") + list.join(QLatin1Char(','))
                + QLatin1Char(')');
        }
        sql += QStringLiteral(" order by ") + keyColumn;
        const DataStatus st = g.readRows(sql, each, values);
        // Ends on a failed read, on a stop from the callback, or after the single unfiltered pass.
        if (!st || stopped || keys.isEmpty())
            return st;
    }
    return {};
}

// Column names are joined as given, with no quoting.
QString selectOf(const std::initializer_list<const char *> &columns, const char *from)
{
    QStringList names;
    for (const char *c : columns)
        names << QString::fromLatin1(c);
    return QStringLiteral("select ") + names.join(QStringLiteral(", ")) + QStringLiteral(" from ") + QLatin1String(from);
}

// NullToEmpty, without a conversion for the common case of text.
QString text(const StreamRow &r, int i)
{
    const QVariant &v = r.value(i);
    // Reads text in place, without a copy; other types, including null, go through nullToEmpty.
    return v.typeId() == QMetaType::QString ? *static_cast<const QString *>(v.constData()) : nullToEmpty(v);
}

QDateTime date(const StreamRow &r, int i)
{
    const QVariant &v = r.value(i);
    // A null column gives an invalid QDateTime, which later code treats as "no date".
    return v.isNull() ? QDateTime() : v.toDateTime();
}

// The day of a date read with RowValues::DatesAsText: its stored text
// ("yyyy-MM-dd HH:mm:ss") or a QDateTime.
QDate day(const StreamRow &r, int i)
{
    const QVariant &v = r.value(i);
    if (v.typeId() != QMetaType::QString)
        return v.isNull() ? QDate() : v.toDateTime().date();
    // Only the first ten characters are parsed as an ISO date; shorter or malformed text gives an
    // invalid QDate.
    return QDate::fromString(QStringView(*static_cast<const QString *>(v.constData())).left(10), Qt::ISODate);
}

} // namespace

DataStatus forEachPerson(DataGateway &g, const QVector<qint64> &keys,
                         const std::function<bool(const VCardContact &)> &each)
{
    // A person's company: its name, and its billing address and web page
    // as the contact's business ones.
    struct Company {
        QString name;
        ContactAddress address;
        QString webPage;
    };
    // Every company is read, whatever keys are chosen, and is keyed by its PKey for the lookup in
    // the person callback.
    QHash<int, Company> companies;
    DataStatus st = g.readRows(QStringLiteral("select PKey, CompanyName, BillingAddress1, BillingAddress2, "
                                              "BillingAddress3, BillingAddress4, BillingCity, BillingState, "
                                              "BillingPostalCode, BillingCountry, Webpage from Company"),
                               [&](const StreamRow &r) {
                                   // The four billing lines become one street through
                                   // AddressLines::join, then city, state, postal code and country
                                   // follow in ContactAddress order.
                                   companies.insert(wholeOrZero(r.value(0)),
                                                    {text(r, 1),
                                                     {AddressLines::join({text(r, 2), text(r, 3), text(r, 4), text(r, 5)}),
                                                      text(r, 6), text(r, 7), text(r, 8), text(r, 9)},
                                                     text(r, 10)});
                                   return true;
                               });
    if (!st)
        return st;
    // Phone2 is the fourth line of the address block (as the editor and the
    // printed card show it), so it goes with the street.
    const QString select = selectOf({"Title", "FirstName", "MiddleName", "LastName", "Suffix", "CompanyKey", "Company",
                                     "Department", "JobTitle", "Street", "Street2", "Street3", "Phone2", "City",
                                     "State", "PostalCode", "Country", "Phone", "MobilePhone", "Fax", "EmailAddress",
                                     "Webpage", "Birthday"},
                                    "Person");
    // One contact is reused for every row; each field read here is assigned again on each row, so
    // none of these values carry over from the previous person.
    VCardContact c;
    return readChosen(g, select, QStringLiteral("PKey"), keys, [&](const StreamRow &r) {
        c.title = text(r, 0);
        c.firstName = text(r, 1);
        c.middleName = text(r, 2);
        c.lastName = text(r, 3);
        c.suffix = text(r, 4);
        const auto company = companies.constFind(wholeOrZero(r.value(5)));
        // The company is used only when CompanyKey finds one with a non-empty name. Otherwise the
        // person's own Company text is used, with no business address or web page.
        const bool linked = company != companies.cend() && !company->name.isEmpty();
        c.companyName = linked ? company->name : text(r, 6);
        c.business = linked ? company->address : ContactAddress();
        c.businessWebPage = linked ? company->webPage : QString();
        c.department = text(r, 7);
        c.jobTitle = text(r, 8);
        c.home = {AddressLines::join({text(r, 9), text(r, 10), text(r, 11), text(r, 12)}), text(r, 13), text(r, 14),
                  text(r, 15), text(r, 16)};
        c.businessPhone = text(r, 17);
        c.mobilePhone = text(r, 18);
        c.businessFax = text(r, 19);
        c.email = text(r, 20);
        c.webPage = text(r, 21);
        c.birthday = day(r, 22);
        return each(c);
    }, RowValues::DatesAsText);
}

DataStatus persons(DataGateway &g, const QVector<qint64> &keys, QVector<VCardContact> *out)
{
    // Collects all contacts in memory; forEachPerson alone keeps only one at a time.
    out->clear();
    return forEachPerson(g, keys, [out](const VCardContact &c) {
        out->append(c);
        return true;
    });
}

DataStatus tasks(DataGateway &g, const QVector<qint64> &keys, QVector<CalendarTask> *out, QVector<int> *outKeys)
{
    out->clear();
    outKeys->clear();
    const QString select = selectOf(
        {"PKey", "TskName", "StartDate", "DeliveryDate", "Notes", "Status", "Priority", "PercentComplete", "TimeRecord"},
        "Task");
    return readChosen(g, select, QStringLiteral("PKey"), keys, [&](const StreamRow &r) {
        CalendarTask t;
        t.summary = text(r, 1);
        t.start = date(r, 2);
        t.due = date(r, 3);
        t.notes = text(r, 4);
        t.statusKey = wholeOrZero(r.value(5));
        t.priorityKey = wholeOrZero(r.value(6));
        // A null PercentComplete becomes -1, so "not set" stays distinct from 0.
        t.percentComplete = r.value(7).isNull() ? -1 : wholeOrZero(r.value(7));
        t.modified = date(r, 8);
        out->append(t);
        outKeys->append(wholeOrZero(r.value(0)));
        return true;
    });
}

DataStatus events(DataGateway &g, const QVector<qint64> &keys, QVector<CalendarEvent> *out, QVector<int> *outKeys)
{
    out->clear();
    outKeys->clear();
    QHash<int, QVector<CalendarAttendee>> attendees;
    // Participants are filtered by the same keys on c.CalendarKey, so only the chosen events'
    // attendees are read; participants without an email address are left out.
    DataStatus st = readChosen(
        g, QStringLiteral("select c.CalendarKey, p.Fullname, p.EmailAddress from CalParticipant c inner join Person p on p.PKey = c.PersonKey"),
        QStringLiteral("c.CalendarKey"), keys, [&](const StreamRow &r) {
            const QString email = text(r, 2);
            if (!email.isEmpty())
                attendees[wholeOrZero(r.value(0))].append({text(r, 1), email});
            return true;
        });
    if (!st)
        return st;
    const QString select =
        selectOf({"PKey", "ESubject", "ELocation", "StartDate", "FinishDate", "Notes", "Remind", "RemDate", "TimeRecord"},
                 "Calendar");
    return readChosen(g, select, QStringLiteral("PKey"), keys, [&](const StreamRow &r) {
        CalendarEvent e;
        const int key = wholeOrZero(r.value(0));
        e.summary = text(r, 1);
        e.location = text(r, 2);
        e.start = date(r, 3);
        e.end = date(r, 4);
        e.notes = text(r, 5);
        e.reminderSet = wholeOrZero(r.value(6)) != 0;
        // The reminder's period in minutes, whatever unit it was given in.
        const QDateTime remDate = date(r, 7);
        // Example: start at 10:00 and RemDate at 09:45 give 900 seconds, so 15 minutes. A RemDate
        // after the start gives a negative value, and a missing date on either side gives 0.
        e.reminderMinutes = e.start.isValid() && remDate.isValid() ? int(remDate.secsTo(e.start) / 60) : 0;
        // Events without participants get an empty list from QHash::value.
        e.attendees = attendees.value(key);
        e.modified = date(r, 8);
        out->append(e);
        outKeys->append(key);
        return true;
    });
}

DataStatus eventKeysOf(DataGateway &g, int userKey, int personKey, QVector<qint64> *out, const QDateTime &from,
                       const QDateTime &to)
{
    out->clear();
    // The keys are integers, so the SQL is built by concatenation; the parentheses keep the "or"
    // apart from the date condition added below.
    QString sql = QStringLiteral("select PKey from Calendar where (UserRecord=") + QString::number(userKey);
    if (personKey > 0)
        sql += QStringLiteral(" or PKey in (select CalendarKey from CalParticipant where PersonKey=")
            + QString::number(personKey) + QLatin1Char(')');
    sql += QLatin1Char(')');
    // Overlap test: the event starts no later than to and ends no earlier than from, using
    // StartDate when FinishDate is null. An event that begins before from and ends inside the span
    // is included.
    if (from.isValid() && to.isValid())
        sql += QStringLiteral(" and StartDate <= ") + g.dialect().dateLiteral(to)
            + QStringLiteral(" and coalesce(FinishDate, StartDate) >= ") + g.dialect().dateLiteral(from);
    // PKey breaks ties between equal start times, so the order stays the same from one read to the
    // next.
    sql += QStringLiteral(" order by StartDate, PKey");
    return g.readRows(sql, [out](const StreamRow &r) {
        out->append(wholeOrZero(r.value(0)));
        return true;
    });
}

} // namespace tess::RecordExport
