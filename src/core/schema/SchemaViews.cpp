/*
 * Produces the ViewDef list for one engine. Each entry holds a view name, typed output columns
 * (name, SQL expression, FieldType code) and the text after the select list, and optionally a
 * second UNION ALL arm; createViewSql turns each into a CREATE VIEW statement. Engine-dependent
 * fragments come from the Sql helper built from the engine passed to views(). The free helpers
 * wavg, statusR, jobCost and matCost write text that both engines accept, and several views reuse
 * it. Shared FROM texts and derived tables are built once as strings and pasted into several
 * definitions, so editing one changes every view that uses it.
 */
#include "SchemaModel.h"

#include "core/data/Recordset.h"

// The database's views. Every view is one SELECT written in SQL that both
// engines accept; the few engine differences go through the helpers of
// `Sql` (case-insensitive computed text, date and time of day).
//
// Column order: views that the editors and the calendar read by position
// keep their fixed positions (and no more columns where the column count is
// fixed or the whole view is shown); other views start with their own
// columns in a fixed order, followed by extra columns that the list
// windows' tree, filters and time sheets name in their WHERE texts
// (Categories, cType, keys, LastName ...).
//
// Conventions of the computed columns:
// - a person's name is Fullname, or FirstName + " " + LastName when
//   Fullname is empty; a company's shown name is Fullname, or CompanyName
//   when Fullname is empty (list views show CompanyName, the short name);
// - "TaskName" is ProjectName + ":" + TskName (TskName alone without a
//   project), the "Project:Task" of the editors;
// - StatusR is Statusn.StatusR of the row's status (1 when the row has no
//   status): 1 open, 0 finished;
// - sums ignore nulls; averages are weighted by quantity and 0 when the
//   quantity sum is 0; material used in tasks is stored negative, and the
//   task summaries (MatActionSumTask, VavezavEaterial) show it positive;
// - costs: job = hours x rate, material = used quantity x price;
//   "Expenses" = job + material (money rows are not costs of a task:
//   person payments pay the work already counted as job);
// - money in the base currency = amount x rate, a missing or zero rate
//   counting as 1;
// - SDate is the day of StartDate at 00:00, STime its time of day on
//   1899-12-30 (both date/time values).
//
// Speed (100k rows): a WHERE on a view must narrow the work before any
// sum is taken. Sums over one record's rows are correlated subqueries (an
// index lookup per row); grouped views group in their outer query or in a
// derived table grouped by the filtered keys (both engines push a filter
// on a grouping column down); views of rows from two sources are UNION ALL
// of two SELECTs, never a derived UNION (which is materialised whole).

namespace tess::schema {

namespace {

// Short aliases of the FieldType codes, used as the third member of each view column. DT is
// FieldType::Date, the same code fieldType gives DateTime table columns.
constexpr int I = FieldType::Integer;
constexpr int S = FieldType::SmallInt;
constexpr int D = FieldType::Double;
// T marks plain and computed text alike; M is used only for long-text source columns such as
// Notes, Resolution and EmailTo.
constexpr int T = FieldType::Text;
constexpr int M = FieldType::Memo;
constexpr int DT = FieldType::Date;

// Wraps a Latin-1 literal as a QString. The literals passed here are ASCII, so they come through
// unchanged.
QString q(const char *s) { return QString::fromLatin1(s); }

// Holds only the engine. Each method wraps SQL text in the spelling that engine accepts, so the
// view definitions call x.ci, x.personName and the others without branching on the engine
// themselves.
struct Sql {
    Schema::Engine engine;
    // Any engine other than SQLite gets the PostgreSQL spelling in every method below.
    bool lite() const { return engine == Schema::Engine::SQLite; }

    // Text computed from text columns, compared without regard to case.
    QString ci(const QString &x) const
    {
        // SQLite attaches NOCASE to the result; PostgreSQL casts it to citext. For example, "a.X
        // || b.Y" becomes "(a.X || b.Y) COLLATE NOCASE" or "CAST((a.X || b.Y) AS citext)". The
        // extra parentheses make the collation or the cast cover the whole expression and not just
        // its last operand.
        return lite() ? QStringLiteral("(") + x + QStringLiteral(") COLLATE NOCASE")
                      : QStringLiteral("CAST((") + x + QStringLiteral(") AS citext)");
    }
    // Both calendar views pass StartDate through this method to build their SDate column.
    QString dayStart(const QString &x) const
    {
        // On SQLite the result is the text "YYYY-MM-DD 00:00:00" built by strftime; on PostgreSQL
        // it is a timestamp from date_trunc. A value at 14:30 on some day becomes that same day at
        // 00:00 on both engines, and a null input gives null.
        return lite() ? QStringLiteral("strftime('%Y-%m-%d 00:00:00', ") + x + QStringLiteral(")")
                      : QStringLiteral("date_trunc('day', ") + x + QStringLiteral(")");
    }
    QString timeOfDay(const QString &x) const
    {
        // Keeps the clock time and puts it on the fixed base day written in the literal: a
        // StartDate at 14:30:15 yields the base day at 14:30:15. SQLite builds it as text by
        // concatenation, while PostgreSQL adds a time to a timestamp and gets a timestamp.
        return lite() ? QStringLiteral("('1899-12-30 ' || strftime('%H:%M:%S', ") + x + QStringLiteral("))")
                      : QStringLiteral("(timestamp '1899-12-30' + CAST(") + x + QStringLiteral(" AS time))");
    }
    QString personName(const QString &a) const
    {
        // Uses the trimmed Fullname if it has any non-blank character; otherwise it joins
        // FirstName and LastName, counting nulls as '', and trims the result. For example,
        // Fullname null, FirstName 'A' and LastName null give 'A', because TRIM drops the trailing
        // space. All three null give '' and not null, and so does a LEFT JOIN that found no
        // person.
        return ci(QStringLiteral("CASE WHEN TRIM(COALESCE(%1.Fullname, '')) <> '' THEN TRIM(%1.Fullname) "
                                 "ELSE TRIM(COALESCE(%1.FirstName, '') || ' ' || COALESCE(%1.LastName, '')) END")
                      .arg(a));
    }
    QString companyName(const QString &a) const
    {
        // Unlike personName, the chosen Fullname is not trimmed. When Fullname is blank and
        // CompanyName is null, the result is null, not ''.
        return ci(QStringLiteral("CASE WHEN TRIM(COALESCE(%1.Fullname, '')) <> '' THEN %1.Fullname "
                                 "ELSE %1.CompanyName END")
                      .arg(a));
    }
    QString taskName(const QString &t, const QString &p) const
    {
        // %1 is the Task alias and %2 the Project alias. Project 'P' and task 'T' give 'P:T'; a
        // blank or missing project gives 'T'; a null TskName under project 'P' gives 'P:'. When
        // neither row joined, the result is ''.
        return ci(QStringLiteral("CASE WHEN TRIM(COALESCE(%2.ProjectName, '')) <> '' "
                                 "THEN %2.ProjectName || ':' || COALESCE(%1.TskName, '') "
                                 "ELSE COALESCE(%1.TskName, '') END")
                      .arg(t, p));
    }
};

// Weighted average of `value` by `weight` over a group; 0 when the weights sum to 0.
QString wavg(const QString &weight, const QString &value)
{
    // Nulls count as 0 in both weight and value. Weights 2 and 3 with values 10 and 20 give (20 +
    // 60) / 5 = 16. Negative weights, as stored for task material, cancel in the division: weights
    // -2 and -3 give the same 16. Weights that sum to 0, including no rows or only null weights,
    // give 0 and no division takes place.
    return QStringLiteral("CASE WHEN SUM(COALESCE(%1, 0)) = 0 THEN 0 "
                          "ELSE SUM(COALESCE(%1, 0) * COALESCE(%2, 0)) / SUM(COALESCE(%1, 0)) END")
        .arg(weight, value);
}
// A null Status and a status with no Statusn row both leave the LEFT JOIN's StatusR null, which
// becomes 1 (open). Only a Statusn row whose StatusR is 0 yields 0.
QString statusR(const QString &s) { return QStringLiteral("COALESCE(") + s + QStringLiteral(".StatusR, 1)"); }

// Sums over the rows of one record are correlated subqueries (an index
// lookup per row), so that a WHERE on the view narrows the work first;
// grouped views group in their outer query for the same reason (both
// engines push a filter on a grouping column into the grouping).
//
// Cost of one task's rows: job (hours x rate) and material used (stored
// negative, so 0 - sum; "0 -" rather than "-" keeps an empty sum +0).
QString jobCost(const QString &hours, const QString &rate, const QString &where)
{
    // %3 must be a FROM text that aliases PersonJob as pj and carries its own WHERE, since the
    // expression reads pj columns. The outer COALESCE turns the null SUM of no rows into 0. For
    // example, 8 hours at rate 50 plus 2 hours at a null rate give 400.
    return QStringLiteral("(SELECT COALESCE(SUM(COALESCE(pj.%1, 0) * COALESCE(pj.%2, 0)), 0) FROM %3)")
        .arg(hours, rate, where);
}
QString matCost(const QString &quantity, const QString &price, const QString &where)
{
    // %3 must alias MaterialAction as ma. Task use is stored negative: quantities -4 at price 2.5
    // and -2 at price 5 sum to -20, and 0 - (-20) gives 20. With no rows the result is 0 - 0 = 0.
    return QStringLiteral("(SELECT 0 - COALESCE(SUM(COALESCE(ma.%1, 0) * COALESCE(ma.%2, 0)), 0) FROM %3)")
        .arg(quantity, price, where);
}

} // namespace

QVector<ViewDef> views(Schema::Engine engine)
{
    // The one Sql helper for this engine; every engine-dependent fragment below reads it.
    const Sql x{engine};
    // Every FROM text below names tables or derived tables, never another view, so no view depends
    // on the order of this list.
    QVector<ViewDef> v;

    // ------------------------------------------------------------------
    // List views: the fields of the lists' ColumnTable, of their WherePart
    // and of the filters.
    v << ViewDef{q("PersonList"),
                 {{q("PKey"), q("p.PKey"), I},
                  {q("Title"), q("p.Title"), T},
                  {q("FirstName"), q("p.FirstName"), T},
                  {q("MiddleName"), q("p.MiddleName"), T},
                  {q("LastName"), q("p.LastName"), T},
                  {q("Suffix"), q("p.Suffix"), T},
                  {q("Fullname"), q("p.Fullname"), T},
                  {q("Company"), q("p.Company"), T},
                  {q("CompanyKey"), q("p.CompanyKey"), I},
                  {q("CompanyName"), q("c.CompanyName"), T},
                  {q("Department"), q("p.Department"), T},
                  {q("JobTitle"), q("p.JobTitle"), T},
                  {q("Street"), q("p.Street"), T},
                  {q("Street2"), q("p.Street2"), T},
                  {q("Street3"), q("p.Street3"), T},
                  {q("City"), q("p.City"), T},
                  {q("State"), q("p.State"), T},
                  {q("PostalCode"), q("p.PostalCode"), T},
                  {q("Country"), q("p.Country"), T},
                  {q("Phone"), q("p.Phone"), T},
                  {q("Phone2"), q("p.Phone2"), T},
                  {q("MobilePhone"), q("p.MobilePhone"), T},
                  {q("Fax"), q("p.Fax"), T},
                  {q("EmailAddress"), q("p.EmailAddress"), T},
                  {q("WebPage"), q("p.Webpage"), T},
                  {q("Birthday"), q("p.Birthday"), DT},
                  {q("HourlyRate"), q("p.HourlyRate"), D},
                  {q("Category"), q("g.GroupName"), T},
                  {q("PersonType"), q("ty.GroupName"), T},
                  {q("Categories"), q("p.Categories"), I},
                  {q("cType"), q("p.cType"), I},
                  {q("UserRecord"), q("p.UserRecord"), I}},
                 q("FROM Person p\n"
                   "LEFT JOIN Company c ON c.PKey = p.CompanyKey\n"
                   "LEFT JOIN PersonGroup g ON g.GroupID = p.Categories\n"
                   "LEFT JOIN PersonType ty ON ty.GroupID = p.cType")};

    // For CurrBalance, a currency rate of 0 or null counts as 1: an amount of 100 at rate 0 adds
    // 100, and at rate 1.2 adds 120. Only this company's rows whose Person is 0 or null count, and
    // a company without such rows gets 0.
    v << ViewDef{q("CompanyList"),
                 {{q("PKey"), q("c.PKey"), I},
                  {q("CompanyName"), q("c.CompanyName"), T},
                  {q("FullName"), q("c.Fullname"), T},
                  {q("BillingAddress1"), q("c.BillingAddress1"), T},
                  {q("BillingAddress2"), q("c.BillingAddress2"), T},
                  {q("BillingAddress3"), q("c.BillingAddress3"), T},
                  {q("BillingAddress4"), q("c.BillingAddress4"), T},
                  {q("BillingCity"), q("c.BillingCity"), T},
                  {q("BillingState"), q("c.BillingState"), T},
                  {q("BillingCountry"), q("c.BillingCountry"), T},
                  {q("BillingPostalCode"), q("c.BillingPostalCode"), T},
                  {q("ShippAddress1"), q("c.ShippAddress1"), T},
                  {q("ShippAddress2"), q("c.ShippAddress2"), T},
                  {q("ShippAddress3"), q("c.ShippAddress3"), T},
                  {q("ShippAddress4"), q("c.ShippAddress4"), T},
                  {q("ShippCity"), q("c.ShippCity"), T},
                  {q("ShippState"), q("c.ShippState"), T},
                  {q("ShippCountry"), q("c.ShippCountry"), T},
                  {q("ShippPostalCode"), q("c.ShippPostalCode"), T},
                  {q("Phone1"), q("c.Phone1"), T},
                  {q("Phone2"), q("c.Phone2"), T},
                  {q("Fax"), q("c.Fax"), T},
                  {q("Email"), q("c.Email"), T},
                  {q("WebPage"), q("c.Webpage"), T},
                  {q("AccountNumber"), q("c.AccountNumber"), T},
                  {q("Bank"), q("c.Bank"), T},
                  {q("CreditLimit"), q("c.CreditLimit"), D},
                  {q("CurrBalance"),
                   q("(SELECT COALESCE(SUM(COALESCE(mb.Amount, 0) * COALESCE(NULLIF(mb.CurrRate, 0), 1)), 0) "
                     "FROM MonAccountAction mb WHERE mb.Company = c.PKey AND COALESCE(mb.Person, 0) = 0)"),
                   D},
                  {q("PaymentTerm"), q("c.PaymentTerm"), T},
                  {q("ResaleNumber"), q("c.ResaleNumber"), T},
                  {q("Contact"), q("c.Contact"), T},
                  {q("ContactKey"), q("c.ContactKey"), I},
                  {q("AltContact"), q("c.AltContact"), T},
                  {q("AltContactKey"), q("c.AltContactKey"), I},
                  {q("InActive"), q("c.InActive"), S},
                  {q("Parent"), q("c.Parent"), I},
                  {q("CompanyType"), q("ty.GroupName"), T},
                  {q("Category"), q("g.GroupName"), T},
                  {q("Categories"), q("c.Categories"), I},
                  {q("cType"), q("c.cType"), I},
                  {q("UserRecord"), q("c.UserRecord"), I}},
                 // CurrBalance: the company's actual money rows in the base
                 // currency (positive: received from the company).
                 q("FROM Company c\n"
                   "LEFT JOIN CompanyGroup g ON g.GroupID = c.Categories\n"
                   "LEFT JOIN CompanyType ty ON ty.GroupID = c.cType")};

    // CompanyName is the client's short name, not companyName's Fullname choice. ManagerName goes
    // through personName, so a project with no matching manager row shows '' and not null. StatusR
    // follows the statusR rule, so a project with no status counts as open.
    v << ViewDef{q("ProjectList"),
                 {{q("PKey"), q("p.PKey"), I},
                  {q("ProjectName"), q("p.ProjectName"), T},
                  {q("PrFullName"), q("p.PrFullname"), T},
                  {q("Department"), q("p.Department"), T},
                  {q("StartDate"), q("p.StartDate"), DT},
                  {q("DeliveryDate"), q("p.DeliveryDate"), DT},
                  {q("EstimateCost"), q("p.EstimateCost"), D},
                  {q("Client"), q("p.Client"), I},
                  {q("CompanyName"), q("cl.CompanyName"), T},
                  {q("ManagerName"), x.personName(q("mg")), T},
                  {q("PriorityDesc"), q("pr.PriorityDesc"), T},
                  {q("StatusDesc"), q("st.StatusDesc"), T},
                  {q("Percent"), q("p.Percent"), I},
                  {q("PrType"), q("ty.GroupName"), T},
                  {q("PrCategory"), q("g.GroupName"), T},
                  {q("Manager"), q("p.Manager"), I},
                  {q("Priority"), q("p.Priority"), I},
                  {q("Status"), q("p.Status"), I},
                  {q("StatusR"), statusR(q("st")), I},
                  {q("Parent"), q("p.Parent"), I},
                  {q("Categories"), q("p.Categories"), I},
                  {q("cType"), q("p.cType"), I},
                  {q("UserRecord"), q("p.UserRecord"), I},
                  {q("TimeRecord"), q("p.TimeRecord"), DT}},
                 q("FROM Project p\n"
                   "LEFT JOIN Company cl ON cl.PKey = p.Client\n"
                   "LEFT JOIN Person mg ON mg.PKey = p.Manager\n"
                   "LEFT JOIN Priority pr ON pr.PKey = p.Priority\n"
                   "LEFT JOIN Statusn st ON st.PKey = p.Status\n"
                   "LEFT JOIN ProjectGroup g ON g.GroupID = p.Categories\n"
                   "LEFT JOIN ProjectType ty ON ty.GroupID = p.cType")};

    // LastName is the manager's last name (alias mg), not a Task column. ProjectName is the bare
    // project name, not the "Project:Task" form.
    v << ViewDef{q("TaskList"),
                 {{q("PKey"), q("t.PKey"), I},
                  {q("TskName"), q("t.TskName"), T},
                  {q("Project"), q("t.Project"), I},
                  {q("ProjectName"), q("p.ProjectName"), T},
                  {q("StartDate"), q("t.StartDate"), DT},
                  {q("DeliveryDate"), q("t.DeliveryDate"), DT},
                  {q("Duration"), q("t.Duration"), I},
                  {q("Department"), q("t.Department"), T},
                  {q("EstimateCost"), q("t.EstimateCost"), D},
                  {q("ActualCost"), q("t.ActualCost"), D},
                  {q("Status"), q("t.Status"), I},
                  {q("StatusDesc"), q("st.StatusDesc"), T},
                  {q("StatusR"), statusR(q("st")), I},
                  {q("PriorityDesc"), q("pr.PriorityDesc"), T},
                  {q("LastName"), q("mg.LastName"), T},
                  {q("TaskCategory"), q("g.GroupName"), T},
                  {q("PercentComplete"), q("t.PercentComplete"), I},
                  {q("TaskType"), q("ty.GroupName"), T},
                  {q("Manager"), q("t.Manager"), I},
                  {q("ManagerName"), x.personName(q("mg")), T},
                  {q("Priority"), q("t.Priority"), I},
                  {q("UnitDuration"), q("t.UnitDuration"), I},
                  {q("LabourHours"), q("t.LabourHours"), I},
                  {q("restDay"), q("t.restDay"), I},
                  {q("Categories"), q("t.Categories"), I},
                  {q("cType"), q("t.cType"), I},
                  {q("UserRecord"), q("t.UserRecord"), I},
                  {q("TimeRecord"), q("t.TimeRecord"), DT}},
                 q("FROM Task t\n"
                   "LEFT JOIN Project p ON p.PKey = t.Project\n"
                   "LEFT JOIN Person mg ON mg.PKey = t.Manager\n"
                   "LEFT JOIN Priority pr ON pr.PKey = t.Priority\n"
                   "LEFT JOIN Statusn st ON st.PKey = t.Status\n"
                   "LEFT JOIN TaskGroup g ON g.GroupID = t.Categories\n"
                   "LEFT JOIN TaskType ty ON ty.GroupID = t.cType")};

    // OnHand (used by the material filter) is the same stock as SumQuantity,
    // not the stored Material.OnHand snapshot.
    v << ViewDef{q("MaterialList"),
                 {{q("PKey"), q("m.PKey"), I},
                  {q("MaterialName"), q("m.MaterialName"), T},
                  {q("MUnit"), q("m.MUnit"), T},
                  {q("Cost"), q("m.Cost"), D},
                  {q("SumQuantity"), q("(SELECT COALESCE(SUM(COALESCE(oh.Quantity, 0)), 0) FROM MaterialAction oh WHERE oh.MaterialKey = m.PKey)"), D},
                  {q("SalesPrice"), q("m.SalesPrice"), D},
                  {q("BarCode"), q("m.BarCode"), T},
                  {q("MaterialLabel"), q("m.MaterialLabel"), T},
                  {q("MaterialType"), q("ty.GroupName"), T},
                  {q("CompanyName"), q("c.CompanyName"), T},
                  {q("MaterialID"), q("m.MaterialID"), T},
                  {q("Category"), q("g.GroupName"), T},
                  {q("OnHand"), q("(SELECT COALESCE(SUM(COALESCE(oh.Quantity, 0)), 0) FROM MaterialAction oh WHERE oh.MaterialKey = m.PKey)"), D},
                  {q("Vendor"), q("m.Vendor"), I},
                  {q("Categories"), q("m.Categories"), I},
                  {q("cType"), q("m.cType"), I},
                  {q("UserRecord"), q("m.UserRecord"), I},
                  {q("TimeRecord"), q("m.TimeRecord"), DT}},
                 q("FROM Material m\n"
                   "LEFT JOIN Company c ON c.PKey = m.Vendor\n"
                   "LEFT JOIN MaterialGroup g ON g.GroupID = m.Categories\n"
                   "LEFT JOIN MaterialType ty ON ty.GroupID = m.cType")};

    // OnHand sums Amount as stored, with no currency rate, so it is the balance in the account's
    // own currency; an account without rows gets 0. PersonName is '' when the account has no
    // person.
    v << ViewDef{q("MonAccountList"),
                 {{q("PKey"), q("a.PKey"), I},
                  {q("AccountName"), q("a.AccountName"), T},
                  {q("CurrencyName"), q("a.CurrencyName"), T},
                  {q("BankName"), q("a.BankName"), T},
                  {q("BankAddress"), q("a.BankAddress"), T},
                  {q("BankCity"), q("a.BankCity"), T},
                  {q("BankCountry"), q("a.BankCountry"), T},
                  {q("BankPostalCode"), q("a.BankPostalCode"), T},
                  {q("AccountType"), q("ty.GroupName"), T},
                  {q("CompanyName"), q("c.CompanyName"), T},
                  {q("Swift"), q("a.Swift"), T},
                  {q("OnHand"), q("(SELECT COALESCE(SUM(COALESCE(b.Amount, 0)), 0) FROM MonAccountAction b WHERE b.AccountKey = a.PKey)"), D},
                  {q("PersonName"), x.personName(q("pe")), T},
                  {q("Category"), q("g.GroupName"), T},
                  {q("AccountNumber"), q("a.AccountNumber"), T},
                  {q("BankState"), q("a.BankState"), T},
                  {q("CompanyKey"), q("a.CompanyKey"), I},
                  {q("PersonKey"), q("a.PersonKey"), I},
                  {q("Categories"), q("a.Categories"), I},
                  {q("cType"), q("a.cType"), I},
                  {q("UserRecord"), q("a.UserRecord"), I},
                  {q("TimeRecord"), q("a.TimeRecord"), DT}},
                 q("FROM MonAccount a\n"
                   "LEFT JOIN Company c ON c.PKey = a.CompanyKey\n"
                   "LEFT JOIN Person pe ON pe.PKey = a.PersonKey\n"
                   "LEFT JOIN MonAccountGroup g ON g.GroupID = a.Categories\n"
                   "LEFT JOIN MonAccountType ty ON ty.GroupID = a.cType")};

    // Sender and receiver use separate aliases (pf and cf, pt and ct), so each side's name comes
    // from its own row. ReplDesc reads Replied through StatusRepl, while StatusDesc and StatusR
    // read Status through Statusn.
    v << ViewDef{q("DocumentList"),
                 {{q("PKey"), q("d.PKey"), I},
                  {q("DocumentName"), q("d.DocumentName"), T},
                  {q("Subject"), q("d.Subject"), T},
                  {q("DateCreate"), q("d.DateCreate"), DT},
                  {q("DateRec"), q("d.DateRec"), DT},
                  {q("DateRepl"), q("d.DateRepl"), DT},
                  {q("PersonFromN"), x.personName(q("pf")), T},
                  {q("CompanyFromN"), x.companyName(q("cf")), T},
                  {q("PersonToN"), x.personName(q("pt")), T},
                  {q("CompanytoN"), x.companyName(q("ct")), T},
                  {q("DocumentType"), q("ty.GroupName"), T},
                  {q("StatusDesc"), q("st.StatusDesc"), T},
                  {q("StatusR"), statusR(q("st")), I},
                  {q("Replied"), q("d.Replied"), I},
                  {q("PriorityDesc"), q("pr.PriorityDesc"), T},
                  {q("ProjectName"), q("p.ProjectName"), T},
                  {q("TskName"), q("t.TskName"), T},
                  {q("ReplDesc"), q("sr.ReplDesc"), T},
                  {q("ParentD"), q("d.ParentD"), I},
                  {q("PersonFrom"), q("d.PersonFrom"), I},
                  {q("CompanyFrom"), q("d.CompanyFrom"), I},
                  {q("PersonTo"), q("d.PersonTo"), I},
                  {q("CompanyTo"), q("d.CompanyTo"), I},
                  {q("ProjectKey"), q("d.ProjectKey"), I},
                  {q("TaskKey"), q("d.TaskKey"), I},
                  {q("Category"), q("g.GroupName"), T},
                  {q("Status"), q("d.Status"), I},
                  {q("Priority"), q("d.Priority"), I},
                  {q("TypeMatOp"), q("d.TypeMatOp"), I},
                  {q("TypeMonOp"), q("d.TypeMonOp"), I},
                  {q("EmailFrom"), q("d.EmailFrom"), T},
                  {q("EmailTo"), q("d.EmailTo"), M},
                  {q("MessageID"), q("d.MessageID"), T},
                  {q("Categories"), q("d.Categories"), I},
                  {q("cType"), q("d.cType"), I},
                  {q("UserRecord"), q("d.UserRecord"), I},
                  {q("TimeRecord"), q("d.TimeRecord"), DT}},
                 q("FROM Document d\n"
                   "LEFT JOIN Person pf ON pf.PKey = d.PersonFrom\n"
                   "LEFT JOIN Company cf ON cf.PKey = d.CompanyFrom\n"
                   "LEFT JOIN Person pt ON pt.PKey = d.PersonTo\n"
                   "LEFT JOIN Company ct ON ct.PKey = d.CompanyTo\n"
                   "LEFT JOIN Project p ON p.PKey = d.ProjectKey\n"
                   "LEFT JOIN Task t ON t.PKey = d.TaskKey\n"
                   "LEFT JOIN Statusn st ON st.PKey = d.Status\n"
                   "LEFT JOIN StatusRepl sr ON sr.PKey = d.Replied\n"
                   "LEFT JOIN Priority pr ON pr.PKey = d.Priority\n"
                   "LEFT JOIN DocumentGroup g ON g.GroupID = d.Categories\n"
                   "LEFT JOIN DocumentType ty ON ty.GroupID = d.cType")};

    // No password column: the list never shows it.
    v << ViewDef{q("UserList"),
                 {{q("PKey"), q("u.PKey"), I},
                  {q("UserName"), q("u.UserName"), T},
                  {q("PersonName"), x.personName(q("pe")), T},
                  {q("UserType"), q("ty.GroupName"), T},
                  {q("Category"), q("g.GroupName"), T},
                  {q("PersonKey"), q("u.PersonKey"), I},
                  {q("Status"), q("u.Status"), S},
                  {q("Categories"), q("u.Categories"), I},
                  {q("cType"), q("u.cType"), I},
                  {q("UserRecord"), q("u.UserRecord"), I},
                  {q("TimeRecord"), q("u.TimeRecord"), DT}},
                 q("FROM users u\n"
                   "LEFT JOIN Person pe ON pe.PKey = u.PersonKey\n"
                   "LEFT JOIN UsersGroup g ON g.GroupID = u.Categories\n"
                   "LEFT JOIN UsersType ty ON ty.GroupID = u.cType")};

    // ------------------------------------------------------------------
    // Calendar (events, participants, reminders).
    v << ViewDef{q("calendarlist"),
                 {{q("PKey"), q("c.PKey"), I},
                  {q("ESubject"), q("c.ESubject"), T},
                  {q("StatusDesc"), q("st.StatusDesc"), T},
                  {q("StartDate"), q("c.StartDate"), DT},
                  {q("Status"), q("c.Status"), I},
                  {q("Initiator"), q("c.Initiator"), I},
                  {q("UserRecord"), q("c.UserRecord"), I},
                  {q("ELocation"), q("c.ELocation"), T},
                  {q("FinishDate"), q("c.FinishDate"), DT},
                  {q("Priority"), q("c.Priority"), I},
                  {q("Remind"), q("c.Remind"), S},
                  {q("RemDate"), q("c.RemDate"), DT}},
                 q("FROM Calendar c\n"
                   "LEFT JOIN Statusn st ON st.PKey = c.Status")};

    // One row per event and participant; Initiator is the initiating
    // person's name (the day grid shows "From " + Initiator + ": "),
    // Remind and RemDate are the participant's.
    v << ViewDef{q("CalendarRepr"),
                 {{q("PKey"), q("c.PKey"), I},
                  {q("ESubject"), q("c.ESubject"), T},
                  {q("StatusDesc"), q("st.StatusDesc"), T},
                  {q("StartDate"), q("c.StartDate"), DT},
                  {q("Status"), q("c.Status"), I},
                  {q("Initiator"), x.personName(q("ip")), T},
                  {q("PersonKey"), q("cp.PersonKey"), I},
                  {q("CalPartKey"), q("cp.PKey"), I},
                  {q("Remind"), q("cp.Remind"), S},
                  {q("RemDate"), q("cp.RemDate"), DT},
                  {q("SDate"), x.dayStart(q("c.StartDate")), DT},
                  {q("STime"), x.timeOfDay(q("c.StartDate")), DT},
                  {q("UserRecord"), q("c.UserRecord"), I},
                  {q("FinishDate"), q("c.FinishDate"), DT},
                  {q("InitiatorKey"), q("c.Initiator"), I}},
                 q("FROM CalParticipant cp\n"
                   "JOIN Calendar c ON c.PKey = cp.CalendarKey\n"
                   "LEFT JOIN Statusn st ON st.PKey = c.Status\n"
                   "LEFT JOIN Person ip ON ip.PKey = c.Initiator")};

    // One row per event, carrying the event's own Remind and RemDate, whereas CalendarRepr takes
    // them from each participant. There is no join, so every Calendar row appears.
    v << ViewDef{q("CalendarRem"),
                 {{q("PKey"), q("c.PKey"), I},
                  {q("ESubject"), q("c.ESubject"), T},
                  {q("SDate"), x.dayStart(q("c.StartDate")), DT},
                  {q("STime"), x.timeOfDay(q("c.StartDate")), DT},
                  {q("UserRecord"), q("c.UserRecord"), I},
                  {q("Remind"), q("c.Remind"), S},
                  {q("RemDate"), q("c.RemDate"), DT},
                  {q("StartDate"), q("c.StartDate"), DT}},
                 q("FROM Calendar c")};

    // Exactly six columns, read by position: 0 key, 1 name, 2 CalendarKey,
    // 3 Notes, 4 PersonKey, 5 Remind.
    v << ViewDef{q("calparticipantlist"),
                 {{q("PKey"), q("cp.PKey"), I},
                  {q("PersonName"), x.personName(q("pe")), T},
                  {q("CalendarKey"), q("cp.CalendarKey"), I},
                  {q("Notes"), q("cp.Notes"), M},
                  {q("PersonKey"), q("cp.PersonKey"), I},
                  {q("Remind"), q("cp.Remind"), S}},
                 q("FROM CalParticipant cp\n"
                   "LEFT JOIN Person pe ON pe.PKey = cp.PersonKey")};

    // ------------------------------------------------------------------
    // Document pages of the person and document editors. Exactly eleven
    // columns.
    v << ViewDef{q("DocumentAssignList"),
                 {{q("PKey"), q("da.PKey"), I},
                  {q("PersonName"), x.personName(q("pe")), T},
                  {q("DateAssign"), q("da.DateAssign"), DT},
                  {q("DateEnd"), q("da.DateEnd"), DT},
                  {q("Resolution"), q("da.Resolution"), M},
                  {q("Notes"), q("da.Notes"), M},
                  {q("StatusDesc"), q("st.StatusDesc"), T},
                  {q("DocumentKey"), q("da.DocumentKey"), I},
                  {q("PersonKey"), q("da.PersonKey"), I},
                  {q("DocumentName"), q("d.DocumentName"), T},
                  {q("Status"), q("da.Status"), I}},
                 q("FROM DocumentAssign da\n"
                   "LEFT JOIN Person pe ON pe.PKey = da.PersonKey\n"
                   "LEFT JOIN Document d ON d.PKey = da.DocumentKey\n"
                   "LEFT JOIN Statusn st ON st.PKey = da.Status")};

    // PKey sits at index 6 here, not at index 0 as in most other views.
    v << ViewDef{q("MarketingList"),
                 {{q("PersonKey"), q("mk.PersonKey"), I},
                  {q("DocumentKey"), q("mk.DocumentKey"), I},
                  {q("DocumentName"), q("d.DocumentName"), T},
                  {q("DateSent"), q("mk.DateSent"), DT},
                  {q("SendType"), q("mk.SendType"), T},
                  {q("Notes"), q("mk.Notes"), M},
                  {q("PKey"), q("mk.PKey"), I},
                  {q("PersonName"), x.personName(q("pe")), T}},
                 q("FROM Marketing mk\n"
                   "LEFT JOIN Document d ON d.PKey = mk.DocumentKey\n"
                   "LEFT JOIN Person pe ON pe.PKey = mk.PersonKey")};

    // Persons of a company, shown whole in view order: 0 key, 1 name,
    // 2 job title, 3 department, 4 phone, 5 mobile, 6 e-mail, 7 birthday,
    // 8 CompanyKey.
    v << ViewDef{q("PersonCompanyList"),
                 {{q("PKey"), q("p.PKey"), I},
                  {q("PersonName"), x.personName(q("p")), T},
                  {q("JobTitle"), q("p.JobTitle"), T},
                  {q("Department"), q("p.Department"), T},
                  {q("Phone"), q("p.Phone"), T},
                  {q("MobilePhone"), q("p.MobilePhone"), T},
                  {q("EmailAddress"), q("p.EmailAddress"), T},
                  {q("Birthday"), q("p.Birthday"), DT},
                  {q("CompanyKey"), q("p.CompanyKey"), I}},
                 q("FROM Person p")};

    // ------------------------------------------------------------------
    // Work.
    v << ViewDef{q("PersonJobEst"),
                 {{q("PKey"), q("pj.PKey"), I},
                  {q("DateFrom"), q("pj.DateFrom"), DT},
                  {q("DateTo"), q("pj.DateTo"), DT},
                  {q("JobHours"), q("pj.EstJobHours"), D},
                  {q("ActRate"), q("pj.EstRate"), D},
                  {q("TaskKey"), q("pj.TaskKey"), I},
                  {q("PersonKey"), q("pj.PersonKey"), I}},
                 q("FROM PersonJob pj")};

    // A derived table aliased j, with one row per task and person holding summed hours and
    // weighted rates. A filter on TaskKey or PersonKey filters a grouping column, which both
    // engines push into the grouping. For example, rows of 3 h at 40 and 1 h at 60 give Actual 4
    // and AvActRate (120 + 60) / 4 = 45.
    const QString jobSums = QStringLiteral(
                                "(SELECT TaskKey, PersonKey, SUM(COALESCE(EstJobHours, 0)) AS Estimate, "
                                "SUM(COALESCE(JobHours, 0)) AS Actual, %1 AS AvEstRate, %2 AS AvActRate "
                                "FROM PersonJob GROUP BY TaskKey, PersonKey) j")
                                .arg(wavg(q("EstJobHours"), q("EstRate")), wavg(q("JobHours"), q("ActRate")));
    // The LEFT JOINs keep a job group whose task or person is gone; TaskName and PersonName then
    // come out as '', not null.
    v << ViewDef{q("JobSumTask"),
                 {{q("TaskKey"), q("j.TaskKey"), I},
                  {q("TaskName"), x.taskName(q("t"), q("p")), T},
                  {q("PersonName"), x.personName(q("pe")), T},
                  {q("Estimate"), q("j.Estimate"), D},
                  {q("Actual"), q("j.Actual"), D},
                  {q("AvEstRate"), q("j.AvEstRate"), D},
                  {q("AvActRate"), q("j.AvActRate"), D},
                  {q("PersonKey"), q("j.PersonKey"), I}},
                 QStringLiteral("FROM ") + jobSums
                     + q("\nLEFT JOIN Task t ON t.PKey = j.TaskKey\n"
                         "LEFT JOIN Project p ON p.PKey = t.Project\n"
                         "LEFT JOIN Person pe ON pe.PKey = j.PersonKey")};

    // Grouped in the outer query by project, task and person; the inner JOIN to Task drops job
    // rows whose task no longer exists. The person's Fullname, FirstName and LastName are grouping
    // columns because personName reads them outside any aggregate, which PostgreSQL rejects when
    // they are not grouped.
    v << ViewDef{q("JobProject"),
                 {{q("PersonKey"), q("pj.PersonKey"), I},
                  {q("PersonName"), x.personName(q("pe")), T},
                  {q("Estimate"), q("SUM(COALESCE(pj.EstJobHours, 0))"), D},
                  {q("Actual"), q("SUM(COALESCE(pj.JobHours, 0))"), D},
                  {q("AvEstRate"), wavg(q("pj.EstJobHours"), q("pj.EstRate")), D},
                  {q("AvActRate"), wavg(q("pj.JobHours"), q("pj.ActRate")), D},
                  {q("Project"), q("t.Project"), I},
                  {q("TaskKey"), q("pj.TaskKey"), I}},
                 q("FROM Task t\n"
                   "JOIN PersonJob pj ON pj.TaskKey = t.PKey\n"
                   "LEFT JOIN Person pe ON pe.PKey = pj.PersonKey\n"
                   "GROUP BY t.Project, pj.TaskKey, pj.PersonKey, pe.Fullname, pe.FirstName, pe.LastName")};

    // ------------------------------------------------------------------
    // Material.
    const QString matSums =
        QStringLiteral("(SELECT TaskKey, MaterialKey, 0 - SUM(COALESCE(EstQuantity, 0)) AS Estimate, "
                       "0 - SUM(COALESCE(Quantity, 0)) AS Actual, %1 AS AvEstPrice, %2 AS AvActPrice "
                       "FROM MaterialAction WHERE TaskKey <> 0 GROUP BY TaskKey, MaterialKey) ms")
            .arg(wavg(q("EstQuantity"), q("EstPrice")), wavg(q("Quantity"), q("Price")));
    // Eight columns in this order, read by position.
    v << ViewDef{q("MatActionSumTask"),
                 {{q("TaskKey"), q("ms.TaskKey"), I},
                  {q("TaskName"), x.taskName(q("t"), q("p")), T},
                  {q("MaterialName"), q("m.MaterialName"), T},
                  {q("Estimate"), q("ms.Estimate"), D},
                  {q("Actual"), q("ms.Actual"), D},
                  {q("AvEstPrice"), q("ms.AvEstPrice"), D},
                  {q("AvActPrice"), q("ms.AvActPrice"), D},
                  {q("MaterialKey"), q("ms.MaterialKey"), I}},
                 QStringLiteral("FROM ") + matSums
                     + q("\nLEFT JOIN Task t ON t.PKey = ms.TaskKey\n"
                         "LEFT JOIN Project p ON p.PKey = t.Project\n"
                         "LEFT JOIN Material m ON m.PKey = ms.MaterialKey")};

    // The same sums as matSums, but grouped in the outer query together with the project, so a
    // filter on Project or TaskKey narrows the rows before summing. The inner JOIN to Task keeps
    // only rows whose task exists. Estimate and Actual are negated: stored -3 and -2 give Actual
    // 5.
    v << ViewDef{q("VavezavEaterial"),
                 {{q("MaterialKey"), q("ma.MaterialKey"), I},
                  {q("MaterialName"), q("m.MaterialName"), T},
                  {q("Estimate"), q("0 - SUM(COALESCE(ma.EstQuantity, 0))"), D},
                  {q("Actual"), q("0 - SUM(COALESCE(ma.Quantity, 0))"), D},
                  {q("AvEstPrice"), wavg(q("ma.EstQuantity"), q("ma.EstPrice")), D},
                  {q("AvActPrice"), wavg(q("ma.Quantity"), q("ma.Price")), D},
                  {q("Project"), q("t.Project"), I},
                  {q("TaskKey"), q("ma.TaskKey"), I}},
                 q("FROM Task t\n"
                   "JOIN MaterialAction ma ON ma.TaskKey = t.PKey\n"
                   "LEFT JOIN Material m ON m.PKey = ma.MaterialKey\n"
                   "GROUP BY t.Project, ma.TaskKey, ma.MaterialKey, m.MaterialName")};

    // Material rows of companies outside tasks.
    v << ViewDef{q("MaterialActionCompany"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("MaterialName"), q("m.MaterialName"), T},
                  {q("MUnit"), q("m.MUnit"), T},
                  {q("EstQuantity"), q("ma.EstQuantity"), D},
                  {q("Quantity"), q("ma.Quantity"), D},
                  {q("EstPrice"), q("ma.EstPrice"), D},
                  {q("Price"), q("ma.Price"), D},
                  {q("DocumentName"), q("d.DocumentName"), T},
                  {q("MaterialKey"), q("ma.MaterialKey"), I},
                  {q("Company"), q("ma.Company"), I},
                  {q("DocumentKey"), q("ma.DocumentKey"), I},
                  {q("TaskKey"), q("ma.TaskKey"), I}},
                 q("FROM MaterialAction ma\n"
                   "LEFT JOIN Material m ON m.PKey = ma.MaterialKey\n"
                   "LEFT JOIN Document d ON d.PKey = ma.DocumentKey\n"
                   "WHERE COALESCE(ma.TaskKey, 0) = 0")};

    // Stock movements of a material, exactly ten columns:
    // 0 key, 1 DateAct, 2 company, 3 EstQuantity, 4 Quantity, 5 EstPrice,
    // 6 Price, 7 MaterialKey, 8 company key, 9 document name.
    v << ViewDef{q("MaterialCompany"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("CompanyName"), x.companyName(q("c")), T},
                  {q("EstQuantity"), q("ma.EstQuantity"), D},
                  {q("Quantity"), q("ma.Quantity"), D},
                  {q("EstPrice"), q("ma.EstPrice"), D},
                  {q("Price"), q("ma.Price"), D},
                  {q("MaterialKey"), q("ma.MaterialKey"), I},
                  {q("Company"), q("ma.Company"), I},
                  {q("DocumentName"), q("d.DocumentName"), T}},
                 q("FROM MaterialAction ma\n"
                   "LEFT JOIN Company c ON c.PKey = ma.Company\n"
                   "LEFT JOIN Document d ON d.PKey = ma.DocumentKey\n"
                   "WHERE COALESCE(ma.TaskKey, 0) = 0")};

    // Material order of a document, twelve columns, 11 MaterialKey.
    v << ViewDef{q("MaterialDocument"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("MaterialName"), q("m.MaterialName"), T},
                  {q("MUnit"), q("m.MUnit"), T},
                  {q("EstQuantity"), q("ma.EstQuantity"), D},
                  {q("Quantity"), q("ma.Quantity"), D},
                  {q("EstPrice"), q("ma.EstPrice"), D},
                  {q("Price"), q("ma.Price"), D},
                  {q("DocumentKey"), q("ma.DocumentKey"), I},
                  {q("TaskKey"), q("ma.TaskKey"), I},
                  {q("Company"), q("ma.Company"), I},
                  {q("MaterialKey"), q("ma.MaterialKey"), I}},
                 q("FROM MaterialAction ma\n"
                   "LEFT JOIN Material m ON m.PKey = ma.MaterialKey")};

    // One row per MaterialKey found in MaterialAction, so a material without movements has no row
    // here, whereas MaterialList and MaterialStock give it 0. Rows with a null MaterialKey form
    // one group of their own.
    v << ViewDef{q("MaterialOnHand"),
                 {{q("MaterialKey"), q("MaterialKey"), I}, {q("SumQuantity"), q("SUM(COALESCE(Quantity, 0))"), D}},
                 q("FROM MaterialAction GROUP BY MaterialKey")};

    // Every movement, with or without a task, together with the material's Vendor, Categories and
    // cType, so WHERE texts naming those columns select movements by their material.
    v << ViewDef{q("materialactionlist"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("MaterialKey"), q("ma.MaterialKey"), I},
                  {q("MaterialName"), q("m.MaterialName"), T},
                  {q("MUnit"), q("m.MUnit"), T},
                  {q("TaskKey"), q("ma.TaskKey"), I},
                  {q("Company"), q("ma.Company"), I},
                  {q("CompanyName"), x.companyName(q("c")), T},
                  {q("DocumentKey"), q("ma.DocumentKey"), I},
                  {q("EstQuantity"), q("ma.EstQuantity"), D},
                  {q("Quantity"), q("ma.Quantity"), D},
                  {q("EstPrice"), q("ma.EstPrice"), D},
                  {q("Price"), q("ma.Price"), D},
                  {q("Vendor"), q("m.Vendor"), I},
                  {q("Categories"), q("m.Categories"), I},
                  {q("cType"), q("m.cType"), I}},
                 q("FROM MaterialAction ma\n"
                   "LEFT JOIN Material m ON m.PKey = ma.MaterialKey\n"
                   "LEFT JOIN Company c ON c.PKey = ma.Company")};

    // Material time sheet: rows of MaterialStock (0 key,
    // 1 name, 2 stock) and the period of MaterialUsage take the Material
    // list's WherePart (Categories, cType, MaterialName, Vendor).
    v << ViewDef{q("MaterialStock"),
                 {{q("PKey"), q("m.PKey"), I},
                  {q("MaterialName"), q("m.MaterialName"), T},
                  {q("SumQuantity"), q("(SELECT COALESCE(SUM(COALESCE(oh.Quantity, 0)), 0) FROM MaterialAction oh WHERE oh.MaterialKey = m.PKey)"), D},
                  {q("MUnit"), q("m.MUnit"), T},
                  {q("Vendor"), q("m.Vendor"), I},
                  {q("Categories"), q("m.Categories"), I},
                  {q("cType"), q("m.cType"), I}},
                 q("FROM Material m")};

    // The inner JOIN to Material leaves out a movement whose MaterialKey matches no Material row,
    // while materialactionlist keeps such a row with null names.
    v << ViewDef{q("MaterialUsage"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("MaterialKey"), q("ma.MaterialKey"), I},
                  {q("MaterialName"), q("m.MaterialName"), T},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("Quantity"), q("ma.Quantity"), D},
                  {q("EstQuantity"), q("ma.EstQuantity"), D},
                  {q("TaskKey"), q("ma.TaskKey"), I},
                  {q("Vendor"), q("m.Vendor"), I},
                  {q("Categories"), q("m.Categories"), I},
                  {q("cType"), q("m.cType"), I}},
                 q("FROM MaterialAction ma\n"
                   "JOIN Material m ON m.PKey = ma.MaterialKey")};

    // Stored quantities as they are (task use negative).
    v << ViewDef{q("MaterialUsageEstAct"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("MaterialKey"), q("ma.MaterialKey"), I},
                  {q("TaskKey"), q("ma.TaskKey"), I},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("EstQuantity"), q("ma.EstQuantity"), D},
                  {q("Quantity"), q("ma.Quantity"), D},
                  {q("EstPrice"), q("ma.EstPrice"), D},
                  {q("Price"), q("ma.Price"), D}},
                 q("FROM MaterialAction ma")};

    // ------------------------------------------------------------------
    // Money.
    const QString moneyProjFrom = QStringLiteral(
        "FROM Task t\n"
        "JOIN MonAccountAction ma ON ma.TaskKey = t.PKey\n"
        "LEFT JOIN MonAccount a ON a.PKey = ma.AccountKey\n");
    // Company rows only (Person 0 or null), summed per project, company and account. The JOIN to
    // Task in moneyProjFrom leaves out rows without an existing task. Grouping by AccountKey and
    // CurrencyName keeps currencies apart. The rate averages are weighted by amount: 100 at 1.1
    // and 300 at 1.3 give (110 + 390) / 400 = 1.25.
    v << ViewDef{q("MoneyCompProject"),
                 {{q("Company"), q("ma.Company"), I},
                  {q("FullName"), x.companyName(q("c")), T},
                  {q("CurrencyName"), q("a.CurrencyName"), T},
                  {q("Estimate"), q("SUM(COALESCE(ma.EstAmount, 0))"), D},
                  {q("Actual"), q("SUM(COALESCE(ma.Amount, 0))"), D},
                  {q("AvgEstCurrRate"), wavg(q("ma.EstAmount"), q("ma.EstCurrRate")), D},
                  {q("AvgCurrRate"), wavg(q("ma.Amount"), q("ma.CurrRate")), D},
                  {q("Project"), q("t.Project"), I},
                  {q("AccountKey"), q("ma.AccountKey"), I}},
                 moneyProjFrom
                     + q("LEFT JOIN Company c ON c.PKey = ma.Company\n"
                         "WHERE COALESCE(ma.Person, 0) = 0\n"
                         "GROUP BY t.Project, ma.Company, ma.AccountKey, c.Fullname, c.CompanyName, a.CurrencyName")};
    // Person rows only: "ma.Person > 0" is false for null, so rows with a null Person go to
    // MoneyCompProject's COALESCE test instead. The name columns are grouped for personName, as in
    // JobProject.
    v << ViewDef{q("MoneyPersProject"),
                 {{q("Person"), q("ma.Person"), I},
                  {q("FullName"), x.personName(q("pe")), T},
                  {q("CurrencyName"), q("a.CurrencyName"), T},
                  {q("Estimate"), q("SUM(COALESCE(ma.EstAmount, 0))"), D},
                  {q("Actual"), q("SUM(COALESCE(ma.Amount, 0))"), D},
                  {q("AvgEstCurrRate"), wavg(q("ma.EstAmount"), q("ma.EstCurrRate")), D},
                  {q("AvgCurrRate"), wavg(q("ma.Amount"), q("ma.CurrRate")), D},
                  {q("Project"), q("t.Project"), I},
                  {q("AccountKey"), q("ma.AccountKey"), I}},
                 moneyProjFrom
                     + q("LEFT JOIN Person pe ON pe.PKey = ma.Person\n"
                         "WHERE ma.Person > 0\n"
                         "GROUP BY t.Project, ma.Person, ma.AccountKey, pe.Fullname, pe.FirstName, pe.LastName, "
                         "a.CurrencyName")};

    // The shared head of the row-level money views. Every join is LEFT, so rows without an
    // account, task or document stay, with null names. The trailing newline lets the next JOIN or
    // WHERE be appended directly. Here ma is MonAccountAction, even though the material views use
    // the same alias for MaterialAction.
    const QString moneyJoins = q("FROM MonAccountAction ma\n"
                                 "LEFT JOIN MonAccount a ON a.PKey = ma.AccountKey\n"
                                 "LEFT JOIN Task t ON t.PKey = ma.TaskKey\n"
                                 "LEFT JOIN Project p ON p.PKey = t.Project\n"
                                 "LEFT JOIN Document d ON d.PKey = ma.DocumentKey\n");
    // Company rows (Person = 0), by position: 0 key, 1 DateAct,
    // 2 account, 3 currency, 4 EstAmount, 5 Amount, 6 EstCurrRate,
    // 7 CurrRate, 8 company name, 9 document name, 10 Company,
    // 11 DocumentKey, 12 TaskKey, 13 AccountKey, 14 TaskName (read by name).
    v << ViewDef{q("MoneyTaskCompany"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("AccountName"), q("a.AccountName"), T},
                  {q("CurrencyName"), q("a.CurrencyName"), T},
                  {q("EstAmount"), q("ma.EstAmount"), D},
                  {q("Amount"), q("ma.Amount"), D},
                  {q("EstCurrRate"), q("ma.EstCurrRate"), D},
                  {q("CurrRate"), q("ma.CurrRate"), D},
                  {q("CompanyName"), x.companyName(q("c")), T},
                  {q("DocumentName"), q("d.DocumentName"), T},
                  {q("Company"), q("ma.Company"), I},
                  {q("DocumentKey"), q("ma.DocumentKey"), I},
                  {q("TaskKey"), q("ma.TaskKey"), I},
                  {q("AccountKey"), q("ma.AccountKey"), I},
                  {q("TaskName"), x.taskName(q("t"), q("p")), T}},
                 moneyJoins
                     + q("LEFT JOIN Company c ON c.PKey = ma.Company\n"
                         "WHERE COALESCE(ma.Person, 0) = 0")};
    // Person rows (Person > 0), fourteen columns: as above with the
    // person's name in 8 and Person in 10.
    v << ViewDef{q("MoneyTaskPerson"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("AccountName"), q("a.AccountName"), T},
                  {q("CurrencyName"), q("a.CurrencyName"), T},
                  {q("EstAmount"), q("ma.EstAmount"), D},
                  {q("Amount"), q("ma.Amount"), D},
                  {q("EstCurrRate"), q("ma.EstCurrRate"), D},
                  {q("CurrRate"), q("ma.CurrRate"), D},
                  {q("PersonName"), x.personName(q("pe")), T},
                  {q("DocumentName"), q("d.DocumentName"), T},
                  {q("Person"), q("ma.Person"), I},
                  {q("DocumentKey"), q("ma.DocumentKey"), I},
                  {q("TaskKey"), q("ma.TaskKey"), I},
                  {q("AccountKey"), q("ma.AccountKey"), I}},
                 moneyJoins
                     + q("LEFT JOIN Person pe ON pe.PKey = ma.Person\n"
                         "WHERE ma.Person > 0")};
    // Payments of a person, fourteen columns: 8 task name,
    // 10 Person, 11 DocumentKey, 12 TaskKey, 13 AccountKey.
    v << ViewDef{q("MoneyPerson"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("AccountName"), q("a.AccountName"), T},
                  {q("CurrencyName"), q("a.CurrencyName"), T},
                  {q("EstAmount"), q("ma.EstAmount"), D},
                  {q("Amount"), q("ma.Amount"), D},
                  {q("EstCurrRate"), q("ma.EstCurrRate"), D},
                  {q("CurrRate"), q("ma.CurrRate"), D},
                  {q("TaskName"), x.taskName(q("t"), q("p")), T},
                  {q("DocumentName"), q("d.DocumentName"), T},
                  {q("Person"), q("ma.Person"), I},
                  {q("DocumentKey"), q("ma.DocumentKey"), I},
                  {q("TaskKey"), q("ma.TaskKey"), I},
                  {q("AccountKey"), q("ma.AccountKey"), I}},
                 moneyJoins + q("WHERE ma.Person > 0")};
    // Money rows of an account, thirteen columns: 0 key,
    // 1 DateAct, 2 party name, 3 EstAmount, 4 Amount, 5 EstCurrRate,
    // 6 CurrRate, 7 task name, 8 document name, 9 party key,
    // 10 DocumentKey, 11 TaskKey, 12 AccountKey.
    v << ViewDef{q("MonActionCompany"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("CompanyName"), x.companyName(q("c")), T},
                  {q("EstAmount"), q("ma.EstAmount"), D},
                  {q("Amount"), q("ma.Amount"), D},
                  {q("EstCurrRate"), q("ma.EstCurrRate"), D},
                  {q("CurrRate"), q("ma.CurrRate"), D},
                  {q("TaskName"), x.taskName(q("t"), q("p")), T},
                  {q("DocumentName"), q("d.DocumentName"), T},
                  {q("Company"), q("ma.Company"), I},
                  {q("DocumentKey"), q("ma.DocumentKey"), I},
                  {q("TaskKey"), q("ma.TaskKey"), I},
                  {q("AccountKey"), q("ma.AccountKey"), I}},
                 moneyJoins
                     + q("LEFT JOIN Company c ON c.PKey = ma.Company\n"
                         "WHERE COALESCE(ma.Person, 0) = 0")};
    // The same thirteen columns as MonActionCompany, with the person's name and key in place of
    // the company's; the two views split the rows by the same Person test.
    v << ViewDef{q("MonActionPerson"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("PersonName"), x.personName(q("pe")), T},
                  {q("EstAmount"), q("ma.EstAmount"), D},
                  {q("Amount"), q("ma.Amount"), D},
                  {q("EstCurrRate"), q("ma.EstCurrRate"), D},
                  {q("CurrRate"), q("ma.CurrRate"), D},
                  {q("TaskName"), x.taskName(q("t"), q("p")), T},
                  {q("DocumentName"), q("d.DocumentName"), T},
                  {q("Person"), q("ma.Person"), I},
                  {q("DocumentKey"), q("ma.DocumentKey"), I},
                  {q("TaskKey"), q("ma.TaskKey"), I},
                  {q("AccountKey"), q("ma.AccountKey"), I}},
                 moneyJoins
                     + q("LEFT JOIN Person pe ON pe.PKey = ma.Person\n"
                         "WHERE ma.Person > 0")};
    // Money order of a document, thirteen columns, 8 AccountKey.
    v << ViewDef{q("MonAccountDocument"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("AccountName"), q("a.AccountName"), T},
                  {q("CurrencyName"), q("a.CurrencyName"), T},
                  {q("EstAmount"), q("ma.EstAmount"), D},
                  {q("Amount"), q("ma.Amount"), D},
                  {q("EstCurrRate"), q("ma.EstCurrRate"), D},
                  {q("CurrRate"), q("ma.CurrRate"), D},
                  {q("AccountKey"), q("ma.AccountKey"), I},
                  {q("DocumentKey"), q("ma.DocumentKey"), I},
                  {q("TaskKey"), q("ma.TaskKey"), I},
                  {q("Company"), q("ma.Company"), I},
                  {q("Person"), q("ma.Person"), I}},
                 q("FROM MonAccountAction ma\n"
                   "LEFT JOIN MonAccount a ON a.PKey = ma.AccountKey")};

    // A raw per-account sum with no rate, like MonAccountList's OnHand, but an account without
    // actions has no row here.
    v << ViewDef{q("MonAccountOnHand"),
                 {{q("AccountKey"), q("AccountKey"), I}, {q("SumofAmount"), q("SUM(COALESCE(Amount, 0))"), D}},
                 q("FROM MonAccountAction GROUP BY AccountKey")};

    // All money rows with names; Categories and cType are the account's
    // (the Account list's WherePart applies to it in the time sheet).
    v << ViewDef{q("MoneyActionList"),
                 {{q("PKey"), q("ma.PKey"), I},
                  {q("DateAct"), q("ma.DateAct"), DT},
                  {q("AccountKey"), q("ma.AccountKey"), I},
                  {q("AccountName"), q("a.AccountName"), T},
                  {q("CurrencyName"), q("a.CurrencyName"), T},
                  {q("Company"), q("ma.Company"), I},
                  {q("CompanyName"), x.companyName(q("c")), T},
                  {q("Person"), q("ma.Person"), I},
                  {q("PersonName"), x.personName(q("pe")), T},
                  {q("TaskKey"), q("ma.TaskKey"), I},
                  {q("DocumentKey"), q("ma.DocumentKey"), I},
                  {q("EstAmount"), q("ma.EstAmount"), D},
                  {q("Amount"), q("ma.Amount"), D},
                  {q("EstCurrRate"), q("ma.EstCurrRate"), D},
                  {q("CurrRate"), q("ma.CurrRate"), D},
                  {q("Categories"), q("a.Categories"), I},
                  {q("cType"), q("a.cType"), I}},
                 q("FROM MonAccountAction ma\n"
                   "LEFT JOIN MonAccount a ON a.PKey = ma.AccountKey\n"
                   "LEFT JOIN Company c ON c.PKey = ma.Company\n"
                   "LEFT JOIN Person pe ON pe.PKey = ma.Person")};

    // ------------------------------------------------------------------
    // Person time sheet: the Person list's WherePart applies
    // (Categories, cType, LastName, CompanyKey). Rows of a person come
    // together.
    v << ViewDef{q("PersonUsage"),
                 {{q("PersonKey"), q("pj.PersonKey"), I},
                  {q("PersonName"), x.personName(q("pe")), T},
                  {q("TaskName"), x.taskName(q("t"), q("p")), T},
                  {q("Estimate"), q("SUM(COALESCE(pj.EstJobHours, 0))"), D},
                  {q("Actual"), q("SUM(COALESCE(pj.JobHours, 0))"), D},
                  {q("TaskKey"), q("pj.TaskKey"), I},
                  {q("LastName"), q("pe.LastName"), T},
                  {q("CompanyKey"), q("pe.CompanyKey"), I},
                  {q("Categories"), q("pe.Categories"), I},
                  {q("cType"), q("pe.cType"), I}},
                 q("FROM Person pe\n"
                   "JOIN PersonJob pj ON pj.PersonKey = pe.PKey\n"
                   "LEFT JOIN Task t ON t.PKey = pj.TaskKey\n"
                   "LEFT JOIN Project p ON p.PKey = t.Project\n"
                   "GROUP BY pj.PersonKey, pj.TaskKey, pe.Fullname, pe.FirstName, pe.LastName, pe.CompanyKey,\n"
                   "  pe.Categories, pe.cType, t.TskName, p.ProjectName\n"
                   "ORDER BY 2, 1, 3")};

    // One row per job row, with no sums. The inner JOIN to Person drops job rows without a
    // matching person. The person's LastName, CompanyKey, Categories and cType are carried along
    // so the Person list's WherePart applies.
    v << ViewDef{q("PersonUsageAct"),
                 {{q("DateFrom"), q("pj.DateFrom"), DT},
                  {q("DateTo"), q("pj.DateTo"), DT},
                  {q("JobHours"), q("pj.JobHours"), D},
                  {q("EstJobHours"), q("pj.EstJobHours"), D},
                  {q("TaskKey"), q("pj.TaskKey"), I},
                  {q("PersonKey"), q("pj.PersonKey"), I},
                  {q("PKey"), q("pj.PKey"), I},
                  {q("LastName"), q("pe.LastName"), T},
                  {q("CompanyKey"), q("pe.CompanyKey"), I},
                  {q("Categories"), q("pe.Categories"), I},
                  {q("cType"), q("pe.cType"), I}},
                 q("FROM PersonJob pj\n"
                   "JOIN Person pe ON pe.PKey = pj.PersonKey")};

    // ------------------------------------------------------------------
    // Day plan of a person: a person's projects and tasks are
    // those it manages or works on (PersonJob); its documents are those
    // assigned to it, StatusR being 0 when the document or the assignment
    // is finished.
    v << ViewDef{q("personproject"),
                 {{q("PKey"), q("p.PKey"), I},
                  {q("PrFullname"), q("p.PrFullname"), T},
                  {q("ProjectName"), q("p.ProjectName"), T},
                  {q("StartDate"), q("p.StartDate"), DT},
                  {q("DeliveryDate"), q("p.DeliveryDate"), DT},
                  {q("PersonKey"), q("p.Manager"), I},
                  {q("Status"), q("p.Status"), I},
                  {q("StatusR"), statusR(q("st")), I}},
                 q("FROM Project p\n"
                   "LEFT JOIN Statusn st ON st.PKey = p.Status\n"
                   "WHERE p.Manager > 0"),
                 // Projects the person works on (one row per project; the
                 // managed ones come from the first arm).
                 {q("p.PKey"), q("p.PrFullname"), q("p.ProjectName"), q("p.StartDate"), q("p.DeliveryDate"),
                  q("pj.PersonKey"), q("p.Status"), statusR(q("st"))},
                 q("FROM PersonJob pj\n"
                   "JOIN Task t ON t.PKey = pj.TaskKey\n"
                   "JOIN Project p ON p.PKey = t.Project\n"
                   "LEFT JOIN Statusn st ON st.PKey = p.Status\n"
                   "WHERE pj.PersonKey > 0 AND COALESCE(p.Manager, 0) <> pj.PersonKey\n"
                   "  AND pj.PKey = (SELECT MIN(p2.PKey) FROM PersonJob p2 JOIN Task t2 ON t2.PKey = p2.TaskKey\n"
                   "    WHERE p2.PersonKey = pj.PersonKey AND t2.Project = t.Project)")};

    // The first arm lists tasks a person manages, with the manager as PersonKey. The second arm
    // lists tasks the person has job rows on but does not manage. Its MIN(PKey) test keeps one of
    // that person's job rows per task: job rows 12 and 15 of person 7 on task 3 yield one row,
    // from row 12. Each task thus appears once per person, whether managed or worked on;
    // personproject applies the same test per project.
    v << ViewDef{q("persontask"),
                 {{q("PKey"), q("t.PKey"), I},
                  {q("TskName"), q("t.TskName"), T},
                  {q("ProjectName"), q("p.ProjectName"), T},
                  {q("StartDate"), q("t.StartDate"), DT},
                  {q("DeliveryDate"), q("t.DeliveryDate"), DT},
                  {q("StatusR"), statusR(q("st")), I},
                  {q("PersonKey"), q("t.Manager"), I},
                  {q("Status"), q("t.Status"), I},
                  {q("Project"), q("t.Project"), I}},
                 q("FROM Task t\n"
                   "LEFT JOIN Project p ON p.PKey = t.Project\n"
                   "LEFT JOIN Statusn st ON st.PKey = t.Status\n"
                   "WHERE t.Manager > 0"),
                 // Tasks the person works on (one row per task).
                 {q("t.PKey"), q("t.TskName"), q("p.ProjectName"), q("t.StartDate"), q("t.DeliveryDate"),
                  statusR(q("st")), q("pj.PersonKey"), q("t.Status"), q("t.Project")},
                 q("FROM PersonJob pj\n"
                   "JOIN Task t ON t.PKey = pj.TaskKey\n"
                   "LEFT JOIN Project p ON p.PKey = t.Project\n"
                   "LEFT JOIN Statusn st ON st.PKey = t.Status\n"
                   "WHERE pj.PersonKey > 0 AND COALESCE(t.Manager, 0) <> pj.PersonKey\n"
                   "  AND pj.PKey = (SELECT MIN(p2.PKey) FROM PersonJob p2\n"
                   "    WHERE p2.PersonKey = pj.PersonKey AND p2.TaskKey = pj.TaskKey)")};

    // One row per assignment; the inner JOIN to Document drops assignments whose document is
    // missing. For StatusR, a document status with StatusR 1 and an assignment status with StatusR
    // 0 give 0, and a missing status on either side counts as 1.
    v << ViewDef{q("persondocument"),
                 {{q("PKey"), q("d.PKey"), I},
                  {q("DocumentName"), q("d.DocumentName"), T},
                  {q("DateEnd"), q("da.DateEnd"), DT},
                  {q("DateAssign"), q("da.DateAssign"), DT},
                  {q("StatusR"), q("CASE WHEN COALESCE(sd.StatusR, 1) > 0 AND COALESCE(sa.StatusR, 1) > 0 "
                                   "THEN 1 ELSE 0 END"),
                   I},
                  {q("Replied"), q("d.Replied"), I},
                  {q("PersonKey"), q("da.PersonKey"), I},
                  {q("AssignKey"), q("da.PKey"), I},
                  {q("Status"), q("da.Status"), I},
                  {q("DateRepl"), q("d.DateRepl"), DT}},
                 q("FROM DocumentAssign da\n"
                   "JOIN Document d ON d.PKey = da.DocumentKey\n"
                   "LEFT JOIN Statusn sd ON sd.PKey = d.Status\n"
                   "LEFT JOIN Statusn sa ON sa.PKey = da.Status")};

    // ------------------------------------------------------------------
    // Cost summaries. Read by position on the project
    // editor's tabs: 0 key, 1 name, 2 status, 3 start, 4 end, 5 EstimateJob,
    // 6 ActualJob, 7 EstimateMat, 8 ActualMat, 9 EstimateExpenses (total),
    // 10 ActualExpenses; 11 and 12 (TaskInfo: 11 to 13) hidden.
    const QString projTasks = q("PersonJob pj JOIN Task tj ON tj.PKey = pj.TaskKey WHERE tj.Project = p.PKey");
    // Like projTasks, this is a FROM ... WHERE text for jobCost and matCost, correlated on the
    // outer project p through the task join.
    const QString projMat = q("MaterialAction ma JOIN Task tm ON tm.PKey = ma.TaskKey WHERE tm.Project = p.PKey");
    // Each of these four subqueries is written into the view's SQL twice: once as its own column
    // and once inside an Expenses sum.
    const QString estJobP = jobCost(q("EstJobHours"), q("EstRate"), projTasks);
    // The actual variants read JobHours, ActRate, Quantity and Price; the estimate variants read
    // the Est columns of the same rows.
    const QString actJobP = jobCost(q("JobHours"), q("ActRate"), projTasks);
    const QString estMatP = matCost(q("EstQuantity"), q("EstPrice"), projMat);
    const QString actMatP = matCost(q("Quantity"), q("Price"), projMat);
    // Costs come from the rows of the project's tasks. For example, 8 estimated hours at 50 and an
    // estimated use of -4 at 2.5 give EstimateJob 400, EstimateMat 10 and EstimateExpenses 410. A
    // project without tasks gets 0 in all six cost columns.
    v << ViewDef{q("ProjectInfo"),
                 {{q("PKey"), q("p.PKey"), I},
                  {q("ProjectName"), q("p.ProjectName"), T},
                  {q("StatusDesc"), q("st.StatusDesc"), T},
                  {q("StartDate"), q("p.StartDate"), DT},
                  {q("DeliveryDate"), q("p.DeliveryDate"), DT},
                  {q("EstimateJob"), estJobP, D},
                  {q("ActualJob"), actJobP, D},
                  {q("EstimateMat"), estMatP, D},
                  {q("ActualMat"), actMatP, D},
                  {q("EstimateExpenses"), estJobP + QStringLiteral(" + ") + estMatP, D},
                  {q("ActualExpenses"), actJobP + QStringLiteral(" + ") + actMatP, D},
                  {q("Parent"), q("p.Parent"), I},
                  {q("Status"), q("p.Status"), I}},
                 q("FROM Project p\n"
                   "LEFT JOIN Statusn st ON st.PKey = p.Status")};

    // Correlated on the outer task t directly, so no Task join is needed here, unlike in
    // projTasks.
    const QString taskJob = q("PersonJob pj WHERE pj.TaskKey = t.PKey");
    const QString taskMat = q("MaterialAction ma WHERE ma.TaskKey = t.PKey");
    const QString estJobT = jobCost(q("EstJobHours"), q("EstRate"), taskJob);
    const QString actJobT = jobCost(q("JobHours"), q("ActRate"), taskJob);
    // matCost negates the sum, so task use stored negative counts as a positive cost, and a row
    // stored positive lowers the cost.
    const QString estMatT = matCost(q("EstQuantity"), q("EstPrice"), taskMat);
    const QString actMatT = matCost(q("Quantity"), q("Price"), taskMat);
    // The same columns as ProjectInfo, computed for one task: Project replaces Parent at index 11,
    // and PercentComplete is added at index 13.
    v << ViewDef{q("TaskInfo"),
                 {{q("PKey"), q("t.PKey"), I},
                  {q("TskName"), q("t.TskName"), T},
                  {q("StatusDesc"), q("st.StatusDesc"), T},
                  {q("StartDate"), q("t.StartDate"), DT},
                  {q("DeliveryDate"), q("t.DeliveryDate"), DT},
                  {q("EstimateJob"), estJobT, D},
                  {q("ActualJob"), actJobT, D},
                  {q("EstimateMat"), estMatT, D},
                  {q("ActualMat"), actMatT, D},
                  {q("EstimateExpenses"), estJobT + QStringLiteral(" + ") + estMatT, D},
                  {q("ActualExpenses"), actJobT + QStringLiteral(" + ") + actMatT, D},
                  {q("Project"), q("t.Project"), I},
                  {q("Status"), q("t.Status"), I},
                  {q("PercentComplete"), q("t.PercentComplete"), I}},
                 q("FROM Task t\n"
                   "LEFT JOIN Statusn st ON st.PKey = t.Status")};

    // One row per task, with both the combined "Project:Task" text and its parts. The LEFT JOIN
    // keeps tasks without a project; their TaskName is the bare TskName.
    v << ViewDef{q("ProjTaskName"),
                 {{q("PKey"), q("t.PKey"), I},
                  {q("TaskName"), x.taskName(q("t"), q("p")), T},
                  {q("ProjectName"), q("p.ProjectName"), T},
                  {q("TskName"), q("t.TskName"), T},
                  {q("Project"), q("t.Project"), I}},
                 q("FROM Task t\n"
                   "LEFT JOIN Project p ON p.PKey = t.Project")};

    // ------------------------------------------------------------------
    // Task links. PredTaskList by position: 0 link key,
    // 1 PredTask, 2 predecessor's name, 3 type text, 4 Lag, 5 PredType,
    // 6 TaskKey (not shown), 7 predecessor's start, 8 its end.
    v << ViewDef{q("PredTaskList"),
                 {{q("PKey"), q("pd.PKey"), I},
                  {q("PredTask"), q("pd.PredTask"), I},
                  {q("TskName"), q("t.TskName"), T},
                  {q("PreTypeDescr"), q("ptp.PreTypeDescr"), T},
                  {q("Lag"), q("pd.Lag"), T},
                  {q("PredType"), q("pd.PredType"), I},
                  {q("TaskKey"), q("pd.TaskKey"), I},
                  {q("StartDate"), q("t.StartDate"), DT},
                  {q("DeliveryDate"), q("t.DeliveryDate"), DT}},
                 q("FROM Predecessor pd\n"
                   "LEFT JOIN Task t ON t.PKey = pd.PredTask\n"
                   "LEFT JOIN PredType ptp ON ptp.PKey = pd.PredType")};

    // Gives the dates of both ends of each link: pt is the PredTask row and t the link's own
    // TaskKey row. The inner joins drop a link if either task is missing. Lag stays text.
    v << ViewDef{q("PredTaskO"),
                 {{q("TaskKey"), q("pd.TaskKey"), I},
                  {q("PredType"), q("pd.PredType"), I},
                  {q("Lag"), q("pd.Lag"), T},
                  {q("StartPred"), q("pt.StartDate"), DT},
                  {q("DeliveryPred"), q("pt.DeliveryDate"), DT},
                  {q("StartTask"), q("t.StartDate"), DT},
                  {q("DeliveryTask"), q("t.DeliveryDate"), DT},
                  {q("PKey"), q("pd.PKey"), I},
                  {q("PredTask"), q("pd.PredTask"), I}},
                 q("FROM Predecessor pd\n"
                   "JOIN Task pt ON pt.PKey = pd.PredTask\n"
                   "JOIN Task t ON t.PKey = pd.TaskKey")};

    // The list is rebuilt on every call, unlike tables(), because its text depends on the engine.
    return v;
}

} // namespace tess::schema
