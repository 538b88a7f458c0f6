/*
 * Holds the filter rows each list kind offers and the SQL pieces FilterBuilder assembles from
 * them. Small builders fill a FilterRow with its kind, name, caption and the `sql` strings that
 * FilterBuilder::condition reads by position. makeDefinitions files each kind's rows under a
 * lower-case key, and filterDefinition builds that table once and looks kinds up in it.
 * numericOperators is the list FilterBuilder checks a stored operator against, and openRangeEnd
 * closes a name range left open.
 */
#include "FilterDefinition.h"

#include <QHash>

namespace tess {

namespace {

// The three pieces are, in order, the "=" prefix, the bare column for Like and the "<>" prefix.
// For example, column State with spacedEquals false gives " State ='", " State" and " State <>'".
FilterRow text(const QString &name, const QString &caption, const QString &column, bool spacedEquals)
{
    // Two spellings exist: " Department = '" and " Company ='".
    const QString eq = spacedEquals ? QStringLiteral(" = '") : QStringLiteral(" ='");
    const QString ne = spacedEquals ? QStringLiteral(" <> '") : QStringLiteral(" <>'");
    FilterRow r;
    r.kind = FilterRowKind::Text;
    r.name = name;
    r.caption = caption;
    r.sql = {QLatin1Char(' ') + column + eq, QLatin1Char(' ') + column, QLatin1Char(' ') + column + ne};
    return r;
}

// One piece, such as " LastName  Between '"; FilterBuilder appends the from text, "' AND '", the
// to text and the closing quote.
FilterRow range(const QString &name, const QString &caption, const QString &column)
{
    FilterRow r;
    r.kind = FilterRowKind::NameRange;
    r.name = name;
    r.caption = caption;
    r.sql = {QLatin1Char(' ') + column + QStringLiteral("  Between '")};
    return r;
}

// The column between spaces, such as " Cost "; FilterBuilder appends the operator and the number
// straight after it.
FilterRow numeric(const QString &name, const QString &caption, const QString &column)
{
    FilterRow r;
    r.kind = FilterRowKind::Numeric;
    r.name = name;
    r.caption = caption;
    r.sql = {QLatin1Char(' ') + column + QLatin1Char(' ')};
    return r;
}

// The from and to pieces are whole SQL prefixes with their operator, such as " StartDate >=" and "
// StartDate <", and a date literal is appended to each. key1 and key2 are the names under which
// FilterState keeps the two dates.
FilterRow dates(const QString &name, const QString &caption, const QString &from, const QString &to,
                const QString &key1, const QString &key2)
{
    FilterRow r;
    r.kind = FilterRowKind::DateRange;
    r.name = name;
    r.caption = caption;
    r.sql = {from, to};
    r.dateKeys = {key1, key2};
    return r;
}

// `sql` ends in " =" and takes the picked record's key; FilterBuilder skips the row while that key
// is 0 or below.
FilterRow picked(const QString &name, const QString &caption, const QString &sql, RecordKind pickKind)
{
    FilterRow r;
    r.kind = FilterRowKind::PickedRecord;
    r.name = name;
    r.caption = caption;
    r.sql = {sql};
    r.pickKind = pickKind;
    return r;
}

// Two bare columns; FilterBuilder tests the one picked key against either of them.
FilterRow pair(const QString &name, const QString &caption, const QString &a, const QString &b,
               RecordKind pickKind)
{
    FilterRow r;
    r.kind = FilterRowKind::PickedPair;
    r.name = name;
    r.caption = caption;
    r.sql = {a, b};
    r.pickKind = pickKind;
    return r;
}

// The picked entry's key is appended to " Status ="; the row also stores a query and a text column
// for its entries.
FilterRow status()
{
    FilterRow r;
    r.kind = FilterRowKind::ListEntry;
    r.name = QStringLiteral("Status");
    r.caption = QStringLiteral("Status:");
    r.sql = {QStringLiteral(" Status =")};
    r.listQuery = QStringLiteral("select * from Statusn");
    r.listText = QStringLiteral("StatusDesc");
    return r;
}

FilterRow priority()
{
    FilterRow r;
    r.kind = FilterRowKind::ListEntry;
    r.name = QStringLiteral("Priority");
    r.caption = QStringLiteral("Priority:");
    r.sql = {QStringLiteral(" Priority =")};
    r.listQuery = QStringLiteral("select * from Priority");
    r.listText = QStringLiteral("PriorityDesc");
    return r;
}

// Rows shared by the project and task filters, in the order their conditions are joined. A task
// filters by project and PercentComplete, a project by client and Percent, and both End Date rows
// compare DeliveryDate.
QVector<FilterRow> projectOrTaskRows(bool task)
{
    QVector<FilterRow> rows;
    rows << text(QStringLiteral("Department"), QStringLiteral("Department:"), QStringLiteral("Department"), true)
         << dates(QStringLiteral("StartDate"), QStringLiteral("Start Date: from"), QStringLiteral(" StartDate >="),
                  QStringLiteral(" StartDate <"), QStringLiteral("StartDate1"), QStringLiteral("StartDate2"))
         << dates(QStringLiteral("EndDate"), QStringLiteral("End Date from:"), QStringLiteral(" DeliveryDate >= "),
                  QStringLiteral(" DeliveryDate < "), QStringLiteral("EndDate1"), QStringLiteral("EndDate2"));
    if (task)
        rows << picked(QStringLiteral("Project"), QStringLiteral("Project:"), QStringLiteral(" Project ="),
                       RecordKind::Project);
    else
        rows << picked(QStringLiteral("Client"), QStringLiteral("Client:"), QStringLiteral(" Client ="),
                       RecordKind::Company);
    rows << picked(QStringLiteral("Manager"), QStringLiteral("Manager:"), QStringLiteral(" Manager ="),
                   RecordKind::Person)
         << status() << priority()
         << numeric(QStringLiteral("Percent"), QStringLiteral("Percent:"),
                    task ? QStringLiteral("PercentComplete") : QStringLiteral("Percent"));
    return rows;
}

// Keys are lower case because filterDefinition lowers the kind before looking it up; each row
// list's order is the order of its conditions in the fragment.
QHash<QString, FilterDefinition> makeDefinitions()
{
    QHash<QString, FilterDefinition> d;
    const QString company = QStringLiteral("Company");
    const QString name = QStringLiteral("Name");

    // Department uses the spaced "=" form and the other text rows the unspaced one.
    d.insert(QStringLiteral("person"),
             {QStringLiteral("Person"), QStringLiteral("FilterPerson"), QStringLiteral("Person Filter"),
              {text(QStringLiteral("Department"), QStringLiteral("Department:"), QStringLiteral("Department"), true),
               range(QStringLiteral("LastName"), QStringLiteral("Last Name: from"), QStringLiteral("LastName")),
               text(company, QStringLiteral("Company:"), QStringLiteral("Company"), false),
               text(QStringLiteral("State"), QStringLiteral("State:"), QStringLiteral("State"), false),
               text(QStringLiteral("City"), QStringLiteral("City:"), QStringLiteral("City"), false)}});
    d.insert(QStringLiteral("company"),
             {company, QStringLiteral("FilterCompany"), QStringLiteral("Company Filter"),
              {range(name, QStringLiteral("Company Name: from"), QStringLiteral("FullName")),
               text(QStringLiteral("Country"), QStringLiteral("Country:"), QStringLiteral("BillingCountry"), false),
               text(QStringLiteral("State"), QStringLiteral("State:"), QStringLiteral("BillingState"), false),
               text(QStringLiteral("City"), QStringLiteral("City:"), QStringLiteral("BillingCity"), false)}});
    d.insert(QStringLiteral("material"),
             {QStringLiteral("Material"), QStringLiteral("FilterMaterial"), QStringLiteral("Material Filter"),
              {range(name, QStringLiteral("Material Name: from"), QStringLiteral("MaterialName")),
               text(QStringLiteral("Vendor"), QStringLiteral("Vendor:"), QStringLiteral("CompanyName"), false),
               numeric(QStringLiteral("Cost"), QStringLiteral("Cost:"), QStringLiteral("Cost")),
               numeric(QStringLiteral("Onhand"), QStringLiteral("On hand:"), QStringLiteral("Onhand"))}});
    d.insert(QStringLiteral("account"),
             {QStringLiteral("Account"), QStringLiteral("FilterAccount"), QStringLiteral("Money Account Filter"),
              {range(name, QStringLiteral("Account Name: from"), QStringLiteral("AccountName")),
               text(company, QStringLiteral("Company:"), QStringLiteral("CompanyName"), false),
               text(QStringLiteral("Currency"), QStringLiteral("Currency:"), QStringLiteral("CurrencyName"), false),
               numeric(QStringLiteral("Amount"), QStringLiteral("Amount:"), QStringLiteral("Onhand"))}});
    d.insert(QStringLiteral("project"), {QStringLiteral("Project"), QStringLiteral("FilterProject"),
                                         QStringLiteral("Project  Filter"), projectOrTaskRows(false)});
    d.insert(QStringLiteral("task"), {QStringLiteral("Task"), QStringLiteral("FilterTask"),
                                      QStringLiteral("Task  Filter"), projectOrTaskRows(true)});
    // The Task row matches the TskName column; the Person and Company rows match a record that is
    // either the sender or the receiver.
    d.insert(QStringLiteral("document"),
             {QStringLiteral("Document"), QStringLiteral("FilterDocument"), QStringLiteral("Document  Filter"),
              {text(QStringLiteral("Task"), QStringLiteral("Task:"), QStringLiteral("TskName"), true),
               dates(QStringLiteral("Datecreate"), QStringLiteral("Date creation: from"),
                     QStringLiteral(" Datecreate >="), QStringLiteral(" Datecreate <"), QStringLiteral("Datecreate1"),
                     QStringLiteral("Datecreate2")),
               dates(QStringLiteral("DateReply"), QStringLiteral("Date reply from:"), QStringLiteral(" DateRepl >= "),
                     QStringLiteral(" DateRepl < "), QStringLiteral("DateReply1"), QStringLiteral("DateReply2")),
               picked(QStringLiteral("Project"), QStringLiteral("Project:"), QStringLiteral(" ProjectKey ="),
                      RecordKind::Project),
               pair(QStringLiteral("Person"), QStringLiteral("Person:"), QStringLiteral("PersonFrom"),
                    QStringLiteral("PersonTo"), RecordKind::Person),
               pair(company, QStringLiteral("Company:"), QStringLiteral("CompanyFrom"), QStringLiteral("CompanyTo"),
                    RecordKind::Company),
               status(), priority()}});
    return d;
}

} // namespace

// Linear, case-sensitive search by exact name that returns the first match or nullptr. The pointer
// points into `rows`, so it lasts as long as the definition.
const FilterRow *FilterDefinition::row(const QString &name) const
{
    for (const FilterRow &r : rows)
        if (r.name == name)
            return &r;
    return nullptr;
}

const FilterDefinition *filterDefinition(const QString &kind)
{
    // Built on the first call, once even under concurrent first calls, and kept for the life of
    // the program, so the returned pointers stay valid.
    static const QHash<QString, FilterDefinition> definitions = makeDefinitions();
    // "Person" and "person" both find the person filter.
    const auto it = definitions.constFind(kind.toLower());
    return it == definitions.constEnd() ? nullptr : &it.value();
}

const QStringList &textOperators()
{
    // FilterBuilder accepts "Like" in any case and "=" or "<>" only as written.
    static const QStringList ops = {QStringLiteral("Like"), QStringLiteral("="), QStringLiteral("<>")};
    return ops;
}

const QStringList &numericOperators()
{
    // FilterBuilder places the operator between column and number as stored, and drops a numeric
    // row whose operator is not in this list.
    static const QStringList ops = {QStringLiteral(">"), QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<")};
    return ops;
}

// The upper end FilterBuilder gives a name range whose "to" was left empty.
QString openRangeEnd() { return QString(14, QLatin1Char('Z')); }

} // namespace tess
