// tessarine-admin import-contacts | import-tasks | import-events | import-mail:
// the imports of the program's File menu without a window, for offices that
// import in batches. Each prints its summary and exits with 1 when nothing
// could be read.

#include "AdminCommand.h"
#include "cmd_import_database.h"

#include "core/import/CalendarReader.h"
#include "core/import/EmailImporter.h"
#include "core/import/MailSource.h"
#include "core/import/RecordImporters.h"
#include "core/import/SenderOptions.h"
#include "core/import/VCardReader.h"

#include <QDir>
#include <QTextStream>

using namespace tess;

namespace {

// The database part of every import usage line.
const QString kDb = QStringLiteral("(--sqlite FILE | --pg [CONNINFO])");

// Works on a copy of the summary: each reader problem is added as a skipped entry for the path
// before the text is printed.
int finish(const QString &command, const ImportSummary &summary, const QString &path, const QStringList &problems)
{
    ImportSummary s = summary;
    for (const QString &p : problems)
        s.skip(path, p);
    QTextStream(stdout) << s.text() << '\n';
    // Exit 1 only when nothing was read and the import was not stopped; a stopped import with no
    // reads still exits 0.
    if (s.readCount() == 0 && !s.stopped) {
        QTextStream(stderr) << "tessarine-admin " << command << ": nothing could be read\n";
        return 1;
    }
    return 0;
}

// Common start: the database, the options, one path left.
bool prepare(const QString &command, QStringList &args, AdminDatabase &db, const std::function<bool(QStringList &, QString *)> &options,
             QString *path, int *rc)
{
    QTextStream err(stderr);
    QString error;
    // Database options are taken first, then the command's own options, each removing what it
    // reads from args; either failing prints its message and exits 2.
    if (!db.open(args, &error) || !options(args, &error)) {
        err << "tessarine-admin " << command << ": " << error << '\n';
        *rc = 2;
        return false;
    }
    // Exactly one argument must remain, and it may not start with a dash, since an unknown option
    // would otherwise be taken for the path.
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        err << "tessarine-admin " << command << ": name one file or folder to import"
            << (args.isEmpty() ? QString() : QStringLiteral(" (unexpected \"") + args.first() + QStringLiteral("\")")) << '\n';
        *rc = 2;
        return false;
    }
    *path = args.first();
    return true;
}

// Each import follows the same order: prepare, read the file, import, then finish with the
// summary.
int importContacts(const QStringList &arguments)
{
    QStringList args = arguments;
    AdminDatabase db;
    ContactImporter::Choice choice;
    QString path;
    int rc = 0;
    // Each option may be left out, which keeps the Choice default; the && chain stops at the first
    // bad value and leaves its message in error.
    const auto options = [&](QStringList &a, QString *error) {
        return takeIntOption(a, QStringLiteral("--person-group"), &choice.personGroup, error)
            && takeIntOption(a, QStringLiteral("--person-type"), &choice.personType, error)
            && takeIntOption(a, QStringLiteral("--company-group"), &choice.companyGroup, error)
            && takeIntOption(a, QStringLiteral("--company-type"), &choice.companyType, error)
            && takeIntOption(a, QStringLiteral("--user-key"), &choice.userKey, error);
    };
    if (!prepare(QStringLiteral("import-contacts"), args, db, options, &path, &rc))
        return rc;
    // Reader problems go to finish as skipped entries next to the importer's own summary.
    const VCardReader::Result read = VCardReader::readFile(path);
    return finish(QStringLiteral("import-contacts"), ContactImporter(*db.gateway, choice).run(read.contacts), path,
                  read.problems);
}

int importTasks(const QStringList &arguments)
{
    QStringList args = arguments;
    AdminDatabase db;
    TaskImporter::Choice choice;
    QString path;
    int rc = 0;
    const auto options = [&](QStringList &a, QString *error) {
        return takeIntOption(a, QStringLiteral("--project"), &choice.projectKey, error)
            && takeIntOption(a, QStringLiteral("--group"), &choice.group, error)
            && takeIntOption(a, QStringLiteral("--type"), &choice.type, error)
            && takeIntOption(a, QStringLiteral("--user-key"), &choice.userKey, error);
    };
    if (!prepare(QStringLiteral("import-tasks"), args, db, options, &path, &rc))
        return rc;
    const CalendarReader::Result read = CalendarReader::readFile(path);
    // Reader problems are passed on only when no task was read, so a file that yields tasks is not
    // reported with its problems as well.
    return finish(QStringLiteral("import-tasks"), TaskImporter(*db.gateway, choice).run(read.tasks), path,
                  read.tasks.isEmpty() ? read.problems : QStringList());
}

// Events take only --user-key, which defaults to 0.
int importEvents(const QStringList &arguments)
{
    QStringList args = arguments;
    AdminDatabase db;
    int userKey = 0;
    QString path;
    int rc = 0;
    const auto options = [&](QStringList &a, QString *error) {
        return takeIntOption(a, QStringLiteral("--user-key"), &userKey, error);
    };
    if (!prepare(QStringLiteral("import-events"), args, db, options, &path, &rc))
        return rc;
    const CalendarReader::Result read = CalendarReader::readFile(path);
    // Same rule as for tasks: problems are reported only when no event was read.
    return finish(QStringLiteral("import-events"), EventImporter(*db.gateway, userKey).run(read.events), path,
                  read.events.isEmpty() ? read.problems : QStringList());
}

// Imports mail: lists the items at the path, then imports them with the options gathered below.
int importMail(const QStringList &arguments)
{
    QStringList args = arguments;
    AdminDatabase db;
    EmailImportOptions o;
    QString path;
    QString orders;
    int rc = 0;
    const auto options = [&](QStringList &a, QString *error) {
        // takeFlag removes every repetition of --update.
        o.updateExisting = takeFlag(a, QStringLiteral("--update"));
        // -1 stands for an absent --add-persons or --add-companies; any value of 0 or more turns
        // adding on with that group, e.g. --add-persons 4 gives addPersons true and personGroup 4,
        // while no option gives false and group 0.
        int persons = -1;
        int companies = -1;
        const bool ok = takeIntOption(a, QStringLiteral("--project"), &o.projectKey, error)
            && takeIntOption(a, QStringLiteral("--task"), &o.taskKey, error)
            && takeIntOption(a, QStringLiteral("--category"), &o.category, error)
            && takeIntOption(a, QStringLiteral("--type"), &o.type, error)
            && takeIntOption(a, QStringLiteral("--status"), &o.status, error)
            && takeIntOption(a, QStringLiteral("--priority"), &o.priority, error)
            && takeIntOption(a, QStringLiteral("--add-persons"), &persons, error)
            && takeIntOption(a, QStringLiteral("--add-companies"), &companies, error)
            && takeIntOption(a, QStringLiteral("--user-key"), &o.userKey, error)
            && takeOption(a, QStringLiteral("--attachments"), &o.attachmentFolder, error)
            && takeOption(a, QStringLiteral("--orders"), &orders, error);
        o.addPersons = persons >= 0;
        o.personGroup = std::max(0, persons);
        o.addCompanies = companies >= 0;
        o.companyGroup = std::max(0, companies);
        // Attachments are saved only when --attachments named a folder.
        o.saveAttachments = !o.attachmentFolder.isEmpty();
        // --orders names a program folder, and its listemail.dat is loaded as the sender list.
        if (!orders.isEmpty()) {
            o.orderOptionsFolder = orders;
            o.orderSenders = SenderList::load(QDir(orders).filePath(QStringLiteral("listemail.dat")));
        }
        // The derived fields are set even after a failed option, but prepare exits 2 when this
        // returns false, so they are not used then.
        return ok;
    };
    if (!prepare(QStringLiteral("import-mail"), args, db, options, &path, &rc))
        return rc;
    QVector<MailItem> items;
    QString error;
    // A path that cannot be listed exits 1 before anything is imported.
    if (!MailSource::list(path, &items, &error)) {
        QTextStream(stderr) << "tessarine-admin import-mail: " << error << '\n';
        return 1;
    }
    // Without a window there is nobody to ask for an unknown product's name.
    EmailImporter importer(*db.gateway, o);
    importer.importItems(items);
    // No extra problems are added here; everything to report is in the importer's summary.
    return finish(QStringLiteral("import-mail"), importer.summary(), path, {});
}

const AdminCommand contacts(QStringLiteral("import-contacts"),
                            QStringLiteral("import-contacts ") + kDb
                                + QStringLiteral(" [--person-group N] [--person-type N] [--company-group N] "
                                                 "[--company-type N] [--user-key N] FILE.vcf   import contacts as persons and companies"),
                            importContacts);
const AdminCommand tasks(QStringLiteral("import-tasks"),
                         QStringLiteral("import-tasks ") + kDb
                             + QStringLiteral(" [--project N] [--group N] [--type N] FILE.ics   import to-dos as tasks"),
                         importTasks);
const AdminCommand events(QStringLiteral("import-events"),
                          QStringLiteral("import-events ") + kDb + QStringLiteral(" FILE.ics   import events into the calendar"),
                          importEvents);
// The mail source may be a Maildir, an mbox, a folder or a single file, and MailSource::list works
// out which.
const AdminCommand mail(QStringLiteral("import-mail"),
                        QStringLiteral("import-mail ") + kDb
                            + QStringLiteral(" [--update] [--project N] [--task N] [--category N] [--type N] [--status N] "
                                             "[--priority N] [--add-persons GROUP] [--add-companies GROUP] "
                                             "[--attachments DIR] [--orders PROGRAM-FOLDER] MAILDIR|MBOX|FOLDER|FILE   "
                                             "import e-mails as documents"),
                        importMail);

} // namespace
