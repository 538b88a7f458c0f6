/*
 * Turns a group choice into a person query plus a readable target text, then loads the mailable
 * members that query returns. groupQuery picks the SQL by group and, for every group but the
 * assigned persons, narrows it by an optional last-name prefix or range; loadMembers runs the SQL
 * and filters rows by address and person key; loadPersonName reads one person's name parts.
 */
#include "MailRecipients.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/lists/LikeCondition.h"

#include <QSet>

namespace tess::MailRecipients {

namespace {

bool hasLikeWildcards(const QString &text)
{
    // True when the text holds a LIKE wildcard or the escape character LikeCondition uses, which a
    // plain Like pattern would misread.
    return text.contains(u'%') || text.contains(u'_') || text.contains(LikeCondition::escapeCharacter());
}

// For example from "Mi" with no to gives " And LastName Like 'Mi%'", and from "A" to "D" gives "
// And LastName Between 'A' AND 'D'".
QString lastNameCondition(const QString &from, const QString &to)
{
    if (!to.isEmpty())
        return QStringLiteral(" And LastName Between '") + sqlText(from) + QStringLiteral("' AND '") + sqlText(to)
               + u'\'';
    // The plain form where it means the same; the escaped form where the
    // name holds a wildcard, so that it stands for itself.
    if (!hasLikeWildcards(from))
        return QStringLiteral(" And LastName Like '") + sqlText(from) + QStringLiteral("%'");
    return QStringLiteral(" And ") + LikeCondition::build(QStringLiteral("LastName"), from, LikeCondition::Match::StartsWith);
}

QString text(const Recordset &rs, const char *field) { return nullToEmpty(rs.value(QLatin1String(field))); }

} // namespace

QString caption(Group group)
{
    switch (group) {
    case Group::Category:
        return QStringLiteral("To persons from Category");
    case Group::Type:
        return QStringLiteral("To persons with Type");
    case Group::Company:
        return QStringLiteral("To persons from company");
    case Group::Assigned:
        return QStringLiteral("To assigned persons ");
    }
    return {};
}

GroupQuery groupQuery(const GroupChoice &choice)
{
    GroupQuery q;
    // Assigned uses documentKey and ignores key and the last-name fields; LEFT JOIN rows without a
    // person have no address and are dropped by loadMembers.
    if (choice.group == Group::Assigned) {
        q.sql = QStringLiteral("SELECT DocumentAssign.DocumentKey, Person.Title, Person.FirstName, Person.MiddleName, "
                               "Person.LastName, Person.EmailAddress,Person.PKey"
                               " FROM DocumentAssign LEFT JOIN Person ON DocumentAssign.PersonKey = Person.PKey "
                               "where DocumentKey=")
                + QString::number(choice.documentKey);
        q.target = caption(choice.group);
        return q;
    }
    QString condition;
    switch (choice.group) {
    case Group::Category:
        condition = QStringLiteral(" where Categories=");
        break;
    case Group::Type:
        condition = QStringLiteral(" where CType=");
        break;
    default:
        condition = QStringLiteral(" where CompanyKey=");
        break;
    }
    // The key is appended as a number, so the condition needs no quoting.
    condition += QString::number(choice.key);
    q.target = caption(choice.group) + QStringLiteral(": ") + choice.shownText;
    const QString from = choice.lastNameFrom.trimmed();
    if (choice.byLastName && !from.isEmpty()) {
        const QString to = choice.lastNameTo.trimmed();
        condition += lastNameCondition(from, to);
        // The document's history is read by people: the range in words,
        // never the query.
        q.target += to.isEmpty() ? QStringLiteral(", last names starting with \"%1\"").arg(from)
                                 : QStringLiteral(", last names from \"%1\" to \"%2\"").arg(from, to);
    }
    q.sql = QStringLiteral("select Pkey, Title,FirstName,MiddleName,LastName,EmailAddress from Person ") + condition;
    return q;
}

DataStatus loadMembers(DataGateway &gateway, const QString &sql, QVector<Member> &members)
{
    members.clear();
    Recordset rs;
    const DataStatus st = gateway.openRecordset(rs, sql);
    if (!st)
        return st;
    QSet<int> seen;
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
        Member m;
        m.address = text(rs, "EmailAddress").trimmed();
        // indexOf below 1 rejects both a missing "@" (-1) and a leading one (0): "a@b" passes,
        // "@b" does not.
        if (m.address.indexOf(u'@') < 1)
            continue;
        m.personKey = wholeOrZero(rs.value(QStringLiteral("PKey")));
        // Only positive keys are deduplicated, so every row with key 0 that has a usable address
        // is kept.
        if (m.personKey > 0 && seen.contains(m.personKey))
            continue;
        seen.insert(m.personKey);
        m.name = {text(rs, "Title"), text(rs, "FirstName"), text(rs, "MiddleName"), text(rs, "LastName")};
        members.append(m);
    }
    return st;
}

DataStatus loadPersonName(DataGateway &gateway, int personKey, PersonName &name)
{
    name = {};
    // A key of 0 or less returns a default status without querying, with name left empty.
    if (personKey <= 0)
        return {};
    Recordset rs;
    const DataStatus st = gateway.openRecordset(
        rs, QStringLiteral("select Title,FirstName,MiddleName,LastName from Person where PKey=") + QString::number(personKey));
    // A failed open or no matching row leaves name empty.
    if (!st || rs.recordCount() == 0)
        return st;
    rs.moveFirst();
    name = {text(rs, "Title"), text(rs, "FirstName"), text(rs, "MiddleName"), text(rs, "LastName")};
    return st;
}

} // namespace tess::MailRecipients
