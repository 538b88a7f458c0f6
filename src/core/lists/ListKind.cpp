/*
 * Builds, once, a table of per-kind settings for the list windows and answers lookups into it.
 * buildKinds fills one ListKindInfo per kind that has a list window. allKinds keeps the result in
 * a function-local static, so every pointer listKindInfo hands out stays valid for the rest of the
 * run. Lookups by kind scan that table, and lookups by name first turn the name into a RecordKind.
 * listKinds keeps its own toolbar order, which differs from the order the table is built in.
 */
#include "ListKind.h"

#include <QHash>

namespace tess {

namespace {

// Colour names as the main window's ColorByName gives them.
constexpr int kRed = 14149631;
constexpr int kBlue = 16695740;
constexpr int kViolet = 16692452;

// Place 0 is always the key column ("Number" over PKey). The entries fill places 1, 2, 3... in the
// order given, and every place after the last entry stays a default ColumnEntry, whose isEmpty()
// is true. The array has 26 places, so at most 25 entries fit: Person passes exactly 25 and fills
// places 1 to 25, while Material passes 11 and leaves places 12 to 25 empty.
ColumnTable makeTable(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    ColumnTable t;
    t[0] = {QStringLiteral("Number"), QStringLiteral("PKey")};
    int i = 1;
    for (const auto &e : entries) {
        t[i] = {QString::fromLatin1(e.first), QString::fromLatin1(e.second)};
        ++i;
    }
    return t;
}

// Kinds are built in the order Person, Company, Project, Task, Material, Account, Document, User;
// the lookups below do not depend on that order.
QVector<ListKindInfo> buildKinds()
{
    QVector<ListKindInfo> kinds;
    // One scratch value is reused for every kind. Each block starts with k = {} so that fields a
    // kind leaves unset (toggle, childTables, hasFilter, the rights) go back to their defaults
    // instead of keeping the previous kind's values.
    ListKindInfo k;

    k = {};
    k.kind = RecordKind::Person; k.name = "Person"; k.caption = "Persons"; k.pluralName = "Persons"; k.entityStem = "Person"; k.table = "Person";
    k.iconKey = "person"; k.windowColor = kRed; k.view = "PersonList";
    // As ColumnTable places, {2, 3, 4, 16} are First Name, Middle Name, Last Name and Phone in the
    // table below.
    k.defaultColumnSet = {2, 3, 4, 16}; k.toggle = ListToggle::TimeSheet;
    k.newRight = "PersonNew"; k.editRight = "PersonEdit"; k.helpContext = 1010; k.toolbarButton = "Persons";
    k.columns = makeTable({{"Title", "Title"}, {"First Name", "FirstName"}, {"Middle Name", "MiddleName"},
        {"Last Name", "LastName"}, {"Suffix", "Suffix"}, {"Company", "CompanyName"}, {"Department", "Department"},
        {"Job Title", "JobTitle"}, {"Street", "Street"}, {"Street 2", "Street2"}, {"Street 3", "Street3"},
        {"City", "City"}, {"State", "State"}, {"Zip", "PostalCode"}, {"Country", "Country"}, {"Phone", "Phone"},
        {"Phone 2", "Phone2"}, {"Mobile Phone", "MobilePhone"}, {"Fax", "Fax"}, {"Birthday", "Birthday"},
        {"Email", "EmailAddress"}, {"Web Page", "WebPage"}, {"Category", "Category"}, {"Type", "PersonType"},
        {"Hourly rate", "HourlyRate"}});
    kinds << k;

    k = {};
    k.kind = RecordKind::Company; k.name = "Company"; k.caption = "Companies"; k.pluralName = "Companies"; k.entityStem = "Company"; k.table = "Company";
    k.iconKey = "company"; k.windowColor = 12969959; k.view = "CompanyList";
    // Company keeps the default ListToggle::None. As places, {2, 7, 8, 11} are Full Company Name,
    // City, State and Phone.
    k.defaultColumnSet = {2, 7, 8, 11};
    k.newRight = "CompanyNew"; k.editRight = "CompanyEdit"; k.helpContext = 1005; k.toolbarButton = "Companies";
    // MonAccountAction is listed for both Company and Account, so a change in it concerns both
    // lists.
    k.childTables = {"MonAccountAction"};
    k.columns = makeTable({{"Company Name", "CompanyName"}, {"Full Company Name", "FullName"},
        {"Street 1", "BillingAddress1"}, {"Street 2", "BillingAddress2"}, {"Street 3", "BillingAddress3"},
        {"Street 4", "BillingAddress4"}, {"City", "BillingCity"}, {"State", "BillingState"},
        {"Country", "BillingCountry"}, {"Zip", "BillingPostalCode"}, {"Phone", "Phone1"}, {"Alt Phone", "Phone2"},
        {"Fax", "Fax"}, {"Email", "Email"}, {"WebPage", "WebPage"}, {"Account Number", "AccountNumber"},
        {"Bank", "Bank"}, {"Credit Limit", "CreditLimit"}, {"Curr.Balance", "CurrBalance"}, {"Contact", "Contact"},
        {"Alt.Contact", "AltContact"}, {"Type", "CompanyType"}, {"Resale Number", "ResaleNumber"},
        {"Category", "Category"}});
    kinds << k;

    k = {};
    k.kind = RecordKind::Project; k.name = "Project"; k.caption = "Projects"; k.pluralName = "Projects"; k.entityStem = "Project"; k.table = "Project";
    k.iconKey = "enum"; k.windowColor = 14403790; k.view = "ProjectList";
    // Project and Task get the two Gantt toggles, while Person, Material and Account get
    // TimeSheet.
    k.defaultColumnSet = {1, 3, 4, 6}; k.toggle = ListToggle::GanttProjects;
    k.newRight = "ProjectNew"; k.editRight = "ProjectEdit"; k.helpContext = 1007; k.toolbarButton = "Projects";
    k.columns = makeTable({{"Project Name", "ProjectName"}, {"Full Project Name", "PrFullName"},
        {"Department", "Department"}, {"Start Date", "StartDate"}, {"End Date", "DeliveryDate"},
        {"Project Budget", "EstimateCost"}, {"Client", "CompanyName"}, {"Manager", "ManagerName"},
        {"Priority", "PriorityDesc"}, {"Status", "StatusDesc"}, {"Percent", "Percent"}, {"Type", "PrType"},
        {"Category", "PrCategory"}});
    kinds << k;

    k = {};
    k.kind = RecordKind::Task; k.name = "Task"; k.caption = "Task"; k.pluralName = "Tasks"; k.entityStem = "Task"; k.table = "Task";
    k.iconKey = "const"; k.windowColor = 14937560; k.view = "TaskList";
    k.defaultColumnSet = {1, 3, 4, 6}; k.toggle = ListToggle::GanttTasks;
    k.newRight = "TaskNew"; k.editRight = "TaskEdit"; k.helpContext = 1012; k.toolbarButton = "Tasks";
    k.columns = makeTable({{"Task Description", "TskName"}, {"Start Date", "StartDate"},
        {"End Date", "DeliveryDate"}, {"Duration", "Duration"}, {"Department", "Department"},
        {"Est.Cost", "EstimateCost"}, {"Actual cost", "ActualCost"}, {"Project", "ProjectName"},
        {"Status", "StatusDesc"}, {"Priority", "PriorityDesc"}, {"Manager", "LastName"},
        {"Task Category", "TaskCategory"}, {"Percent", "PercentComplete"}, {"Task Type", "TaskType"}});
    kinds << k;

    k = {};
    k.kind = RecordKind::Material; k.name = "Material"; k.caption = "Materials"; k.pluralName = "Materials"; k.entityStem = "Material"; k.table = "Material";
    k.iconKey = "product"; k.windowColor = 13759742; k.view = "MaterialList";
    k.defaultColumnSet = {1, 2, 3, 4}; k.toggle = ListToggle::TimeSheet;
    k.newRight = "MaterialNew"; k.editRight = "MaterialEdit"; k.helpContext = 1015; k.toolbarButton = "Materials";
    k.childTables = {"MaterialAction"};
    k.columns = makeTable({{"Material Name", "MaterialName"}, {"Unit", "MUnit"}, {"Cost", "Cost"},
        {"On Hand", "SumQuantity"}, {"Sales Price", "SalesPrice"}, {"Category", "Category"},
        {"Bar Code", "BarCode"}, {"Material Label", "MaterialLabel"}, {"Type", "MaterialType"},
        {"Vendor", "CompanyName"}, {"Material ID", "MaterialID"}});
    kinds << k;

    k = {};
    // Here the stored spelling "Account" differs from entityStem and table, which both use
    // MonAccount.
    k.kind = RecordKind::Account; k.name = "Account"; k.caption = "Account"; k.pluralName = "Money accounts"; k.entityStem = "MonAccount"; k.table = "MonAccount";
    // Material and Account share the same windowColor value.
    k.iconKey = "dollar"; k.windowColor = 13759742; k.view = "MonAccountList";
    k.defaultColumnSet = {1, 2, 3, 4}; k.toggle = ListToggle::TimeSheet;
    k.newRight = "AccountNew"; k.editRight = "AccountEdit"; k.helpContext = 1018; k.toolbarButton = "Money";
    k.childTables = {"MonAccountAction"};
    // Two places carry the field CompanyName: 10 ("Company") and 14 ("Company Name").
    // columnIndexOfField("CompanyName") returns 10, the first.
    k.columns = makeTable({{"Account Name", "AccountName"}, {"Currency", "CurrencyName"}, {"Bank Name", "BankName"},
        {"Bank Address", "BankAddress"}, {"City", "BankCity"}, {"Category", "Category"},
        {"Country", "BankCountry"}, {"PostalCode", "BankPostalCode"}, {"Type", "AccountType"},
        {"Company", "CompanyName"}, {"Swift", "Swift"}, {"Balance", "OnHand"}, {"Person Name", "PersonName"},
        {"Company Name", "CompanyName"}});
    kinds << k;

    k = {};
    k.kind = RecordKind::Document; k.name = "Document"; k.caption = "Document"; k.pluralName = "Documents"; k.entityStem = "Document"; k.table = "Document";
    k.iconKey = "project"; k.windowColor = kBlue; k.view = "DocumentList";
    k.defaultColumnSet = {1, 2, 3, 4};
    k.newRight = "DocumentNew"; k.editRight = "DocumentEdit"; k.helpContext = 2900; k.toolbarButton = "Documents";
    k.columns = makeTable({{"Document Name", "DocumentName"}, {"Subject", "Subject"},
        {"Date creation", "DateCreate"}, {"Date record", "DateRec"}, {"Date reply", "DateRepl"},
        {"Category", "Category"}, {"From person", "PersonFromN"}, {"From company", "CompanyFromN"},
        {"Type", "DocumentType"}, {"Status", "StatusDesc"}, {"Priority", "PriorityDesc"},
        {"Project", "ProjectName"}, {"Task", "TskName"}, {"To person", "PersonToN"},
        {"To company", "CompanytoN"}, {"Reply Status", "ReplDesc"}});
    kinds << k;

    k = {};
    k.kind = RecordKind::User; k.name = "User"; k.caption = "Users"; k.pluralName = "Users"; k.entityStem = "Users"; k.table = "Users";
    k.iconKey = "user"; k.windowColor = kViolet; k.view = "UserList";
    // Only User turns hasFilter off. It also sets no newRight or editRight, so both stay empty
    // strings.
    k.defaultColumnSet = {1, 2}; k.hasFilter = false;
    // Users are an administrator's business: moving them needs no kind right
    // beyond being an administrator.
    k.helpContext = 1100; k.toolbarButton = "Users";
    k.columns = makeTable({{"User Name", "UserName"}, {"Person Name", "PersonName"}, {"Category", "Category"},
        {"Type", "UserType"}});
    kinds << k;

    // entityLabel is filled after all kinds are built and always equals name, e.g. "Account" for
    // the money accounts.
    for (ListKindInfo &info : kinds)
        info.entityLabel = info.name;
    return kinds;
}

const QVector<ListKindInfo> &allKinds()
{
    // Built on the first call only, with initialisation C++ makes thread-safe, and never rebuilt;
    // the returned reference and any pointer into it live until the program ends.
    static const QVector<ListKindInfo> kinds = buildKinds();
    return kinds;
}

} // namespace

// Linear scan over all 26 places, including place 0, so "pkey" gives 0. Places with an empty field
// are skipped, so an empty fieldName never matches an unused place and yields -1.
int ListKindInfo::columnIndexOfField(const QString &fieldName) const
{
    for (int i = 0; i < int(columns.size()); ++i) {
        if (!columns[i].field.isEmpty() && columns[i].field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Toolbar order differs from build order: Project comes first here, while Person is first in the
// built table.
const QVector<RecordKind> &listKinds()
{
    static const QVector<RecordKind> kinds = {RecordKind::Project, RecordKind::Task,     RecordKind::Company,
                                              RecordKind::Person,  RecordKind::Material, RecordKind::Account,
                                              RecordKind::Document, RecordKind::User};
    return kinds;
}

// Names follow listKinds order one for one, so index i in both lists refers to the same kind.
QStringList listKindNames()
{
    QStringList names;
    for (RecordKind kind : listKinds())
        names << recordKindName(kind);
    return names;
}

// Linear scan over the eight built kinds; a RecordKind not built in buildKinds gives nullptr.
const ListKindInfo *listKindInfo(RecordKind kind)
{
    for (const ListKindInfo &info : allKinds()) {
        if (info.kind == kind)
            return &info;
    }
    return nullptr;
}

// An unresolvable name gives nullptr without touching the table; a known name goes through the
// by-kind lookup above.
const ListKindInfo *listKindInfo(const QString &name)
{
    const std::optional<RecordKind> kind = recordKindNamed(name);
    return kind ? listKindInfo(*kind) : nullptr;
}

} // namespace tess
