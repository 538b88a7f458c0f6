/*
 * Builds, for one person's key, the SQL texts the person editor's grids read and the child stores
 * that write changed grid rows back. Each store pairs a select over its table with a mapping from
 * grid columns to table columns, the values a new row gets, and a rule for which grid rows count.
 * The assignments and marketing grids read from list views whose hidden last column carries each
 * row's own key, so the mapping finds its record.
 */
#include "PersonPageStores.h"

#include "MoneyRowsStore.h"

namespace tess::PersonPageStores {

ChildPageStore payments(int personKey, int userKey)
{
    // The fixed pairs give Person this key and Company 0.
    return moneyRowsStore(QStringLiteral("select * from monaccountaction where Person=%1").arg(personKey),
                          MoneyColumns::person(),
                          {{QStringLiteral("Person"), personKey}, {QStringLiteral("Company"), 0}}, userKey);
}

QString assignmentsQuery(int personKey)
{
    // The assignment's own key rides along in a hidden column, so each row
    // is written back to its own record.
    return QStringLiteral("SELECT Document.PKey, Document.DocumentName, DocumentAssignList.DateAssign, "
                          "DocumentAssignList.DateEnd, DocumentAssignList.Resolution, DocumentAssignList.Notes, "
                          "DocumentAssignList.StatusDesc,DocumentAssignList.Status, DocumentAssignList.PKey AS AssignKey"
                          " FROM DocumentAssignList LEFT JOIN Document ON DocumentAssignList.DocumentKey = "
                          "Document.PKey where PersonKey=%1")
        .arg(personKey);
}

ChildPageStore assignments(int personKey)
{
    // Grid columns 1 and 6 (document name, status text) have no target column and are never
    // written; the hidden column 8 is matched against PKey.
    ChildRowSync sync({{0, QStringLiteral("DocumentKey"), PageCells::key},
                       {2, QStringLiteral("DateAssign"), PageCells::dateOrToday},
                       {3, QStringLiteral("DateEnd"), PageCells::dateOrToday},
                       {4, QStringLiteral("Resolution")},
                       {5, QStringLiteral("Notes")},
                       {7, QStringLiteral("Status"), PageCells::key}},
                      QStringLiteral("PKey"), assignmentKeyColumn);
    // PersonKey is set only on rows the grid adds, tying them to this person.
    sync.setNewRowValues({{QStringLiteral("PersonKey"), personKey}});
    ChildPageStore::Rules rules;
    // A row counts only when its document name in column 1 is non-blank.
    rules.counts = [](const QStringList &cells) { return !cells.value(1).trimmed().isEmpty(); };
    return ChildPageStore(QStringLiteral("select * from DocumentAssign where PersonKey=%1").arg(personKey),
                          std::move(sync), std::move(rules));
}

QString marketingQuery(int personKey)
{
    return QStringLiteral("SELECT DocumentKey, DocumentName, DateSent, SendType, Notes, PKey FROM MarketingList "
                          "where PersonKey=%1")
        .arg(personKey);
}

ChildPageStore marketing(int personKey, int userKey)
{
    ChildRowSync sync({{0, QStringLiteral("DocumentKey"), PageCells::key},
                       {2, QStringLiteral("DateSent"), PageCells::dateOrToday},
                       {3, QStringLiteral("SendType")},
                       {4, QStringLiteral("Notes")}},
                      QStringLiteral("PKey"), marketingKeyColumn);
    sync.setNewRowValues({{QStringLiteral("PersonKey"), personKey}});
    ChildPageStore::Rules rules;
    // Here a row counts by its document key in column 0 instead.
    rules.counts = [](const QStringList &cells) { return PageCells::hasKey(cells.value(0)); };
    return ChildPageStore(QStringLiteral("select * from marketing where PersonKey=%1").arg(personKey),
                          std::move(sync), std::move(rules), rowStamps(userKey));
}

QString paymentsQuery(int personKey)
{
    return QStringLiteral("select * from MoneyPerson where  Person=%1 order by DateAct asc").arg(personKey);
}

QString jobsQuery(int personKey)
{
    return QStringLiteral("select TaskKey,TaskName,Estimate,Actual,AvEstRate,AvActRate,PersonKey from JobSumTask "
                          "where PersonKey=%1")
        .arg(personKey);
}

QString documentsQuery(int personKey)
{
    // %1 appears twice and arg() fills both, so key 42 gives "PersonTo=42 or PersonFrom=42".
    return QStringLiteral("select PKey,DocumentName,DateCreate,DateRepl,PersonFromN,PersonToN,StatusDesc "
                          "from DocumentList where PersonTo=%1 or PersonFrom=%1 order by DateCreate")
        .arg(personKey);
}

} // namespace tess::PersonPageStores
