/*
 * Runs the File menu's database commands as sequences of Prompter dialogs, checks and file
 * operations over a DataGateway and a settings file. New copies a template into a chosen file, and
 * Connect validates a chosen .mdb and switches the gateway to it. Backup zips the local database
 * in use, and Restore unpacks the first entry of a zip into a chosen file. Connections are closed
 * before a file that may be open is overwritten, and a BusyCursor shows the wait cursor while
 * files are copied or packed. The settings keep the chosen paths, so later dialogs start from
 * them.
 */
#include "DatabaseFileCommands.h"

#include "core/app/Prompter.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/app/dbfiles/DatabaseBackup.h"
#include "core/app/dbfiles/DatabaseFileReplacer.h"
#include "core/app/dbfiles/DatabaseSettings.h"
#include "core/app/dbfiles/DatabaseValidator.h"
#include "core/app/settings/PgServerSettings.h"
#include "core/data/ConnectionCache.h"
#include "core/data/DataGateway.h"
#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

namespace tess {

namespace {

// Uses the class's name as the translation context, so these texts translate as the class's own
// would.
QString tr(const char *text) { return QCoreApplication::translate("tess::DatabaseFileCommands", text); }

const QString MdbFilter = QStringLiteral("MS Access Files (*.mdb)");
const QString ZipFilter = QStringLiteral("Zip Files (*.zip)");

// The hourglass while files are copied or packed.
class BusyCursor
{
public:
    // Only a GUI application has a cursor. In a core-only application nothing is set, and m_set
    // keeps the destructor from restoring a cursor it never set.
    BusyCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_set = true;
        }
    }
    ~BusyCursor()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }
    // Not copyable, because a copy would restore the override cursor a second time.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_set = false;
};

// Equal absolute paths are enough. Otherwise both files must exist and resolve to the same
// canonical path, for example through a symbolic link, so a missing file can only match by its
// absolute path.
bool samePath(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.absoluteFilePath() == fb.absoluteFilePath())
        return true;
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// No is preselected, so pressing Enter does not replace a file.
bool askReplace(const QString &question)
{
    return Prompter::instance().question(question, QStringLiteral("Save"), Prompter::Buttons::YesNo,
                                         Prompter::Icon::Question, Prompter::Answer::No)
        == Prompter::Answer::Yes;
}

} // namespace

DatabaseFileCommands::DatabaseFileCommands(DataGateway &gateway, IniFile settings, Hooks hooks)
    : m_gateway(gateway), m_settings(std::move(settings)), m_hooks(std::move(hooks))
{
}

// A path given through setTemplatePath comes first, then itessarine.ddb in the program folder,
// then the schema's empty template.
QString DatabaseFileCommands::templatePath() const
{
    if (!m_templatePath.isEmpty())
        return m_templatePath;
    const QString local = ProgramFolder::filePath(QStringLiteral("itessarine.ddb"));
    if (QFileInfo::exists(local))
        return local;
    return Schema::emptyTemplatePath();
}

QString DatabaseFileCommands::proposedNewDatabaseName(const QDate &today)
{
    // Two-digit month followed by two-digit year, so the proposal changes each month and repeats
    // within one.
    return QStringLiteral("tessarine") + today.toString(QStringLiteral("MMyy")) + QStringLiteral(".mdb");
}

bool DatabaseFileCommands::newDatabase()
{
    const QString source = templatePath();
    // With no template file there is nothing to copy, and the command returns false with no
    // message.
    if (!QFileInfo(source).isFile())
        return false;
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("Create new database");
    dialog.filter = QStringLiteral("Database Files (*.mdb)");
    dialog.defaultSuffix = QStringLiteral("mdb");
    dialog.directory = ProgramFolder::path();
    dialog.fileName = proposedNewDatabaseName(QDate::currentDate());
    // The dialog's own overwrite check is off because askReplace asks below, where the connections
    // can be closed before the copy.
    dialog.confirmOverwrite = false;
    const QString chosen = Prompter::instance().saveFile(dialog);
    if (chosen.isEmpty())
        return false;

    // Choosing the template file itself skips the copy, yet the path is still recorded below and
    // true is returned.
    if (!samePath(chosen, source)) {
        if (QFileInfo::exists(chosen)) {
            if (!askReplace(QStringLiteral("Are you sure you want to replace existing file?")))
                return false;
            // The file may be the one the program works on.
            m_gateway.closeConnections();
        }
        BusyCursor busy;
        const QString error = DatabaseFileReplacer::replace(source, chosen);
        if (!error.isEmpty()) {
            Prompter::instance().error(error);
            return false;
        }
    }
    DatabaseSettings(m_settings).writeDatabasePath(chosen, true);
    return true;
}

bool DatabaseFileCommands::connectLocalFile()
{
    DatabaseSettings settings(m_settings);
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("Open");
    dialog.filter = MdbFilter;
    // The dialog opens at the folder and file name of the database the settings name.
    dialog.directory = QFileInfo(settings.databasePath()).absolutePath();
    dialog.fileName = settings.databasePath();
    const QString chosen = Prompter::instance().openFile(dialog);
    if (chosen.isEmpty())
        return false;
    // Opening a missing or foreign file would create or half-use it.
    const QString problem = DatabaseValidator::check(chosen, DatabaseValidator::Depth::Tables);
    if (!problem.isEmpty()) {
        Prompter::instance().warn(problem);
        return false;
    }
    // The user is logged out only after the file has passed validation, so a refused file leaves
    // the current login in place.
    if (m_hooks.leavingDatabase)
        m_hooks.leavingDatabase();

    // The gateway leaves web mode, and the settings record the local file and clear the web and
    // PostgreSQL flags, before the gateway gets its new connection.
    m_gateway.setWebMode(false);
    settings.writeDatabasePath(chosen, false);
    settings.writeWebFlag(false);
    PgServerSettings::setInUse(m_settings, false);

    ConnectionSettings connection;
    connection.kind = QStringLiteral("1");
    connection.database = settings.databasePath();
    // The database password comes from the settings file, or the gateway's default when none is
    // stored.
    connection.databasePassword = m_settings.read(DataGateway::databasePasswordSection(),
                                                  DataGateway::databasePasswordKey(),
                                                  DataGateway::defaultDatabasePassword());
    m_gateway.setConnection(connection);
    settings.writeWebFlag(false);

    // Runs last, once the gateway already works on the new file.
    if (m_hooks.databaseSwitched)
        m_hooks.databaseSwitched(connection.database);
    return true;
}

QString DatabaseFileCommands::databaseInUse() const
{
    // "New" names the file of the next start while the program goes on
    // with the one it opened: that one is what a backup must hold.
    const QString open = engineOfKind(m_gateway.connectionKind()) == DatabaseEngine::SQLite
                             ? m_gateway.connection().database
                             : QString();
    return open.isEmpty() ? DatabaseSettings(m_settings).databasePath() : open;
}

bool DatabaseFileCommands::backup()
{
    DatabaseSettings settings(m_settings);
    // A web or PostgreSQL database has no local file to zip, so the user is sent to the server's
    // own backup tool.
    if (m_gateway.webMode()) {
        Prompter::instance().warn(tr("The database in use is served by the web database server; back it up on the "
                                     "server (tessarine-admin backup)."));
        return false;
    }
    if (engineOfKind(m_gateway.connectionKind()) == DatabaseEngine::PostgreSQL) {
        Prompter::instance().warn(tr("The database in use is on the PostgreSQL server (%1); back it up there with "
                                     "pg_dump, as the README shows.")
                                      .arg(PgServerSettings::load(m_settings).describe()));
        return false;
    }
    const QString database = databaseInUse();
    const QString lastArchive = settings.backupArchivePath();
    // The database must exist as a file and have a database name before any archive is asked for.
    if (!QFileInfo(database).isFile()) {
        Prompter::instance().warn(QStringLiteral(" Can not find a current database!Use Menu item 'Connect'"));
        return false;
    }
    if (!DatabaseBackup::isDatabaseName(database)) {
        Prompter::instance().warn(
            tr("The current database %1 is not a database file that can be backed up (its name has no \".mdb\").")
                .arg(database));
        return false;
    }

    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("Backup current database As");
    dialog.filter = ZipFilter;
    dialog.defaultSuffix = QStringLiteral("zip");
    dialog.directory = QFileInfo(lastArchive).absolutePath();
    dialog.fileName = QFileInfo(lastArchive).fileName();
    // The overwrite question comes from askReplace below instead of the dialog.
    dialog.confirmOverwrite = false;
    const QString archive = Prompter::instance().saveFile(dialog);
    if (archive.isEmpty())
        return false;

    // Naming the database itself as the archive packs nothing and asks nothing, yet the path is
    // recorded and true is returned.
    if (!samePath(archive, database)) {
        if (QFileInfo::exists(archive) && !askReplace(QStringLiteral("Are you sure you want to replace existing file?")))
            return false;
        BusyCursor busy;
        const DatabaseBackup::Result result = DatabaseBackup::backup(database, archive);
        if (!result.ok()) {
            Prompter::instance().error(result.detail);
            return false;
        }
        // The archive path is stored only after a successful backup, so the next Backup or Restore
        // dialog starts there.
        settings.writeBackupArchivePath(archive);
        // Worded as a restore's success is.
        Prompter::instance().inform(database + QStringLiteral(" Backed up Successfully to ") + archive);
        return true;
    }
    settings.writeBackupArchivePath(archive);
    return true;
}

bool DatabaseFileCommands::restore()
{
    DatabaseSettings settings(m_settings);
    const QString lastArchive = settings.backupArchivePath();

    Prompter::FileDialog open;
    open.title = QStringLiteral("Restore  database from backup file");
    open.filter = ZipFilter;
    open.directory = QFileInfo(lastArchive).absolutePath();
    open.fileName = QFileInfo(lastArchive).fileName();
    const QString archive = Prompter::instance().openFile(open);
    if (archive.isEmpty())
        return false;

    QString error;
    // Only the archive's first entry is read; a non-empty error means the archive could not be
    // read.
    const QString entry = DatabaseBackup::firstEntryName(archive, &error);
    if (!error.isEmpty()) {
        Prompter::instance().error(error);
        return false;
    }
    // A first entry without a database name is reported as an empty backup.
    if (!DatabaseBackup::isDatabaseName(entry)) {
        Prompter::instance().warn(QStringLiteral("Backup file is empty!"));
        return false;
    }
    // An entry name that fails isSafeEntryName is refused before anything is written; an accepted
    // name becomes the proposed target file name.
    if (!DatabaseBackup::isSafeEntryName(entry)) {
        Prompter::instance().warn(DatabaseBackup::unsafeEntryText(entry));
        return false;
    }

    Prompter::FileDialog save;
    save.title = QStringLiteral("Restore database As");
    save.filter = MdbFilter;
    save.defaultSuffix = QStringLiteral("mdb");
    // The restore is proposed into the folder of the database in use, under the entry's own name.
    save.directory = QFileInfo(databaseInUse()).absolutePath();
    save.fileName = entry;
    save.confirmOverwrite = false;
    const QString target = Prompter::instance().saveFile(save);
    if (target.isEmpty())
        return false;
    if (QFileInfo::exists(target) && !askReplace(QStringLiteral("Are you sure you want to replace current database?")))
        return false;

    DatabaseBackup::Result result;
    {
        BusyCursor busy;
        // Closing the connections is handed to DatabaseBackup as a callback, so it runs when the
        // restore needs it. The block ends the wait cursor before any message shows.
        result = DatabaseBackup::restore(archive, target, [this] { m_gateway.closeConnections(); });
    }
    if (result.ok()) {
        Prompter::instance().inform(archive + QStringLiteral(" Restored Successfully to ") + target);
        return true;
    }
    // The closing line depends only on whether the target exists after the failed restore.
    const QString unchanged = QFileInfo::exists(target) ? tr("%1 was left as it was.").arg(target)
                                                        : tr("Nothing was written.");
    Prompter::instance().error(archive + QStringLiteral(" Restored Not Successfull ") + u'\n' + result.detail + u'\n'
                               + unchanged);
    return false;
}

} // namespace tess
