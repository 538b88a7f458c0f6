/*
 * Imports mail messages as Document rows. importItems walks the items in batches inside
 * transaction units, importItem reads and parses one item, and importMessage finds the document by
 * its message key, then adds or updates it. Sender and addressee are matched to companies and
 * persons through ContactMatcher, which may add them. When order senders are configured, an
 * OrderImporter shares that matcher, fills order fields and writes a material movement after the
 * document is saved; in that mode there is no importer-level unit. Counts and failures collect in
 * m_summary.
 */
#include "EmailImporter.h"

#include "AttachmentStore.h"
#include "MessageKey.h"
#include "MessageParser.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"
#include "core/data/Recordset.h"

#include <optional>

namespace tess {

namespace {

QString withText(const QString &text, const QString &source)
{
    // The prefix text and the source are joined by one space. Example: ("Mail:", "Hello") gives
    // "Mail: Hello"; an empty prefix gives the source alone.
    return text.isEmpty() ? source : text + QLatin1Char(' ') + source;
}

// The '@' must follow at least one character: "a@x" passes, while "@x" and "" do not.
bool hasAddress(const QString &email) { return email.indexOf(QLatin1Char('@')) > 0; }

} // namespace

EmailImporter::EmailImporter(DataGateway &gateway, EmailImportOptions options, OrderImporter::AskProductName ask)
    : m_gateway(gateway), m_options(std::move(options)), m_contacts(gateway, m_options.userKey)
{
    // The OrderImporter exists only when order senders are given. Its presence makes importItems
    // take one message at a time with no unit.
    if (!m_options.orderSenders.isEmpty())
        m_orders = std::make_unique<OrderImporter>(gateway, m_contacts, m_options.orderOptionsFolder,
                                                   m_options.orderSenders, std::move(ask));
}

EmailImporter::~EmailImporter() = default;

QString EmailImporter::composeName(const EmailImportOptions &o, const ImportedMessage &m, const QString &fileName)
{
    switch (o.nameSource) {
    case EmailImportOptions::NameFrom: return withText(o.nameText, m.fromText);
    case EmailImportOptions::NameFile: return withText(o.nameText, fileName);
    default: return withText(o.nameText, m.subject);
    }
}

QString EmailImporter::composeSubject(const EmailImportOptions &o, const ImportedMessage &m)
{
    switch (o.subjectSource) {
    case EmailImportOptions::SubjectFrom: return withText(o.subjectText, m.fromText);
    // This takes the first 100 characters of the trimmed body, which may span several lines.
    case EmailImportOptions::SubjectFirstRow: return withText(o.subjectText, m.body.trimmed().left(100));
    default: return withText(o.subjectText, m.subject);
    }
}

QString EmailImporter::composeNotes(const EmailImportOptions &o, const ImportedMessage &m)
{
    const QChar nl = QLatin1Char('\n');
    switch (o.notesSource) {
    case EmailImportOptions::NotesFromBody: return withText(o.notesText, m.fromText + nl + m.body);
    case EmailImportOptions::NotesFromSubjectBody: return withText(o.notesText, m.fromText + nl + m.subject + nl + m.body);
    default: return withText(o.notesText, m.body);
    }
}

QString EmailImporter::attachmentsLog(const QString &old, const QString &location, const QDateTime &now)
{
    // The first import writes "import from <location>". Importing the same location again leaves
    // the log as it is. A new location is appended with the current time. Example: old "import
    // from a.mbox" and location "b.mbox" give "import from a.mbox Import from b.mbox <time>; ".
    if (old.isEmpty())
        return QStringLiteral("import from ") + location;
    if (old.contains(location))
        return old;
    return old + QStringLiteral(" Import from ") + location + QLatin1Char(' ')
        + now.toString(QStringLiteral("dd MMM yyyy hh:mm")) + QStringLiteral("; ");
}

QString EmailImporter::messageKey(const ImportedMessage &m)
{
    // Without a Message-ID, the key is built from the sender and date texts. importMessage skips
    // the message when the key is empty.
    return m.messageId.isEmpty() ? MessageKey::fromSenderAndDate(m.fromText, m.dateText) : m.messageId;
}

EmailImporter::Result EmailImporter::skip(const QString &item, const QString &reason)
{
    m_summary.skip(item, reason);
    return Result::Skipped;
}

EmailImporter::Result EmailImporter::skip(const QString &item, const DataStatus &status)
{
    // The count of what is left is known to the loop (importItems).
    m_summary.fail(item, status, 0);
    return Result::Skipped;
}

EmailImporter::Result EmailImporter::importItem(const MailItem &item)
{
    // Compound .msg items are reported as skipped without being read.
    if (MailSource::isCompoundMsg(item))
        return skip(item.name, MailSource::compoundMsgReason());
    QByteArray raw;
    QString error;
    if (!MailSource::read(item, &raw, &error))
        return skip(item.name, error);
    const std::optional<ImportedMessage> message = MessageParser::parse(raw, &error);
    if (!message)
        return skip(item.name, error);
    // For an item inside a container (offset >= 0), the location is the path plus '#' and the last
    // '#'-part of the item's name. Example: path "box.mbox" and name "box.mbox#12" give
    // "box.mbox#12".
    const QString location = item.offset < 0 ? item.path : item.path + QLatin1Char('#') + item.name.section(QLatin1Char('#'), -1);
    return importMessage(*message, location, item.name);
}

void EmailImporter::importItems(const QVector<MailItem> &items, const ImportProgress &progress, int batch)
{
    const int count = int(items.size());
    int i = 0;
    // The loop ends at the last item, on a stop request, or once a failure is recorded.
    while (i < count && !m_summary.stopped && m_summary.failure.isEmpty()) {
        // Over the web a unit saves no disk flushes, and each new document
        // is sent at once for its key anyway: one message per unit, so a
        // failure names only its own message.
        const bool single = m_orders || m_gateway.webMode();
        // Each unit holds up to `batch` items, at least 1. Example: 10 items with batch 4 give
        // units 0-3, 4-7 and 8-9.
        const int end = single ? i + 1 : std::min(count, i + std::max(1, batch));
        std::optional<DataGateway::Transaction> unit;
        if (!m_orders)
            unit.emplace(m_gateway);
        // This snapshot lets a failed commit take back the counts of this batch.
        const ImportSummary before = m_summary;
        const int first = i;
        for (; i < end; ++i) {
            progress.show(i + 1, count, items[i].name);
            if (progress.stop()) {
                m_summary.stopped = true;
                break;
            }
            importItem(items[i]);
            if (!m_summary.failure.isEmpty()) {
                // notDone counts this item and the ones after it. i moves past the failed item so
                // that the range [first, i) includes it.
                m_summary.notDone = count - i;
                ++i;
                break;
            }
        }
        // With no unit (order mode), there is nothing to commit or undo here.
        if (!unit)
            continue;
        // A unit that failed to start is reported with its own status and is not committed.
        const DataStatus st = unit->status() ? unit->commit() : unit->status();
        if (!st) {
            const bool stopped = m_summary.stopped;
            const QString failure = m_summary.failure;
            // Nothing of the batch was stored, so its counts are undone, but a stop request is
            // kept.
            m_summary = before;
            m_summary.stopped = stopped;
            // A failed item, or a status that fails every row, ends the whole import, and every
            // item from `first` on counts as not done. Otherwise each item of the batch is listed
            // as skipped and the next batch is tried.
            if (!failure.isEmpty() || st.failsEveryRow()) {
                // Nothing of this batch was stored, and nothing after it can be.
                m_summary.failure = failure.isEmpty() ? st.text() : failure;
                m_summary.notDone = count - first;
                break;
            }
            for (int k = first; k < i; ++k)
                m_summary.skip(items[k].name, QStringLiteral("not stored: ") + st.text());
        }
    }
}

void EmailImporter::matchSender(Recordset &doc, const ImportedMessage &m)
{
    const QString email = m.fromAddress.trimmed();
    // EmailFrom is written even when it holds no address.
    doc.setValue(QStringLiteral("EmailFrom"), email);
    if (hasAddress(email)) {
        // A valid address overwrites both keys, 0 included. Without an '@', an updated row keeps
        // its old keys.
        const ContactMatcher::EmailKeys keys = m_contacts.keysByEmail(email);
        doc.setValue(QStringLiteral("CompanyFrom"), keys.company);
        doc.setValue(QStringLiteral("PersonFrom"), keys.person);
    }
    ContactFacts facts;
    facts.email = email;
    facts.group = m_options.companyGroup;
    // When no company matched by address, the Organization header names one to find or add.
    if (wholeOrZero(doc.value(QStringLiteral("CompanyFrom"))) == 0 && !m.organization.isEmpty() && m_options.addCompanies)
        doc.setValue(QStringLiteral("CompanyFrom"), m_contacts.findOrAddCompany(m.organization, true, facts));
    const ImportedCompanyName company = ImportedNameParser::parseCompanyName(m.fromText);
    // The sender counts as a company when the From text looks like one, or when its parsed company
    // name equals the Organization header, ignoring case. The company found or added then replaces
    // CompanyFrom.
    const bool isCompany = ImportedNameParser::namesCompany(m.fromText)
        || (!m.organization.isEmpty() && company.name.trimmed().compare(m.organization.trimmed(), Qt::CaseInsensitive) == 0);
    if (isCompany) {
        if (m_options.addCompanies)
            doc.setValue(QStringLiteral("CompanyFrom"), m_contacts.findOrAddCompany(company.name, true, facts));
    } else if (wholeOrZero(doc.value(QStringLiteral("PersonFrom"))) == 0 && m_options.addPersons) {
        const ImportedPersonName person = ImportedNameParser::parsePersonName(m.fromText);
        // A person is added only when a last name is found; the person group replaces the company
        // group in the facts.
        if (!person.last.isEmpty()) {
            facts.group = m_options.personGroup;
            doc.setValue(QStringLiteral("PersonFrom"), m_contacts.findOrAddPerson(person, true, facts));
        }
    }
}

void EmailImporter::matchAddressee(Recordset &doc, const ImportedMessage &m)
{
    const QString email = m.toAddress.trimmed();
    doc.setValue(QStringLiteral("EmailTo"), email);
    if (hasAddress(email)) {
        const ContactMatcher::EmailKeys keys = m_contacts.keysByEmail(email);
        doc.setValue(QStringLiteral("CompanyTo"), keys.company);
        doc.setValue(QStringLiteral("PersonTo"), keys.person);
    }
    // Only the first addressee is matched: the others stay in the text.
    const QString first = m.toText.section(QStringLiteral(", \""), 0, 0);
    ContactFacts facts;
    facts.email = email;
    if (ImportedNameParser::namesCompany(first)) {
        facts.group = m_options.companyGroup;
        if (m_options.addCompanies)
            doc.setValue(QStringLiteral("CompanyTo"),
                         m_contacts.findOrAddCompany(ImportedNameParser::parseCompanyName(first).name, true, facts));
    } else if (wholeOrZero(doc.value(QStringLiteral("PersonTo"))) == 0 && m_options.addPersons) {
        const ImportedPersonName person = ImportedNameParser::parsePersonName(first);
        if (!person.last.isEmpty()) {
            facts.group = m_options.personGroup;
            doc.setValue(QStringLiteral("PersonTo"), m_contacts.findOrAddPerson(person, true, facts));
        }
    }
}

EmailImporter::Result EmailImporter::importMessage(const ImportedMessage &m, const QString &location,
                                                   const QString &fileName)
{
    // Statuses are cleared for each message, so an earlier message's failure does not block this
    // one.
    m_contacts.clearStatus();
    if (m_orders)
        m_orders->clearStatus();
    const QString key = messageKey(m);
    if (key.isEmpty())
        return skip(fileName, QStringLiteral("the message has no Message-ID, sender or date to know it by"));
    // Most messages are new: only the key of one already there is asked
    // for, and the whole row read only when it is to be updated.
    QVariant found;
    DataStatus st =
        m_gateway.singleValue(QStringLiteral("select PKey from Document where MessageID=? order by PKey"), {key}, &found);
    if (!st)
        return skip(fileName, st);
    bool exists = !found.isNull();
    if (exists && !m_options.updateExisting) {
        ++m_summary.alreadyThere;
        return Result::AlreadyThere;
    }
    Recordset doc;
    if (exists) {
        st = m_gateway.openRecordset(doc, QStringLiteral("select * from Document where PKey=?"), {found});
        // If the row was deleted between the two queries, exists becomes false and a new row is
        // added.
        exists = st && doc.recordCount() > 0; // deleted meanwhile: added again
    }
    if (st && !exists)
        st = m_newRows.open(m_gateway, QStringLiteral("Document"), &doc);
    if (!st)
        return skip(fileName, st);
    if (exists) {
        doc.moveFirst();
    } else {
        doc.addNew();
        // MessageID is set only on new rows; an updated row keeps its own.
        doc.setValue(QStringLiteral("MessageID"), key);
    }

    matchSender(doc, m);
    matchAddressee(doc, m);
    doc.setValue(QStringLiteral("EmailReplyTo"), m.replyTo);
    doc.setValue(QStringLiteral("Attachments"),
                 attachmentsLog(nullToEmpty(doc.value(QStringLiteral("Attachments"))), location,
                                QDateTime::currentDateTime()));
    // The parsed date is preferred; otherwise dateOrToday works from the raw date text.
    doc.setValue(QStringLiteral("DateCreate"), m.date.isValid() ? m.date : dateOrToday(m.dateText));
    doc.setValue(QStringLiteral("Notes"), composeNotes(m_options, m));
    doc.setValue(QStringLiteral("DocumentName"), composeName(m_options, m, fileName));
    doc.setValue(QStringLiteral("Subject"), composeSubject(m_options, m));

    OrderImporter::Outcome order;
    if (m_orders)
        order = m_orders->apply(doc, m.fromAddress, m.subject, m.body);
    // A nonzero document group from the order wins over the configured category.
    doc.setValue(QStringLiteral("Categories"), order.documentGroup ? order.documentGroup : m_options.category);
    doc.setValue(QStringLiteral("cType"), m_options.type);
    doc.setValue(QStringLiteral("Status"), m_options.status);
    doc.setValue(QStringLiteral("Priority"), m_options.priority);
    doc.setValue(QStringLiteral("ProjectKey"), m_options.projectKey);
    doc.setValue(QStringLiteral("TaskKey"), m_options.taskKey);
    doc.setValue(QStringLiteral("TimeRecord"), QDateTime::currentDateTime());
    doc.setValue(QStringLiteral("UserRecord"), m_options.userKey);
    // Contact and order failures are checked before saving, so a message whose lookups failed is
    // skipped without being stored.
    if (!m_contacts.status())
        return skip(fileName, m_contacts.status());
    if (m_orders && !m_orders->status())
        return skip(fileName, m_orders->status());
    st = InsertProtocol::saveWithKeys(m_gateway, doc); // its files and movement refer to it
    if (!st)
        return skip(fileName, st);
    const int documentKey = wholeOrZero(doc.value(QStringLiteral("PKey")));

    // From here on the document is saved, so a failure to store its files or its movement only
    // adds a note; the message still counts as imported or updated.
    if (m_options.saveAttachments && !m_options.attachmentFolder.trimmed().isEmpty()) {
        st = AttachmentStore::store(m_gateway, m_options.attachmentFolder.trimmed(), documentKey, m);
        if (!st)
            m_summary.skip(fileName, QStringLiteral("imported, but its files were not stored: ") + st.text());
    }
    if (m_orders) {
        st = m_orders->writeMovement(order, documentKey, doc, m_options.userKey);
        if (!st)
            m_summary.skip(fileName, QStringLiteral("imported, but its material movement was not stored: ") + st.text());
    }
    if (exists) {
        ++m_summary.updated;
        return Result::Updated;
    }
    ++m_summary.imported;
    return Result::Imported;
}

} // namespace tess
