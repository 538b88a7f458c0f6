#include "RecordExport.h"

#include "data/DataGateway.h"
#include "data/FieldHelpers.h"
#include "data/Recordset.h"

#include <QHash>
#include <QStringList>

namespace tess::RecordExport {

namespace {

// "where PKey in (...)" for the chosen keys (numbers only), in chunks the
// engines accept; the rows come back in key order.
DataStatus openChosen(DataGateway &g, const QString &select, const QString &keyColumn, const QVector<qint64> &keys,
                      const std::function<void(Recordset &)> &row)
{
    const qsizetype chunk = 500;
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
        Recordset rs;
        const DataStatus st = g.openRecordset(rs, sql);
        if (!st)
            return st;
        for (rs.moveFirst(); !rs.isEof(); rs.moveNext())
            row(rs);
        if (keys.isEmpty())
            break;
    }
    return {};
}

QString text(Recordset &rs, const char *field) { return nullToEmpty(rs.value(QString::fromLatin1(field))); }

QDateTime date(Recordset &rs, const char *field)
{
    const QVariant v = rs.value(QString::fromLatin1(field));
    return v.isNull() ? QDateTime() : v.toDateTime();
}

} // namespace

DataStatus persons(DataGateway &g, const QVector<qint64> &keys, QVector<VCardContact> *out)
{
    out->clear();
    QHash<int, QString> companies;
    DataStatus st = openChosen(g, QStringLiteral("select PKey, CompanyName from Company"), QStringLiteral("PKey"), {},
                               [&](Recordset &rs) { companies.insert(wholeOrZero(rs.value(0)), nullToEmpty(rs.value(1))); });
    if (!st)
        return st;
    // Named columns read by position: the same values, without a name
    // lookup per field and row.
    static const char *const columns[] = {"Title", "FirstName", "MiddleName", "LastName", "CompanyKey", "Company",
                                          "Department", "JobTitle", "Street", "City", "State", "PostalCode",
                                          "Country", "Phone", "Phone2", "MobilePhone", "Fax", "EmailAddress",
                                          "Webpage", "Birthday"};
    QStringList names;
    for (const char *c : columns)
        names << QString::fromLatin1(c);
    return openChosen(g, QStringLiteral("select ") + names.join(QStringLiteral(", ")) + QStringLiteral(" from Person"),
                      QStringLiteral("PKey"), keys, [&](Recordset &rs) {
        const auto t = [&rs](int i) { return nullToEmpty(rs.value(i)); };
        VCardContact c;
        c.title = t(0);
        c.firstName = t(1);
        c.middleName = t(2);
        c.lastName = t(3);
        c.companyName = companies.value(wholeOrZero(rs.value(4)));
        if (c.companyName.isEmpty())
            c.companyName = t(5);
        c.department = t(6);
        c.jobTitle = t(7);
        c.home = {t(8), t(9), t(10), t(11), t(12)};
        c.businessPhone = t(13);
        c.homePhone = t(14);
        c.mobilePhone = t(15);
        c.businessFax = t(16);
        c.email = t(17);
        c.webPage = t(18);
        const QVariant birthday = rs.value(19);
        c.birthday = birthday.isNull() ? QDate() : birthday.toDateTime().date();
        out->append(c);
    });
}

DataStatus tasks(DataGateway &g, const QVector<qint64> &keys, QVector<CalendarTask> *out, QVector<int> *outKeys)
{
    out->clear();
    outKeys->clear();
    return openChosen(g, QStringLiteral("select * from Task"), QStringLiteral("PKey"), keys, [&](Recordset &rs) {
        CalendarTask t;
        t.summary = text(rs, "TskName");
        t.start = date(rs, "StartDate");
        t.due = date(rs, "DeliveryDate");
        t.notes = text(rs, "Notes");
        t.statusKey = wholeOrZero(rs.value(QStringLiteral("Status")));
        t.priorityKey = wholeOrZero(rs.value(QStringLiteral("Priority")));
        const QVariant percent = rs.value(QStringLiteral("PercentComplete"));
        t.percentComplete = percent.isNull() ? -1 : wholeOrZero(percent);
        out->append(t);
        outKeys->append(wholeOrZero(rs.value(QStringLiteral("PKey"))));
    });
}

DataStatus events(DataGateway &g, const QVector<qint64> &keys, QVector<CalendarEvent> *out, QVector<int> *outKeys)
{
    out->clear();
    outKeys->clear();
    QHash<int, QVector<CalendarAttendee>> attendees;
    DataStatus st = openChosen(
        g, QStringLiteral("select c.CalendarKey, p.Fullname, p.EmailAddress from CalParticipant c inner join Person p on p.PKey = c.PersonKey"),
        QStringLiteral("c.CalendarKey"), keys, [&](Recordset &rs) {
            const QString email = nullToEmpty(rs.value(2));
            if (!email.isEmpty())
                attendees[wholeOrZero(rs.value(0))].append({nullToEmpty(rs.value(1)), email});
        });
    if (!st)
        return st;
    return openChosen(g, QStringLiteral("select * from Calendar"), QStringLiteral("PKey"), keys, [&](Recordset &rs) {
        CalendarEvent e;
        const int key = wholeOrZero(rs.value(QStringLiteral("PKey")));
        e.summary = text(rs, "ESubject");
        e.location = text(rs, "ELocation");
        e.start = date(rs, "StartDate");
        e.end = date(rs, "FinishDate");
        e.notes = text(rs, "Notes");
        e.reminderSet = wholeOrZero(rs.value(QStringLiteral("Remind"))) != 0;
        // The reminder's period in minutes, whatever unit it was given in.
        const QDateTime remDate = date(rs, "RemDate");
        e.reminderMinutes = e.start.isValid() && remDate.isValid() ? int(remDate.secsTo(e.start) / 60) : 0;
        e.attendees = attendees.value(key);
        out->append(e);
        outKeys->append(key);
    });
}

} // namespace tess::RecordExport
