#pragma once

#include "OrderParser.h"
#include "SenderOptions.h"

#include "core/data/DataError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace tess {

class ContactMatcher;
class DataGateway;
class Recordset;

// Turns a message from a registered order sender into document fields, the
// customer's company and person, the product's material and, once the
// document is saved, its material movement.
class OrderImporter
{
public:
    // Asked for the product name when an order names an unknown product
    // identifier without a name; empty when the user gives none.
    using AskProductName = std::function<QString(const QString &documentName)>;

    struct Outcome {
        bool fromSender = false; // the sender is in the list
        int documentGroup = 0;   // the group of the document (0: the window's choice)
        int materialKey = 0;     // the product's material, 0 when none
        double quantity = 0;
        double estQuantity = 0;
        double price = 0;
    };

    // `optionsFolder` holds the sender list's option files.
    OrderImporter(DataGateway &gateway, ContactMatcher &contacts, QString optionsFolder, QStringList senders,
                  AskProductName askProductName);

    // The current row of `document` gets the order's name, subject, date and
    // parties. Nothing happens for a sender that is not in the list.
    Outcome apply(Recordset &document, const QString &senderAddress, const QString &subject, const QString &text);
    // After the document is saved: its movement (one row per document).
    DataStatus writeMovement(const Outcome &outcome, int documentKey, const Recordset &document, int userKey);

    // The first material whose MaterialID list ("a,b,c") holds `id` as a whole
    // element; 0 when none.
    int materialById(const QString &id);

    // The first failure since the last clearStatus() (ok when none).
    const DataStatus &status() const { return m_status; }
    void clearStatus() { m_status = {}; }

private:
    int findOrAddMaterial(const OrderData &order, const QString &documentName, int materialGroup);
    void fail(const DataStatus &st);

    DataGateway &m_gateway;
    ContactMatcher &m_contacts;
    QString m_optionsFolder;
    QStringList m_senders;
    AskProductName m_askProductName;
    DataStatus m_status;
};

} // namespace tess
