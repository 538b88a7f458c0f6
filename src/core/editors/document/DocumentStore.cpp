/*
 * Loads, checks and saves one document row and its child-table pages through a DataGateway. load()
 * reads the row into a DocumentRecord and remembers the name, parent, order kinds and order
 * parties as stored. refusal() and writePages() compare against those remembered values, so load()
 * has to run before save(). save() runs in one gateway transaction in this order: refusal checks,
 * field writes, the row save, the changed page tables, then commit. settle() then moves the
 * remembered values forward, called either by save() itself or by the caller once an enclosing
 * transaction commits; readPage() and orderChoice() feed the editor's grids and order rows.
 */
#include "DocumentStore.h"

#include "DocumentChecks.h"
#include "DocumentRows.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/LatestCurrencyRate.h"

#include <functional>

namespace tess {

namespace {

// Used by readPage for the owner key: an unsaved document (key 0), or any key below it, is written
// as -99 instead of its own value.
QString keyText(qint64 key) { return QString::number(key > 0 ? key : -99); }

// A null or unparseable date-time becomes an invalid QDate, which callers treat as no date; any
// time part is dropped.
QDate dateOrNone(const QVariant &value)
{
    const QDateTime at = value.toDateTime();
    return value.isNull() || !at.isValid() ? QDate() : at.date();
}

// Counterpart of dateOrNone: an invalid day is stored as a null typed as QDateTime rather than as
// an untyped QVariant, and a valid day is stored as midnight of that day.
QVariant storedDate(const QDate &day)
{
    if (!day.isValid())
        return QVariant(QMetaType(QMetaType::QDateTime));
    return QDateTime(day, QTime(0, 0));
}

// Opens `table`'s rows of the document, lets `apply` change them and saves
// what changed.
DataStatus writeChildRows(DataGateway &gateway, const QString &table, qint64 document,
                          const std::function<ChildRowSync::Result(Recordset &)> &apply)
{
    Recordset stored;
    // Loads every row of `table` that belongs to the document, so that apply sees the whole stored
    // set it has to bring in line with the page.
    DataStatus st = gateway.openRecordset(stored, QStringLiteral("select * from ") + table
                                                      + QStringLiteral(" where DocumentKey=") + QString::number(document));
    if (!st)
        return st;
    const ChildRowSync::Result r = apply(stored);
    if (!r.status)
        return r.status;
    // A save is sent only when apply left pending changes, so an unchanged page causes no write.
    return stored.hasPendingChanges() ? gateway.saveRecordset(stored) : DataStatus::success();
}

} // namespace

// Copies only the keys and leaves the name fields empty; the party calculation in OrderKinds reads
// keys only, so the names make no difference there.
DocumentParties documentParties(const DocumentRecord &record)
{
    DocumentParties p;
    p.companyFrom = record.companyFrom;
    p.personFrom = record.personFrom;
    p.companyTo = record.companyTo;
    p.personTo = record.personTo;
    p.task = record.task;
    return p;
}

DocumentRecord DocumentStore::newDocument(const QDate &today, const Presets &presets)
{
    DocumentRecord r;
    // Negative preset keys are clamped to 0, while category and type are taken as given; for
    // example, presets.project = -1 gives r.project = 0.
    r.project = qMax<qint64>(0, presets.project);
    r.task = qMax<qint64>(0, presets.task);
    r.companyFrom = qMax<qint64>(0, presets.companyFrom);
    r.personFrom = qMax<qint64>(0, presets.personFrom);
    r.category = presets.category;
    r.type = presets.type;
    r.status = 1;
    r.created = today;
    return r;
}

DataStatus DocumentStore::load(DataGateway &gateway, qint64 key, const Presets &presets, const QDate &today,
                               DocumentRecord *out)
{
    // A key with no row opens as a new row. In that case the record comes from newDocument;
    // otherwise each field is read with nulls mapped to 0 or an empty string.
    const DataStatus st = m_row.open(gateway, key);
    if (!st)
        return st;
    DocumentRecord r;
    if (m_row.isNew()) {
        r = newDocument(today, presets);
    } else {
        const auto whole = [this](const char *field) { return wholeOrZero(m_row.value(QLatin1String(field))); };
        const auto text = [this](const char *field) { return nullToEmpty(m_row.value(QLatin1String(field))); };
        r.key = whole("PKey");
        r.name = text("DocumentName");
        r.subject = text("Subject");
        r.companyFrom = whole("CompanyFrom");
        r.personFrom = whole("PersonFrom");
        r.companyTo = whole("CompanyTo");
        r.personTo = whole("PersonTo");
        r.project = whole("ProjectKey");
        r.task = whole("TaskKey");
        r.parent = whole("ParentD");
        r.created = dateOrNone(m_row.value(QStringLiteral("DateCreate")));
        // A stored row with no creation date shows today instead, so the editor gets a valid
        // created date, and a later save writes that date back.
        if (!r.created.isValid())
            r.created = today;
        r.received = dateOrNone(m_row.value(QStringLiteral("DateRec")));
        r.replied = dateOrNone(m_row.value(QStringLiteral("DateRepl")));
        r.category = whole("Categories");
        r.type = whole("cType");
        r.status = whole("Status");
        r.replyStatus = whole("Replied");
        r.priority = whole("Priority");
        r.emailFrom = text("EmailFrom");
        r.emailTo = text("EmailTo");
        r.emailReplyTo = text("EmailReplyTo");
        r.notes = text("Notes");
        r.history = text("Attachments");
        r.materialKind = whole("TypeMatOp");
        r.moneyKind = whole("TypeMonOp");
    }
    // The snapshot counts only for a saved row (key > 0). A new document has no stored name and
    // load-time kinds of 0, so its first save writes order rows for any non-zero kind chosen.
    m_storedName = r.key > 0 ? r.name : QString();
    m_storedParent = r.parent;
    m_materialKindAtLoad = r.key > 0 ? r.materialKind : 0;
    m_moneyKindAtLoad = r.key > 0 ? r.moneyKind : 0;
    // The parties are derived from the load-time kinds so that writePages can detect a changed
    // sender, recipient or task that requires every order row to be rewritten, even when the kind
    // itself is unchanged.
    m_materialPartyAtLoad = OrderKinds::materialParty(m_materialKindAtLoad, documentParties(r));
    m_moneyPartyAtLoad = OrderKinds::moneyParty(m_moneyKindAtLoad, documentParties(r));
    *out = r;
    return st;
}

DataStatus DocumentStore::readPage(DataGateway &gateway, Page page, Recordset *out) const
{
    *out = Recordset();
    const QString owner = keyText(key());
    QString sql;
    switch (page) {
    case Page::Files:
        // Named columns: the grid's positions are fixed whatever the table's order.
        sql = QStringLiteral("select PKey, FileLocation, Notes, DocumentKey from DocumentFiles where DocumentKey=");
        break;
    case Page::Assigned:
        sql = QStringLiteral("select * from DocumentAssignList where DocumentKey=");
        break;
    case Page::Material:
        sql = QStringLiteral("select * from MaterialDocument where DocumentKey=");
        break;
    case Page::Money:
        sql = QStringLiteral("select * from MonAccountDocument where DocumentKey=");
        break;
    case Page::Children:
        sql = QStringLiteral("select PKey,DocumentName,DateCreate,DateRepl,CompanyToN,PersonToN,StatusDesc "
                             "from DocumentList where ParentD=");
        break;
    }
    const DataStatus st = gateway.openRecordset(*out, sql + owner);
    // Only material pages stored with kind 2 or 3 (recipient or task, sign -1 in OrderKinds) hold
    // negated quantities; for those the sign is flipped back, so a stored Quantity of -5 shows as
    // 5.
    if (!st || page != Page::Material || (m_materialKindAtLoad != 2 && m_materialKindAtLoad != 3))
        return st;
    // Outgoing quantities are stored negative and read as positive.
    for (int i = 1; i <= out->recordCount(); ++i) {
        // Record positions run from 1 to recordCount, and each row is visited once.
        out->setAbsolutePosition(i);
        for (const char *field : {"EstQuantity", "Quantity"}) {
            const QVariant v = out->value(QString::fromLatin1(field));
            // Null quantities stay null instead of becoming 0 or -0.
            if (!v.isNull())
                out->setValue(QString::fromLatin1(field), -v.toDouble());
        }
    }
    return st;
}

DataStatus DocumentStore::orderChoice(DataGateway &gateway, Page page, qint64 key, QStringList *nameAndUnit,
                                      QVariant *price, bool *found)
{
    *found = false;
    // The outputs are reset first, so a failed or empty lookup leaves found false, no names and a
    // null price.
    nameAndUnit->clear();
    *price = QVariant();
    const bool material = page == Page::Material;
    Recordset rs;
    DataStatus st = gateway.openRecordset(
        rs, (material ? QStringLiteral("select PKey,MaterialName,MUnit,Cost from Material where PKey=")
                      : QStringLiteral("select AccountName,CurrencyName from MonAccount where PKey="))
                + QString::number(key));
    // A key with no row is not an error: the status stays as opened, with found false.
    if (!st || rs.recordCount() == 0)
        return st;
    rs.moveFirst();
    *found = true;
    // A material supplies its name, unit and cost. An account supplies its name, its currency name
    // and the rate from latestCurrencyRate, called with the key narrowed to int; that call's
    // status becomes the result.
    if (material) {
        *nameAndUnit = {nullToEmpty(rs.value(QStringLiteral("MaterialName"))), nullToEmpty(rs.value(QStringLiteral("MUnit")))};
        *price = rs.value(QStringLiteral("Cost"));
        return st;
    }
    *nameAndUnit = {nullToEmpty(rs.value(QStringLiteral("AccountName"))), nullToEmpty(rs.value(QStringLiteral("CurrencyName")))};
    *price = latestCurrencyRate(gateway, int(key), &st);
    return st;
}

QString DocumentStore::parentRefusal(DataGateway &gateway, qint64 document, qint64 candidate, DataStatus *status)
{
    *status = DataStatus::success();
    // The checks run in order. A candidate of 0 or below (no parent) is accepted, the document
    // itself is refused, and then closesCircle looks for a cycle; a read failure there arrives
    // through status, so callers check status before trusting an empty answer.
    if (candidate <= 0)
        return {};
    if (candidate == document)
        return QStringLiteral("A document cannot be its own parent.");
    if (DocumentChecks::closesCircle(gateway, document, candidate, status))
        return QStringLiteral("This document is a parent of the chosen one: it cannot also be its child.");
    return {};
}

RecordDeleter::Outcome DocumentStore::remove(DataGateway &gateway, qint64 key)
{
    // Whether the document may be deleted is decided entirely by RecordDeleter's rules for
    // RecordKind::Document.
    return RecordDeleter(gateway).deleteRecord(RecordKind::Document, key);
}

QString DocumentStore::blankNameMessage() { return QStringLiteral("Document Name is empty!"); }

QString DocumentStore::sameNameMessage()
{
    return QStringLiteral("You have this Documant Name already. Use another name");
}

QString DocumentStore::refusal(DataGateway &gateway, const DocumentRecord &record, DataStatus *status) const
{
    *status = DataStatus::success();
    // The name is checked trimmed, as writeFields stores it; a name of only blanks counts as
    // blank.
    const QString name = record.name.trimmed();
    if (name.isEmpty())
        return blankNameMessage();
    const qint64 own = key();
    // The duplicate query runs only when checksName decides it is needed from the name, the own
    // key and the stored name.
    if (DocumentChecks::checksName(name, own, m_storedName)) {
        Recordset same;
        *status = gateway.openRecordset(same, DocumentChecks::sameNameQuery(name, own));
        // An empty message with a failed status means the check could not run; save looks at the
        // status before the message.
        if (!*status)
            return {};
        if (same.recordCount() > 0)
            return sameNameMessage();
    }
    // A parent stored before is kept as it is: only a new one is checked.
    if (record.parent != m_storedParent)
        return parentRefusal(gateway, own, record.parent, status);
    return {};
}

void DocumentStore::writeFields(const DocumentRecord &record)
{
    // Values are only put into the open row here, and nothing reaches the database until
    // m_row.save.
    m_row.setValue(QStringLiteral("DocumentName"), record.name.trimmed());
    m_row.setValue(QStringLiteral("Subject"), record.subject);
    m_row.setValue(QStringLiteral("CompanyFrom"), record.companyFrom);
    m_row.setValue(QStringLiteral("CompanyTo"), record.companyTo);
    m_row.setValue(QStringLiteral("PersonFrom"), record.personFrom);
    m_row.setValue(QStringLiteral("PersonTo"), record.personTo);
    // Unlike received and replied, created does not go through storedDate, so it is written as
    // midnight of whatever date the record holds.
    m_row.setValue(QStringLiteral("DateCreate"), QDateTime(record.created, QTime(0, 0)));
    m_row.setValue(QStringLiteral("DateRec"), storedDate(record.received));
    m_row.setValue(QStringLiteral("DateRepl"), storedDate(record.replied));
    m_row.setValue(QStringLiteral("cType"), record.type);
    m_row.setValue(QStringLiteral("Categories"), record.category);
    m_row.setValue(QStringLiteral("ProjectKey"), record.project);
    m_row.setValue(QStringLiteral("ParentD"), record.parent);
    m_row.setValue(QStringLiteral("TaskKey"), record.task);
    m_row.setValue(QStringLiteral("Notes"), record.notes);
    m_row.setValue(QStringLiteral("Attachments"), record.history);
    m_row.setValue(QStringLiteral("EmailFrom"), record.emailFrom);
    m_row.setValue(QStringLiteral("EmailTo"), record.emailTo);
    m_row.setValue(QStringLiteral("EmailReplyTo"), record.emailReplyTo);
    m_row.setValue(QStringLiteral("Status"), record.status);
    m_row.setValue(QStringLiteral("Replied"), record.replyStatus);
    m_row.setValue(QStringLiteral("Priority"), record.priority);
    m_row.setValue(QStringLiteral("TypeMatOp"), record.materialKind);
    m_row.setValue(QStringLiteral("TypeMonOp"), record.moneyKind);
}

DataStatus DocumentStore::writePages(DataGateway &gateway, const DocumentRecord &record, const DocumentPages &pages,
                                     int userKey, const QDateTime &now) const
{
    // record.key is the key the row save produced, so a new document's page rows refer to its
    // fresh key.
    const qint64 key = record.key;
    DataStatus st;
    if (pages.filesChanged)
        st = writeChildRows(gateway, QStringLiteral("DocumentFiles"), key,
                            [&](Recordset &rs) { return DocumentRows::applyFiles(pages.files, key, rs); });
    if (st && pages.assignedChanged)
        st = writeChildRows(gateway, QStringLiteral("DocumentAssign"), key, [&](Recordset &rs) {
            // Assignments are dated with the day of `now` at midnight.
            return DocumentRows::applyAssigned(pages.assigned, key, QDateTime(now.date(), QTime(0, 0)), rs);
        });
    if (!st)
        return st;
    // The stamp (user and time) is passed to every material and money row that is written.
    const RowStamp stamp{userKey, now};
    const DocumentParties p = documentParties(record);
    // Example: a document loaded with kind 1 from company 7, where only CompanyFrom is changed to
    // 9. materialChanged is false and the kind is equal, but the party {9,0,0,1} differs from
    // {7,0,0,1}, so every row is rewritten with Company 9. Kind 0 leaves the material rows
    // untouched.
    const OrderParty material = OrderKinds::materialParty(record.materialKind, p);
    // Rows follow the kind: a new kind or party rewrites every row.
    if (record.materialKind != 0
        && (pages.materialChanged || record.materialKind != m_materialKindAtLoad || !(material == m_materialPartyAtLoad)))
        st = writeChildRows(gateway, QStringLiteral("MaterialAction"), key, [&](Recordset &rs) {
            return DocumentRows::applyMaterial(pages.material, key, material, stamp, rs);
        });
    if (!st)
        return st;
    // The money rows follow the same rule: kind 0 leaves them untouched, and a changed page, kind
    // or party rewrites them with the task key on every row.
    const OrderParty money = OrderKinds::moneyParty(record.moneyKind, p);
    if (record.moneyKind != 0
        && (pages.moneyChanged || record.moneyKind != m_moneyKindAtLoad || !(money == m_moneyPartyAtLoad)))
        st = writeChildRows(gateway, QStringLiteral("MonAccountAction"), key, [&](Recordset &rs) {
            return DocumentRows::applyMoney(pages.money, key, money, stamp, rs);
        });
    return st;
}

DataStatus DocumentStore::save(DataGateway &gateway, DocumentRecord *record, const DocumentPages &pages, int userKey,
                               const QDateTime &now)
{
    // Every step below runs inside this unit, and an early return skips commit.
    DataGateway::Transaction unit(gateway);
    DataStatus st = unit.status();
    if (!st)
        return st;
    // Checked inside the unit: what it read still holds when the row is written.
    const QString refused = refusal(gateway, *record, &st);
    if (!st)
        return st;
    // A refusal becomes failure number 0 carrying its message, before any field is written.
    if (!refused.isEmpty())
        return DataStatus::failure(0, refused);
    // A DataError thrown while setting fields is turned into a failure status carrying its number
    // and description.
    try {
        writeFields(*record);
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
    int saved = 0;
    st = m_row.save(gateway, userKey, &saved);
    // The pages get a copy that holds the saved key. The caller's record is changed only after
    // commit succeeds, so on failure it keeps its old key and untrimmed name.
    DocumentRecord stored = *record;
    stored.key = saved;
    if (st)
        st = writePages(gateway, stored, pages, userKey, now);
    if (st)
        st = unit.commit();
    if (!st)
        return st;
    // After a successful commit, the caller's record gets the new key and the trimmed name,
    // matching what was stored.
    record->key = saved;
    record->name = record->name.trimmed();
    // Joined to the caller's unit, nothing is stored before that one commits.
    if (!unit.joined())
        settle(*record);
    return st;
}

// Takes the record's values as the new baseline, mirroring the end of load, so the next save
// compares against what was just written; unlike load, it applies no key > 0 test.
void DocumentStore::settle(const DocumentRecord &record)
{
    m_storedName = record.name;
    m_storedParent = record.parent;
    m_materialKindAtLoad = record.materialKind;
    m_moneyKindAtLoad = record.moneyKind;
    m_materialPartyAtLoad = OrderKinds::materialParty(record.materialKind, documentParties(record));
    m_moneyPartyAtLoad = OrderKinds::moneyParty(record.moneyKind, documentParties(record));
}

} // namespace tess
