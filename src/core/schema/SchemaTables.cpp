/*
 * Turns compact "Name Kind; ..." column texts into the shared table model, and turns that model
 * into engine-specific CREATE TABLE, CREATE INDEX and CREATE VIEW text. build() parses each
 * table's column text with parseColumns and its index lists with names. tables() keeps the result
 * in one function-local static, so every caller reads the same vector. createTableSql maps each
 * column through columnSql, the only place where the engine changes a column's spelling.
 * createIndexSql and createViewSql write the same text for both engines.
 */
#include "SchemaModel.h"

#include "core/data/Recordset.h"

namespace tess::schema {

namespace {

// Columns are written as one text: "Name Kind; Name Kind; ...".
// Kinds: K counter key, L 32-bit integer, I 16-bit integer, D double,
// T text, M long text, H case-sensitive text (a password hash), DT date/time.
QVector<ColumnDef> parseColumns(const char *columnText)
{
    // Splits on ';' and drops empty items, then simplified() trims each item and folds runs of
    // spaces into one. So " UserRecord L", the item that follows kRights' trailing "; ", still
    // splits into exactly a name and a kind. Each item must hold those two words; the assertion
    // stops debug builds otherwise.
    QVector<ColumnDef> out;
    const QStringList items = QString::fromLatin1(columnText).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList parts = item.simplified().split(QLatin1Char(' '));
        Q_ASSERT(parts.size() == 2);
        const QString &k = parts[1];
        // Text is the starting value so that, where Q_ASSERT_X is compiled out in release builds,
        // an unknown kind letter yields a text column and not an uninitialised kind.
        Kind kind = Kind::Text;
        if (k == QLatin1String("K"))
            kind = Kind::Key;
        else if (k == QLatin1String("L"))
            kind = Kind::Long;
        else if (k == QLatin1String("I"))
            kind = Kind::Short;
        else if (k == QLatin1String("D"))
            kind = Kind::Double;
        else if (k == QLatin1String("T"))
            kind = Kind::Text;
        else if (k == QLatin1String("M"))
            kind = Kind::Memo;
        else if (k == QLatin1String("H"))
            kind = Kind::ExactText;
        else if (k == QLatin1String("DT"))
            kind = Kind::DateTime;
        else
            Q_ASSERT_X(false, "schema", "unknown column kind");
        // Columns keep the order of the text, and createTableSql emits them in that order; every
        // table built here lists its K column first.
        out.append({parts[0], kind});
    }
    return out;
}

// Turns a comma list into trimmed names: "Parent, Code" gives ["Parent", "Code"]. An empty text
// gives an empty list, which is how mainTable's default unique argument means no unique index.
QStringList names(const char *list)
{
    QStringList out;
    for (const QString &n : QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << n.trimmed();
    return out;
}

// Every table of the main and child sections below is built through here, so all of them get
// TableRole::Main; only the group loop and the lookup entries set another role.
TableDef mainTable(const char *name, const char *cols, const char *indexed, const char *unique = "")
{
    return {QString::fromLatin1(name), TableRole::Main, parseColumns(cols), names(indexed), names(unique)};
}

// Twenty-three permission columns, each a 16-bit integer (I), spliced into the users column text
// between cType and UserRecord. It ends in "; " so the item that follows parses as a column of its
// own.
const char *const kRights =
    "CompanyShow I; CompanyNew I; CompanyEdit I; PersonShow I; PersonNew I; PersonEdit I; "
    "ProjectShow I; ProjectNew I; ProjectEdit I; TaskShow I; TaskNew I; TaskEdit I; TaskShowOnly I; "
    "MaterialShow I; MaterialNew I; MaterialEdit I; AccountShow I; AccountNew I; AccountEdit I; "
    "DocumentShow I; DocumentNew I; DocumentEdit I; DocumentShowOnly I; ";

// Tables are appended in a fixed order: nine main tables, eight child tables, then 23 group tables
// (three per kind, two for Task) and five lookups.
QVector<TableDef> build()
{
    QVector<TableDef> t;

    // --- Main tables -------------------------------------------------
    t << mainTable("Person",
                   "PKey K; Title T; FirstName T; MiddleName T; LastName T; Suffix T; Fullname T; Company T; "
                   "CompanyKey L; Department T; JobTitle T; Street T; Street2 T; Street3 T; City T; State T; "
                   "PostalCode T; Country T; Phone T; Phone2 T; MobilePhone T; Fax T; EmailAddress T; Webpage T; "
                   "Birthday DT; HourlyRate D; Categories L; cType L; UserRecord L",
                   "CompanyKey, Categories, cType, UserRecord, LastName, EmailAddress");
    t << mainTable("Company",
                   "PKey K; CompanyName T; Fullname T; BillingAddress1 T; BillingAddress2 T; BillingAddress3 T; "
                   "BillingAddress4 T; BillingCity T; BillingState T; BillingCountry T; BillingPostalCode T; "
                   "ShippAddress1 T; ShippAddress2 T; ShippAddress3 T; ShippAddress4 T; ShippCity T; ShippState T; "
                   "ShippCountry T; ShippPostalCode T; Phone1 T; Phone2 T; Fax T; Email T; Webpage T; "
                   "AccountNumber T; Bank T; CreditLimit D; PaymentTerm T; ResaleNumber T; Contact T; "
                   "ContactKey L; AltContact T; AltContactKey L; InActive I; Comments M; Parent L; "
                   "Categories L; cType L; UserRecord L",
                   "ContactKey, AltContactKey, Parent, Categories, cType, UserRecord, CompanyName, Fullname, Email");
    // Status and Priority hold keys that the views join to Statusn and Priority; Client and
    // Manager hold the keys of a Company and a Person row.
    t << mainTable("Project",
                   "PKey K; ProjectName T; PrFullname T; Department T; StartDate DT; DeliveryDate DT; "
                   "EstimateCost D; Client L; Manager L; Priority L; Status L; Percent L; Parent L; Comments M; "
                   "Categories L; cType L; UserRecord L; TimeRecord DT",
                   "Client, Manager, Parent, Categories, cType, UserRecord, ProjectName, StartDate, DeliveryDate");
    // Project holds the PKey of the task's Project row, which the views join on. Duration,
    // UnitDuration, LabourHours and restDay are 32-bit integers, not doubles.
    t << mainTable("Task",
                   "PKey K; TskName T; Project L; StartDate DT; DeliveryDate DT; Duration L; UnitDuration L; "
                   "LabourHours L; restDay L; Department T; EstimateCost D; ActualCost D; Manager L; Priority L; "
                   "Status L; PercentComplete L; Notes M; Categories L; cType L; UserRecord L; TimeRecord DT",
                   "Project, Manager, Categories, cType, UserRecord, StartDate, DeliveryDate");
    t << mainTable("Material",
                   "PKey K; MaterialName T; MaterialID T; MaterialLabel T; BarCode T; MUnit T; Cost D; "
                   "SalesPrice D; OnHand D; Vendor L; Notes M; Categories L; cType L; UserRecord L; TimeRecord DT",
                   "Vendor, Categories, cType, UserRecord, MaterialName");
    // Swift is text (a SWIFT/BIC code has letters), not a number.
    t << mainTable("MonAccount",
                   "PKey K; AccountName T; CurrencyName T; AccountNumber T; Swift T; BankName T; BankAddress T; "
                   "BankAddress2 T; BankAddress3 T; BankAddress4 T; BankCity T; BankState T; BankCountry T; "
                   "BankPostalCode T; BankPhone T; BankEmail T; BankWeb T; CompanyKey L; PersonKey L; Notes M; "
                   "Categories L; cType L; UserRecord L; TimeRecord DT",
                   "CompanyKey, PersonKey, Categories, cType, UserRecord, AccountName");
    // EmailTo and Attachments are long text (M), while EmailFrom and EmailReplyTo are plain text.
    // MessageID has a plain index and no unique one, so a message key may be stored more than
    // once.
    t << mainTable("Document",
                   "PKey K; DocumentName T; Subject T; DateCreate DT; DateRec DT; DateRepl DT; CompanyFrom L; "
                   "CompanyTo L; PersonFrom L; PersonTo L; ProjectKey L; TaskKey L; ParentD L; Status L; "
                   "Replied L; Priority L; TypeMatOp L; TypeMonOp L; EmailFrom T; EmailTo M; EmailReplyTo T; "
                   "Attachments M; MessageID T; Notes M; Categories L; cType L; UserRecord L; TimeRecord DT",
                   "CompanyFrom, CompanyTo, PersonFrom, PersonTo, ProjectKey, TaskKey, ParentD, Categories, cType, "
                   "UserRecord, DocumentName, DateCreate, DateRepl, MessageID");
    // UserName is unique without regard to case; UPassword holds an
    // argon2id hash (PasswordHash), never the password; empty or null
    // means "no password yet".
    t << mainTable("users",
                   (QByteArray("PKey K; UserName T; UPassword H; PersonKey L; Status I; Categories L; cType L; ")
                    + kRights + "UserRecord L; TimeRecord DT")
                       .constData(),
                   "PersonKey, Categories, cType, UserRecord", "UserName");
    // Remind is a 16-bit integer, RemPeriod a double and RemUnit an integer. StartDate and RemDate
    // are indexed; they are the dates the calendar views expose.
    t << mainTable("Calendar",
                   "PKey K; ESubject T; ELocation T; StartDate DT; FinishDate DT; Notes M; Priority L; Status L; "
                   "Initiator L; Remind I; RemPeriod D; RemUnit L; RemDate DT; UserRecord L; TimeRecord DT",
                   "Initiator, UserRecord, StartDate, RemDate");

    // --- Child tables ------------------------------------------------
    t << mainTable("PersonJob",
                   "PKey K; PersonKey L; TaskKey L; Company L; DateFrom DT; DateTo DT; JobHours D; ActRate D; "
                   "EstJobHours D; EstRate D; UserRecord L; TimeRecord DT",
                   "PersonKey, TaskKey, Company, UserRecord, DateFrom, DateTo");
    // One row per stock movement. Quantity is signed: the views treat task use as negative, so
    // summing Quantity over a MaterialKey gives the stock that MaterialList and MaterialStock
    // show.
    t << mainTable("MaterialAction",
                   "PKey K; MaterialKey L; TaskKey L; Company L; DocumentKey L; DateAct DT; Quantity D; Price D; "
                   "EstQuantity D; EstPrice D; UserRecord L; TimeRecord DT",
                   "MaterialKey, TaskKey, Company, DocumentKey, UserRecord, DateAct");
    // Each row carries both Person and Company. The views treat Person > 0 as a person row, and a
    // Person of 0 or null as a company row.
    t << mainTable("MonAccountAction",
                   "PKey K; AccountKey L; TaskKey L; DocumentKey L; Person L; Company L; DateAct DT; Amount D; "
                   "EstAmount D; CurrRate D; EstCurrRate D; UserRecord L; TimeRecord DT",
                   "AccountKey, TaskKey, DocumentKey, Person, Company, UserRecord, DateAct");
    // Lag is text (T), not a number; PredType holds a key of the PredType lookup.
    t << mainTable("Predecessor",
                   "PKey K; TaskKey L; PredTask L; PredType L; Lag T; UserRecord L; TimeRecord DT",
                   "TaskKey, PredTask, UserRecord");
    t << mainTable("DocumentAssign",
                   "PKey K; DocumentKey L; PersonKey L; DateAssign DT; DateEnd DT; Resolution M; Notes M; Status L",
                   "DocumentKey, PersonKey, DateEnd");
    // Like DocumentAssign, this table has neither UserRecord nor TimeRecord.
    t << mainTable("DocumentFiles", "PKey K; DocumentKey L; FileLocation T; Notes M", "DocumentKey");
    t << mainTable("Marketing",
                   "PKey K; PersonKey L; DocumentKey L; DateSent DT; SendType T; Notes M; UserRecord L; "
                   "TimeRecord DT",
                   "PersonKey, DocumentKey, UserRecord");
    t << mainTable("CalParticipant",
                   "PKey K; CalendarKey L; PersonKey L; Remind I; RemDate DT; Notes M; UserRecord L; TimeRecord DT",
                   "CalendarKey, PersonKey, UserRecord, RemDate");

    // --- Group, type and alphabet tables (one shape) ------------------
    const char *groupCols = "GroupID K; GroupName T; Parent L; Ierarch T; Code L; UserRecord L; TimeRecord DT";
    // "Users" is capitalised here, so its group tables are UsersGroup, UsersType and UsersABC,
    // although the main table is named "users".
    const char *kinds[] = {"Person", "Company", "Project", "Task", "Material", "MonAccount", "Document", "Users"};
    for (const char *kind : kinds) {
        const QString k = QString::fromLatin1(kind);
        QStringList suffixes{QStringLiteral("Group"), QStringLiteral("Type")};
        // Task gets no ABC table: "Task" yields TaskGroup and TaskType only. Every other kind
        // yields three tables, e.g. "Person" gives PersonGroup, PersonType and PersonABC.
        if (k != QLatin1String("Task"))
            suffixes << QStringLiteral("ABC");
        // All group tables share one column text and index Parent and Code. None has a unique
        // index, so duplicate GroupName values are accepted.
        for (const QString &s : suffixes)
            t << TableDef{k + s, TableRole::Group, parseColumns(groupCols), names("Parent, Code"), {}};
    }

    // --- Lookup tables -----------------------------------------------
    // Statusn.StatusR: 1 for a status that is
    // still open (the day plan lists it), 0 for a finished one; the views'
    // StatusR columns come from it.
    t << TableDef{QStringLiteral("Statusn"), TableRole::Lookup, parseColumns("PKey K; StatusDesc T; StatusR I"), {}, {}};
    // The lookup tables have no index besides their key and no UserRecord or TimeRecord columns.
    t << TableDef{QStringLiteral("StatusRepl"), TableRole::Lookup, parseColumns("PKey K; ReplDesc T"), {}, {}};
    t << TableDef{QStringLiteral("Priority"), TableRole::Lookup, parseColumns("PKey K; PriorityDesc T"), {}, {}};
    t << TableDef{QStringLiteral("PredType"), TableRole::Lookup, parseColumns("PKey K; PreTypeDescr T"), {}, {}};
    // Department carries Parent and Ierarch like the group tables and indexes Parent, but its role
    // stays Lookup.
    t << TableDef{QStringLiteral("Department"), TableRole::Lookup,
                  parseColumns("PKey K; DepartmentDesc T; Parent L; Ierarch T"), names("Parent"), {}};
    return t;
}

QString columnSql(const ColumnDef &c, Schema::Engine engine)
{
    // Only SQLite gets the first spelling; any other engine value gets the PostgreSQL one.
    const bool lite = engine == Schema::Engine::SQLite;
    QString type;
    switch (c.kind) {
    case Kind::Key:
        // "By default" identity still lets an INSERT supply its own key. In SQLite, AUTOINCREMENT
        // keeps keys from being reused after rows are deleted.
        type = lite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                    : QStringLiteral("integer generated by default as identity primary key");
        break;
    case Kind::Long:
        type = lite ? QStringLiteral("INTEGER") : QStringLiteral("integer");
        break;
    case Kind::Short:
        type = lite ? QStringLiteral("SMALLINT") : QStringLiteral("smallint");
        break;
    case Kind::Double:
        type = lite ? QStringLiteral("DOUBLE") : QStringLiteral("double precision");
        break;
    case Kind::Text:
        // SQLite does not enforce the 255 in VARCHAR(255); PostgreSQL's citext, from the citext
        // extension, has no length limit at all. Both compare without regard to case.
        type = lite ? QStringLiteral("VARCHAR(255) COLLATE NOCASE") : QStringLiteral("citext");
        break;
    case Kind::Memo:
        type = lite ? QStringLiteral("TEXT COLLATE NOCASE") : QStringLiteral("citext");
        break;
    case Kind::ExactText:
        // No collation and a plain varchar, so the hash is compared case-sensitively on both
        // engines.
        type = lite ? QStringLiteral("VARCHAR(255)") : QStringLiteral("varchar(255)");
        break;
    case Kind::DateTime:
        // In SQLite, DATETIME only gives the column numeric affinity and values keep the form they
        // were stored in. In PostgreSQL, timestamp is a typed value without a time zone.
        type = lite ? QStringLiteral("DATETIME") : QStringLiteral("timestamp");
        break;
    }
    // The result is "name type", e.g. "Birthday DATETIME" on SQLite or "Birthday timestamp" on
    // PostgreSQL.
    return c.name + QLatin1Char(' ') + type;
}

} // namespace

// Folds the kinds into the FieldType codes the record layer uses: Key and Long both become
// Integer, and DateTime becomes Date. ExactText reports plain Text, because its case rule lives
// only in the DDL.
int fieldType(Kind kind)
{
    switch (kind) {
    case Kind::Key:
    case Kind::Long:
        return FieldType::Integer;
    case Kind::Short:
        return FieldType::SmallInt;
    case Kind::Double:
        return FieldType::Double;
    case Kind::Text:
    case Kind::ExactText:
        return FieldType::Text;
    case Kind::Memo:
        return FieldType::Memo;
    case Kind::DateTime:
        return FieldType::Date;
    }
    // Reached only for a value outside the enum.
    return FieldType::Text;
}

const QVector<TableDef> &tables()
{
    // A function-local static: it is built on the first call, only once and with thread-safe
    // initialisation, and every caller gets a reference to the same vector.
    static const QVector<TableDef> all = build();
    return all;
}

// For DocumentFiles on SQLite this gives "CREATE TABLE DocumentFiles (", then one line each for
// PKey INTEGER PRIMARY KEY AUTOINCREMENT, DocumentKey INTEGER, FileLocation VARCHAR(255) COLLATE
// NOCASE and Notes TEXT COLLATE NOCASE, separated by commas, then ")" with no closing semicolon.
QString createTableSql(const TableDef &table, Schema::Engine engine)
{
    QStringList cols;
    for (const ColumnDef &c : table.columns)
        cols << QStringLiteral("  ") + columnSql(c, engine);
    return QStringLiteral("CREATE TABLE ") + table.name + QStringLiteral(" (\n") + cols.join(QStringLiteral(",\n"))
        + QStringLiteral("\n)");
}

QStringList createIndexSql(const TableDef &table, Schema::Engine)
{
    // Text columns carry their case rule (NOCASE collation, citext), so a
    // plain index serves case-insensitive comparisons and a unique one
    // refuses names that differ only in case.
    QStringList out;
    // Index names use the lowered table and column names, e.g. ux_users_username ON users
    // (UserName) and ix_person_companykey ON Person (CompanyKey).
    const QString t = table.name.toLower();
    // Unique indexes come first in the returned list, followed by the plain ones in the order of
    // the indexed list.
    for (const QString &c : table.uniqueIndexed)
        out << QStringLiteral("CREATE UNIQUE INDEX ux_%1_%2 ON %3 (%4)").arg(t, c.toLower(), table.name, c);
    for (const QString &c : table.indexed)
        out << QStringLiteral("CREATE INDEX ix_%1_%2 ON %3 (%4)").arg(t, c.toLower(), table.name, c);
    return out;
}

QString createViewSql(const ViewDef &view)
{
    QStringList cols;
    // Each output column is "expr AS name", so the view's column names come from
    // ViewColumnDef.name, whatever the expression is.
    for (const ViewColumnDef &c : view.columns)
        cols << QStringLiteral("  ") + c.expr + QStringLiteral(" AS ") + c.name;
    // view.from is appended as it stands, so any WHERE, GROUP BY or ORDER BY it carries ends up in
    // the first arm.
    QString sql = QStringLiteral("CREATE VIEW ") + view.name + QStringLiteral(" AS SELECT\n")
        + cols.join(QStringLiteral(",\n")) + QStringLiteral("\n") + view.from;
    // The union arm is added only when unionFrom is non-empty. Its expressions carry no AS,
    // because a UNION takes its column names from the first SELECT.
    if (!view.unionFrom.isEmpty()) {
        // A column count mismatch between the two arms is caught here in debug builds; in release
        // builds the text goes to the engine as it is.
        Q_ASSERT(view.unionExprs.size() == view.columns.size());
        sql += QStringLiteral("\nUNION ALL SELECT\n  ") + view.unionExprs.join(QStringLiteral(",\n  "))
            + QStringLiteral("\n") + view.unionFrom;
    }
    return sql;
}

} // namespace tess::schema
