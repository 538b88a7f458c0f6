/*
 * Decides whether a list's record may be deleted and deletes it. blockingRules gives each kind's
 * checks in order, and firstBlock runs them with the key appended. It turns the first match into a
 * message: the fixed text, the names of the rows in the way, or a count with the record's name
 * looked up by recordName. RecordDeleter::deleteRecord opens a transaction, runs firstBlock,
 * removes the record through deleteRows, removes a task's Predecessor links and commits last. The
 * checks must run before the delete and inside the same transaction.
 */
#include "DeleteRules.h"

#include "core/data/DataGateway.h"

namespace tess {

namespace DeleteRules {

namespace {

// A message names this many rows at most; "..." says there are more.
constexpr int kNamesShown = 5;

// `select` is the name column and the FROM, WHERE up to the key.
BlockingRule namingRule(const char *select, const char *message)
{
    // The query asks for one row more than is shown: with kNamesShown at 5 it reads " select top 6
    // ". The sixth row only tells namingMessage to add ", ...". The rule is marked as naming its
    // rows, not as counting them.
    return BlockingRule{QStringLiteral(" select top %1 ").arg(kNamesShown + 1) + QString::fromLatin1(select),
                        QString::fromLatin1(message), true};
}

// `table` rows whose `column` holds the key: counted, the message names
// the record and their number.
BlockingRule countingRule(const char *table, const char *column, const char *single, const char *many)
{
    // Builds, for example, " select count(*) from Document where PersonFrom=", with the key
    // appended later. The plural text goes into `message` and the one-row text into `single`.
    // `counts` is set, so firstBlock reads the number instead of testing for any row.
    return BlockingRule{QStringLiteral(" select count(*) from %1 where %2=").arg(QLatin1String(table), QLatin1String(column)),
                        QString::fromLatin1(many), false, true, QString::fromLatin1(single)};
}

// What the messages call the record: a person's full name, else the name
// column of its kind.
DataStatus recordName(DataGateway &gateway, RecordKind kind, const QString &key, QString *name)
{
    // A person is read by its Fullname, with FirstName and LastName as fallback; other kinds read
    // their name column from their table, both by the record's key.
    const RecordKindInfo &info = recordKindInfo(kind);
    const bool person = kind == RecordKind::Person;
    Recordset found;
    const DataStatus st = gateway.openRecordset(
        found, person ? QStringLiteral("select Fullname, FirstName, LastName from Person where PKey=") + key
                      : QStringLiteral("select %1 from %2 where PKey=").arg(info.nameColumn, info.table) + key);
    // Cleared first, so a failed query or a missing record leaves the name empty; a missing record
    // still returns the query's status.
    name->clear();
    if (!st || found.recordCount() == 0)
        return st;
    found.moveFirst();
    *name = found.value(0).toString().trimmed();
    // Example: Fullname blank, FirstName "Dora" and LastName blank give "Dora ", and the outer
    // trim makes it "Dora".
    if (person && name->isEmpty())
        *name = (found.value(1).toString().trimmed() + u' ' + found.value(2).toString().trimmed()).trimmed();
    // When the name column is blank too, the message says "This " followed by the kind's name in
    // lower case.
    if (name->isEmpty())
        *name = QStringLiteral("This ") + info.name.toLower();
    return st;
}

// Picks `single` for exactly one row, where only %1 is filled, and the plural text otherwise; name
// "Dora" with 2 rows gives "You can't delete. Dora sent 2 documents".
QString countingMessage(const BlockingRule &rule, const QString &name, qint64 rows)
{
    // One arg() call: a name holding "%2" stays as typed.
    const QString text = rows == 1 ? rule.single.arg(name) : rule.message.arg(name, QString::number(rows));
    return QStringLiteral("You can't delete. ") + text;
}

QString namingMessage(const BlockingRule &rule, Recordset &found)
{
    QStringList names;
    // Reads every row the naming query returned, at most kNamesShown + 1, and keeps each non-empty
    // trimmed name once.
    for (found.moveFirst(); !found.isEof(); found.moveNext()) {
        const QString name = found.value(0).toString().trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    // Rows that were found but have no name, such as a left join that matched no document, still
    // block; the message is then shown bare.
    if (names.isEmpty())
        return rule.message;
    names.sort(Qt::CaseInsensitive);
    // Whether there are more is judged by the rows read, not by the distinct names: six rows of
    // one name X give "...: X, ...".
    const bool more = found.recordCount() > kNamesShown;
    return rule.message + QStringLiteral(": ") + names.mid(0, kNamesShown).join(QStringLiteral(", "))
           + (more ? QStringLiteral(", ...") : QString());
}

} // namespace

// The local helper builds plain rules: a "top 1" query where any row blocks, and a message shown
// unchanged.
QVector<BlockingRule> blockingRules(RecordKind kind)
{
    const auto rule = [](const char *query, const char *message) {
        return BlockingRule{QString::fromLatin1(query), QString::fromLatin1(message)};
    };
    switch (kind) {
    case RecordKind::Account:
        return {rule(" select top 1 PKey from MonAccountAction where AccountKey=",
                     "You can't delete. You have transactions for this Account")};
    case RecordKind::Material:
        return {rule(" select top 1 PKey from MaterialAction where MaterialKey=",
                     "You can't delete. You have actions for this Material")};
    case RecordKind::Document:
        return {rule(" select top 1 PKey from DocumentAssign where DocumentKey=", "You can't delete. Document in use"),
                rule(" select top 1 PKey from Document where ParentD=", "You can't delete. Document in use"),
                rule(" select top 1 PKey from DocumentFiles where DocumentKey=", "You can't delete. Document in use"),
                // Material and money rows of the document, and marketing
                // letters sent with it, would belong to nothing.
                rule(" select top 1 PKey from MaterialAction where DocumentKey=", "You can't delete. Document in use"),
                rule(" select top 1 PKey from MonAccountAction where DocumentKey=", "You can't delete. Document in use"),
                rule(" select top 1 PKey from Marketing where DocumentKey=", "You can't delete. Document in use")};
    case RecordKind::Person:
        return {rule(" select top 1 PKey from PersonJob where PersonKey=", "You can't delete. Person work"),
                rule(" select top 1 PKey from Project where Manager=", "You can't delete. Manager use in project"),
                // Without the person these rows would show a blank person
                // on the document and a document sent to nobody.
                namingRule("DocumentName from DocumentAssign left join Document on Document.PKey=DocumentAssign.DocumentKey "
                           "where DocumentAssign.PersonKey=",
                           "You can't delete. Person assigned to documents"),
                namingRule("DocumentName from Marketing left join Document on Document.PKey=Marketing.DocumentKey "
                           "where Marketing.PersonKey=",
                           "You can't delete. Person received marketing documents"),
                // Documents, tasks, events, payments, accounts, users and
                // companies would show a blank person.
                countingRule("Document", "PersonFrom", "%1 sent a document", "%1 sent %2 documents"),
                countingRule("Document", "PersonTo", "%1 received a document", "%1 received %2 documents"),
                countingRule("Task", "Manager", "%1 manages a task", "%1 manages %2 tasks"),
                countingRule("CalParticipant", "PersonKey", "%1 takes part in an event", "%1 takes part in %2 events"),
                countingRule("Calendar", "Initiator", "%1 initiated an event", "%1 initiated %2 events"),
                countingRule("MonAccountAction", "Person", "%1 has a payment", "%1 has %2 payments"),
                countingRule("MonAccount", "PersonKey", "%1 holds a money account", "%1 holds %2 money accounts"),
                countingRule("users", "PersonKey", "%1 is the person of a user", "%1 is the person of %2 users"),
                countingRule("Company", "ContactKey", "%1 is the contact of a company", "%1 is the contact of %2 companies"),
                countingRule("Company", "AltContactKey", "%1 is the second contact of a company",
                             "%1 is the second contact of %2 companies")};
    case RecordKind::Company:
        return {rule(" select top 1 PKey from MaterialAction where Company=",
                     "You can't delete. Company use in material action"),
                rule(" select top 1 PKey from MonAccountAction where Company=",
                     "You can't delete. Company use in money transaction"),
                rule(" select top 1 PKey from Project where Client=", "You can't delete. Company use in project"),
                // Documents (orders among them), accounts, work rows and
                // daughter companies would show a blank company. Its persons
                // and the materials it sells do not hold it: they outlive it
                // and show no company.
                countingRule("Document", "CompanyFrom", "%1 sent a document", "%1 sent %2 documents"),
                countingRule("Document", "CompanyTo", "%1 received a document", "%1 received %2 documents"),
                countingRule("MonAccount", "CompanyKey", "%1 holds a money account", "%1 holds %2 money accounts"),
                countingRule("PersonJob", "Company", "%1 is named in a work row", "%1 is named in %2 work rows"),
                countingRule("Company", "Parent", "%1 is the parent of a company", "%1 is the parent of %2 companies")};
    case RecordKind::Project:
        return {rule(" select top 1 PKey from Task where Project=", "You can't delete. Project in use"),
                // A sub-project keeps its parent's key and full name: it
                // would point at nothing.
                namingRule("ProjectName from Project where Parent=", "You can't delete. Project has sub-projects"),
                countingRule("Document", "ProjectKey", "%1 has a document", "%1 has %2 documents")};
    case RecordKind::Task:
        return {rule(" select top 1 PKey from PersonJob where TaskKey=", "You can't delete. Task in use."),
                rule(" select top 1 PKey from MaterialAction where TaskKey=", "You can't delete. Task in use."),
                rule(" select top 1 PKey from MonAccountAction where TaskKey=", "You can't delete. Task in use."),
                countingRule("Document", "TaskKey", "%1 has a document", "%1 has %2 documents")};
    case RecordKind::User:
    case RecordKind::Event:
        break;
    }
    // User and Event get no rules; deleteRecord refuses them before this matters, since
    // deletionQuery is empty for both.
    return {};
}

bool canDelete(RecordKind kind)
{
    // Users are not deleted from their list; events only in the calendar.
    return kind != RecordKind::User && kind != RecordKind::Event;
}

QString deletionQuery(RecordKind kind)
{
    if (!canDelete(kind))
        return {};
    // Opens the record's own row in its kind's table, with the key appended by deleteRecord;
    // deleteRows deletes whatever this opens.
    return QStringLiteral(" select PKey from ") + recordKindInfo(kind).table + QStringLiteral(" where PKey=");
}

std::optional<RecordKind> kindOfTable(const QString &table)
{
    // Walks kAllRecordKinds in order and returns the first deletable kind whose table matches,
    // ignoring case, so the tables of User and Event give no kind.
    for (RecordKind kind : kAllRecordKinds) {
        if (canDelete(kind) && recordKindInfo(kind).table.compare(table, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

// Any rule whose query fails ends the run with that failure and an empty message.
DataStatus firstBlock(DataGateway &gateway, RecordKind kind, qint64 key, QString *message)
{
    message->clear();
    const QString k = QString::number(key);
    for (const BlockingRule &rule : blockingRules(kind)) {
        Recordset found;
        const DataStatus st = gateway.openRecordset(found, rule.query + k);
        if (!st)
            return st;
        if (rule.counts) {
            found.moveFirst();
            // An empty result is read as a count of 0, which lets the next rule run.
            const qint64 rows = found.recordCount() > 0 ? found.value(0).toLongLong() : 0;
            if (rows == 0)
                continue;
            QString name;
            // The record's name costs a second query only when a count blocks, and its failure is
            // returned like a rule that cannot run.
            if (const DataStatus named = recordName(gateway, kind, k, &name); !named)
                return named;
            *message = countingMessage(rule, name, rows);
            return st;
        }
        // A non-counting rule blocks on any row; a naming rule builds its list of names from this
        // same recordset.
        if (found.recordCount() > 0) {
            *message = rule.namesRows ? namingMessage(rule, found) : rule.message;
            return st;
        }
    }
    return DataStatus::success();
}

} // namespace DeleteRules

// Deletes every row the query opens, counting them in `deleted`, and saves the recordset once at
// the end. A DataError thrown while moving, deleting or saving becomes a failure status, and
// `deleted` then holds the rows counted before it.
DataStatus RecordDeleter::deleteRows(const QString &sql, int *deleted)
{
    *deleted = 0;
    Recordset rs;
    DataStatus st = m_gateway.openRecordset(rs, sql);
    if (!st)
        return st;
    // No rows gives success with `deleted` at 0 and nothing saved, which deleteRecord reads as
    // Gone.
    if (rs.recordCount() == 0)
        return st;
    try {
        rs.moveFirst();
        while (!rs.isEof()) {
            rs.deleteCurrent();
            ++*deleted;
            rs.moveNext();
        }
        return m_gateway.saveRecordset(rs);
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
}

// `result` is set on every return path; `message` is filled only for Blocked and `status` only for
// Failed.
RecordDeleter::Outcome RecordDeleter::deleteRecord(RecordKind kind, qint64 key)
{
    Outcome out;
    const QString deletion = DeleteRules::deletionQuery(kind);
    // Kinds without a deletion query and keys below 1 stop here, before any transaction is opened.
    if (deletion.isEmpty() || key < 1) {
        out.result = Result::NotDeletable;
        return out;
    }
    const QString k = QString::number(key);
    // The checks and the delete are one unit: no other workstation can add
    // a row that refers to the record between the two.
    DataGateway::Transaction unit(m_gateway);
    // If the transaction could not begin, nothing is checked or deleted.
    if (!unit.status()) {
        out.result = Result::Failed;
        out.status = unit.status();
        return out;
    }
    QString blocked;
    if (const DataStatus st = DeleteRules::firstBlock(m_gateway, kind, key, &blocked); !st) {
        // A check that cannot run must not let the delete through.
        out.result = Result::Failed;
        out.status = st;
        return out;
    }
    // A blocked delete returns the rule's message and deletes nothing.
    if (!blocked.isEmpty()) {
        out.result = Result::Blocked;
        out.message = blocked;
        return out;
    }
    int deleted = 0;
    DataStatus st = deleteRows(deletion + k, &deleted);
    if (!st) {
        out.result = Result::Failed;
        out.status = st;
        return out;
    }
    // The query found no row with this key, so the record no longer exists; Gone is returned
    // without calling commit.
    if (deleted == 0) {
        out.result = Result::Gone;
        return out;
    }
    if (kind == RecordKind::Task) {
        // Links to and from the task mean nothing without it.
        int links = 0;
        // Matches links in both directions, where the task is either the TaskKey or the PredTask;
        // finding no links is not an error.
        st = deleteRows(QStringLiteral("select PKey from Predecessor where TaskKey=") + k
                            + QStringLiteral(" or PredTask=") + k,
                        &links);
        if (!st) {
            out.result = Result::Failed;
            out.status = st;
            return out;
        }
    }
    // Deleted is reported only after the commit succeeds; a failed commit reports Failed with its
    // status.
    st = unit.commit();
    if (!st) {
        out.result = Result::Failed;
        out.status = st;
        return out;
    }
    out.result = Result::Deleted;
    return out;
}

} // namespace tess
