#pragma once

#include "Salutation.h"

#include "core/data/DataError.h"

#include <QString>
#include <QVector>

namespace tess {

class DataGateway;

// The groups a document can be mailed to, and the person query of each.
namespace MailRecipients {

enum class Group { Category, Type, Company, Assigned };

// The option captions, which also begin the history line's target text.
QString caption(Group group);

struct GroupChoice {
    Group group = Group::Category;
    int key = 0;           // GroupID of the category or type, company key
    QString shownText;     // what the combo or company box shows
    int documentKey = 0;   // Assigned
    bool byLastName = false;
    QString lastNameFrom;  // as typed
    QString lastNameTo;
};

struct GroupQuery {
    QString sql;
    QString target; // for the history line
};

// The person query of a group. The last-name range narrows every group but
// the assigned persons; the typed names are SQL literals (quotes doubled,
// and % _ \ standing for themselves in the "starts with" form).
GroupQuery groupQuery(const GroupChoice &choice);

struct Member {
    int personKey = 0;
    QString address;
    PersonName name;
};

// The members of a group that can be mailed: rows whose address has an "@"
// after its first character, each person once, in the order delivered.
DataStatus loadMembers(DataGateway &gateway, const QString &sql, QVector<Member> &members);

// The name parts of one person (all empty when the key is 0 or unknown).
DataStatus loadPersonName(DataGateway &gateway, int personKey, PersonName &name);

} // namespace MailRecipients

} // namespace tess
