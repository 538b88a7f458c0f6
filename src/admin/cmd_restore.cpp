/*
 * Implements the admin command "restore". It takes ARCHIVE and TARGET, refuses an existing TARGET
 * unless --force is given, and passes both paths to tess::DatabaseBackup::restore. On failure it
 * prints the result's detail. Status 2 means a usage error, and 1 means a refusal or a failed
 * restore.
 */
#include "AdminCommand.h"

#include "core/app/dbfiles/DatabaseBackup.h"

#include <QFileInfo>
#include <QTextStream>

// Restores the database of a backup archive. An existing target is only
// replaced with --force, so a mistyped path cannot wipe a live database.
static const AdminCommand restoreCommand(
    QStringLiteral("restore"),
    QStringLiteral("restore ARCHIVE TARGET [--force]   restore the database in ARCHIVE to TARGET"),
    [](const QStringList &arguments) {
        QTextStream err(stderr);
        QStringList args = arguments;
        // --force may appear anywhere and more than once. Removing it leaves only the two paths;
        // for example, "a.zip --force b.db" becomes "a.zip", "b.db".
        const bool force = args.removeAll(QStringLiteral("--force")) > 0;
        if (args.size() != 2) {
            err << "usage: tessarine-admin restore ARCHIVE TARGET [--force]\n";
            return 2;
        }
        const QString &archive = args[0];
        const QString &target = args[1];
        // QFileInfo::exists is also true for directories, so any existing path needs --force.
        if (QFileInfo::exists(target) && !force) {
            err << "tessarine-admin restore: " << target << " exists; add --force to replace it\n";
            return 1;
        }
        const tess::DatabaseBackup::Result r = tess::DatabaseBackup::restore(archive, target);
        if (!r.ok()) {
            err << "tessarine-admin restore: " << archive << " Restored Not Successfull : " << r.detail << '\n'
                << target << " was left as it was.\n";
            return 1;
        }
        QTextStream(stdout) << archive << " Restored Successfully to " << target << '\n';
        return 0;
    });
