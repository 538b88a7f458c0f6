/*
 * Applies order messages from listed senders to a document and its related rows. apply checks the
 * sender, loads that sender's options, parses the text into an OrderData, writes document fields,
 * finds or adds companies and persons through ContactMatcher and finds or adds the material; the
 * caller saves the document, then passes the Outcome to writeMovement. The first database failure
 * is kept in m_status until clearStatus.
 */
#include "OrderImporter.h"

#include "ContactMatcher.h"
#include "ImportSql.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"
#include "core/data/Recordset.h"
#include "core/lists/LikeCondition.h"


#include <cmath>

namespace tess {

namespace {

bool listHolds(const QString &list, const QString &id)
{
    // Example: "A1, b2" holds "B2" but not "B".
    const QStringList items = list.split(QLatin1Char(','));
    for (const QString &item : items) {
        if (item.trimmed().compare(id, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

ContactFacts factsOf(const OrderData &o, int group, const OrderPerson &contact, int companyKey)
{
    ContactFacts f;
    f.email = o.email;
    f.group = group;
    f.street1 = o.address1;
    f.street2 = o.address2;
    f.street3 = o.address3;
    f.city = o.city;
    f.state = o.state;
    f.country = o.country;
    f.zip = o.zip;
    f.phone1 = o.phone1;
    f.phone2 = o.phone2;
    // Empty when the person has no first or last name.
    f.contact = (contact.first + QLatin1Char(' ') + contact.last).trimmed();
    f.companyKey = companyKey;
    return f;
}

} // namespace

OrderImporter::OrderImporter(DataGateway &gateway, ContactMatcher &contacts, QString optionsFolder, QStringList senders,
                             AskProductName askProductName)
    : m_gateway(gateway), m_contacts(contacts), m_optionsFolder(std::move(optionsFolder)), m_senders(std::move(senders)),
      m_askProductName(std::move(askProductName))
{
}

void OrderImporter::fail(const DataStatus &st)
{
    // A failure already kept is never overwritten by a later one.
    if (m_status && !st)
        m_status = st;
}

int OrderImporter::materialById(const QString &id)
{
    const QString wanted = id.trimmed();
    if (wanted.isEmpty())
        return 0;
    Recordset rs;
    // The LIKE query only narrows the candidates; listHolds then demands a whole element, so "A1"
    // does not match a row listing "A10". Rows are tried by ascending PKey.
    const DataStatus st = m_gateway.openRecordset(
        rs, QStringLiteral("select PKey, MaterialID from Material where ")
                + LikeCondition::build(QStringLiteral("MaterialID"), wanted, LikeCondition::Match::Contains)
                + QStringLiteral(" order by PKey"));
    fail(st);
    if (!st)
        return 0;
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
        if (listHolds(nullToEmpty(rs.value(1)), wanted))
            return wholeOrZero(rs.value(0));
    }
    return 0;
}

int OrderImporter::findOrAddMaterial(const OrderData &order, const QString &documentName, int materialGroup)
{
    if (!order.productId.isEmpty()) {
        // A matching identifier ends the search; an unknown one falls through to the name, and the
        // user is asked only when the order has no name.
        if (const int key = materialById(order.productId))
            return key;
    } else if (order.productName.isEmpty()) {
        return 0;
    }
    QString name = order.productName;
    if (name.isEmpty() && m_askProductName)
        name = m_askProductName(documentName).trimmed();
    if (name.isEmpty())
        return 0;
    Recordset rs;
    DataStatus st = m_gateway.openRecordset(rs, QStringLiteral("select * from Material where MaterialName=") + ImportSql::quoted(name)
                                                    + QStringLiteral(" order by PKey"));
    fail(st);
    if (!st)
        return 0;
    // A new material takes the order's name, identifier, price and group; an existing one gains
    // the identifier in its list and takes the order's price.
    if (rs.recordCount() == 0) {
        rs.addNew();
        rs.setValue(QStringLiteral("MaterialName"), name);
        rs.setValue(QStringLiteral("MaterialID"), order.productId);
        rs.setValue(QStringLiteral("SalesPrice"), order.price);
        rs.setValue(QStringLiteral("Categories"), materialGroup);
        rs.setValue(QStringLiteral("UserRecord"), 0);
    } else {
        rs.moveFirst();
        if (!order.productId.isEmpty()) {
            const QString ids = nullToEmpty(rs.value(QStringLiteral("MaterialID")));
            rs.setValue(QStringLiteral("MaterialID"), ids.isEmpty() ? order.productId : ids + QLatin1Char(',') + order.productId);
        }
        rs.setValue(QStringLiteral("SalesPrice"), order.price);
    }
    if (rs.hasPendingChanges()) {
        st = InsertProtocol::saveWithKeys(m_gateway, rs); // the movement refers to it
        fail(st);
        if (!st)
            return 0;
    }
    // Saving with keys fills PKey for a new row.
    return wholeOrZero(rs.value(QStringLiteral("PKey")));
}

OrderImporter::Outcome OrderImporter::apply(Recordset &doc, const QString &senderAddress, const QString &subject,
                                            const QString &text)
{
    Outcome out;
    // Sender addresses are compared trimmed and in lower case.
    const QString sender = senderAddress.trimmed().toLower();
    if (!SenderList::contains(m_senders, sender))
        return out;
    out.fromSender = true;
    const SenderOptions options = SenderOptions::loadFrom(m_optionsFolder, sender);
    out.documentGroup = options.orderGroup;
    // documentGroup is already set, so a listed sender without a delimiter or with a non-matching
    // subject gets its group but no order fields. An empty filter matches every subject, as
    // QString::contains does.
    if (options.delimiter.trimmed().isEmpty() || !subject.contains(options.subjectFilter))
        return out;

    const QString delimiter = OrderParser::chooseDelimiter(text, options.delimiter, options.alternativeDelimiter);
    // Selects the other line format in parseLines for senders whose address contains this word.
    const bool emetrix = sender.contains(QLatin1String("emetrix"));
    const OrderData order = OrderParser::apply(OrderParser::parseLines(text, delimiter, emetrix), options.mapping);

    if (order.documentName)
        doc.setValue(QStringLiteral("DocumentName"), *order.documentName);
    if (order.subject)
        doc.setValue(QStringLiteral("Subject"), *order.subject);
    if (order.dateCreate)
        doc.setValue(QStringLiteral("DateCreate"), *order.dateCreate);

    // Companies come first so each person is linked to the company key just written, or the one
    // the document already held.
    if (!order.fromCompany.isEmpty())
        doc.setValue(QStringLiteral("CompanyFrom"),
                     m_contacts.findOrAddCompany(order.fromCompany, true, factsOf(order, options.companyGroup, order.from, 0)));
    if (!order.toCompany.isEmpty())
        doc.setValue(QStringLiteral("CompanyTo"),
                     m_contacts.findOrAddCompany(order.toCompany, true, factsOf(order, options.companyGroup, order.to, 0)));
    if (!order.to.last.isEmpty()) {
        const int company = wholeOrZero(doc.value(QStringLiteral("CompanyTo")));
        doc.setValue(QStringLiteral("PersonTo"),
                     m_contacts.findOrAddPerson({order.to.first, order.to.middle, order.to.last, {}}, true,
                                                factsOf(order, options.personGroup, order.to, company)));
    }
    if (!order.from.last.isEmpty()) {
        const int company = wholeOrZero(doc.value(QStringLiteral("CompanyFrom")));
        doc.setValue(QStringLiteral("PersonFrom"),
                     m_contacts.findOrAddPerson({order.from.first, order.from.middle, order.from.last, {}}, true,
                                                factsOf(order, options.personGroup, order.from, company)));
    }
    // The matcher's status is taken once, after all four lookups.
    fail(m_contacts.status());

    out.quantity = order.quantity;
    out.estQuantity = order.estQuantity;
    out.price = order.price;
    // The prompt gets the document name the order may just have set.
    out.materialKey = findOrAddMaterial(order, nullToEmpty(doc.value(QStringLiteral("DocumentName"))), options.materialGroup);
    return out;
}

DataStatus OrderImporter::writeMovement(const Outcome &o, int documentKey, const Recordset &doc, int userKey)
{
    // Without a material or a saved document nothing is written and a default status is returned.
    if (o.materialKey == 0 || documentKey == 0)
        return {};
    Recordset rs;
    DataStatus st = m_gateway.openRecordset(
        rs, QStringLiteral("select * from MaterialAction where DocumentKey=") + QString::number(documentKey)
                + QStringLiteral(" order by PKey"));
    if (!st)
        return st;
    // One movement per document: an existing row, the first by PKey, is updated.
    if (rs.recordCount() == 0) {
        rs.addNew();
        rs.setValue(QStringLiteral("TaskKey"), 0); // a document's movement belongs to no task
    } else {
        rs.moveFirst();
    }
    rs.setValue(QStringLiteral("DocumentKey"), documentKey);
    rs.setValue(QStringLiteral("MaterialKey"), o.materialKey);
    const auto key = [&](const char *field) { return wholeOrZero(doc.value(QString::fromLatin1(field))); };
    // Goods go out to an addressee and come in from a sender.
    int sign = 0;
    int company = 0;
    // The addressee side wins when both are set. Example: quantity 3 with a PersonTo gives
    // Quantity -3 and the CompanyTo key; with only a sender it is +3; with no party, quantity and
    // company stay unset.
    if (key("PersonTo") > 0 || key("CompanyTo") > 0) {
        sign = -1;
        company = key("CompanyTo");
    } else if (key("PersonFrom") > 0 || key("CompanyFrom") > 0) {
        sign = 1;
        company = key("CompanyFrom");
    }
    if (sign != 0) {
        rs.setValue(QStringLiteral("Quantity"), sign * o.quantity);
        rs.setValue(QStringLiteral("Company"), company);
    }
    rs.setValue(QStringLiteral("Price"), o.price);
    // The estimate gets the same sign and is written only when nonzero and a side is known.
    if (o.estQuantity != 0 && sign != 0)
        rs.setValue(QStringLiteral("EstQuantity"), sign * o.estQuantity);
    rs.setValue(QStringLiteral("EstPrice"), o.price);
    rs.setValue(QStringLiteral("DateAct"), doc.value(QStringLiteral("DateCreate")));
    rs.setValue(QStringLiteral("TimeRecord"), QDateTime::currentDateTime());
    rs.setValue(QStringLiteral("UserRecord"), userKey);
    return m_gateway.saveRecordset(rs);
}

} // namespace tess
