#pragma once

#include "CalendarItems.h"
#include "ImportProgress.h"
#include "ImportSummary.h"
#include "VCardContact.h"

#include <QVector>

namespace tess {

class DataGateway;

// Contacts become persons (a person with the same three names is not
// added again, but is linked to the contact's company) and their
// companies become companies. Each contact is saved on its own, so a stop
// or a failure keeps what was imported before it.
//
// A street's lines fill the address lines (Street, Street2, Street3 and
// Phone2, the address block's fourth line; further lines join the fourth).
// The business phone is Phone, a home phone only where there is none.
class ContactImporter
{
public:
    struct Choice {
        int personGroup = 0;
        int personType = 0;
        int companyGroup = 0;
        int companyType = 0;
        int userKey = 0; // who enters the new persons
    };
    ContactImporter(DataGateway &gateway, Choice choice) : m_gateway(gateway), m_choice(choice) {}
    ImportSummary run(const QVector<VCardContact> &contacts, const ImportProgress &progress = {});

private:
    DataGateway &m_gateway;
    Choice m_choice;
};

// To-dos become tasks of the chosen project, group and type; a to-do whose
// name a task already has is left out.
class TaskImporter
{
public:
    struct Choice {
        int projectKey = 0;
        int group = 0;
        int type = 0;
        int userKey = 0;
    };
    TaskImporter(DataGateway &gateway, Choice choice) : m_gateway(gateway), m_choice(choice) {}
    ImportSummary run(const QVector<CalendarTask> &tasks, const ImportProgress &progress = {});

private:
    DataGateway &m_gateway;
    Choice m_choice;
};

// Events become calendar events with their reminder; an event with the
// subject of an existing one on the same day is left out. Attendees whose
// address belongs to a person become participants.
class EventImporter
{
public:
    EventImporter(DataGateway &gateway, int userKey) : m_gateway(gateway), m_userKey(userKey) {}
    ImportSummary run(const QVector<CalendarEvent> &events, const ImportProgress &progress = {});

private:
    DataGateway &m_gateway;
    int m_userKey = 0;
};

} // namespace tess
