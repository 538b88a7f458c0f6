#pragma once

#include "ContactMatcher.h"
#include "NewRows.h"
#include "ImportSummary.h"
#include "ImportProgress.h"
#include "ImportedMessage.h"
#include "MailSource.h"
#include "OrderImporter.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tess {

class DataGateway;
class Recordset;

// How messages become documents: what the e-mail import window and the
// command line choose (keys, not list positions).
struct EmailImportOptions {
    enum NameSource { NameSubject = 1, NameFrom = 2, NameFile = 3 };
    enum SubjectSource { SubjectSubject = 1, SubjectFrom = 2, SubjectFirstRow = 3 };
    enum NotesSource { NotesBody = 1, NotesFromBody = 2, NotesFromSubjectBody = 3 };

    bool updateExisting = false;
    int projectKey = 0;
    int taskKey = 0;
    int category = 0;
    int type = 0;
    int status = 0;
    int priority = 0;
    int nameSource = NameSubject;
    int subjectSource = SubjectSubject;
    int notesSource = NotesBody;
    QString nameText, subjectText, notesText; // placed before the chosen source
    bool saveAttachments = false;
    QString attachmentFolder;
    bool addPersons = false; // "Parse field From and add new Person to Category"
    int personGroup = 0;
    bool addCompanies = false; // "Add new Company to Category"
    int companyGroup = 0;
    int userKey = 0;
    // Order senders and the folder of their option files.
    QStringList orderSenders;
    QString orderOptionsFolder;
};

// Imports messages as documents, once each: a message is known again by its
// Message-ID, or without one by its sender and date.
class EmailImporter
{
public:
    enum class Result { Imported, Updated, AlreadyThere, Skipped };

    EmailImporter(DataGateway &gateway, EmailImportOptions options,
                  OrderImporter::AskProductName askProductName = {});
    ~EmailImporter();

    // Reads and imports one message; a failure skips it with its reason in
    // the summary, and the import goes on.
    Result importItem(const MailItem &item);
    Result importMessage(const ImportedMessage &message, const QString &location, const QString &fileName);
    // Imports the items in order, showing each and stopping when asked.
    // Without order senders they are written in units of `batch` messages
    // (one transaction each, instead of a disk flush per save); with them
    // each message is written on its own, since an order may ask the user
    // for a product's name, which must not happen while a unit holds the
    // database. A unit that cannot be committed leaves its messages out
    // (they are imported by the next run) and says so in the summary.
    void importItems(const QVector<MailItem> &items, const ImportProgress &progress = {}, int batch = 200);

    const ImportSummary &summary() const { return m_summary; }
    ImportSummary &summary() { return m_summary; }

    // The composition rules for the document's name, subject and notes.
    static QString composeName(const EmailImportOptions &o, const ImportedMessage &m, const QString &fileName);
    static QString composeSubject(const EmailImportOptions &o, const ImportedMessage &m);
    static QString composeNotes(const EmailImportOptions &o, const ImportedMessage &m);
    // The import log kept in the document's Attachments field.
    static QString attachmentsLog(const QString &old, const QString &location, const QDateTime &now);
    static QString messageKey(const ImportedMessage &m);

private:
    void matchSender(Recordset &doc, const ImportedMessage &m);
    void matchAddressee(Recordset &doc, const ImportedMessage &m);
    Result skip(const QString &item, const QString &reason);
    // A failed read or save: skipped, or the end of the run when every
    // further message would fail the same way.
    Result skip(const QString &item, const DataStatus &status);

    DataGateway &m_gateway;
    EmailImportOptions m_options;
    ContactMatcher m_contacts;
    std::unique_ptr<OrderImporter> m_orders;
    ImportSummary m_summary;
    NewRows m_newRows;
};

} // namespace tess
