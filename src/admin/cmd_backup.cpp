#include "AdminCommand.h"

#include "core/app/dbfiles/DatabaseBackup.h"

#include <QTextStream>

// Backs up a database file for scheduled jobs: a consistent snapshot even
// while workstations are writing.
static const AdminCommand backupCommand(
    QStringLiteral("backup"), QStringLiteral("backup DB ARCHIVE      put a snapshot of the database DB into the ZIP ARCHIVE"),
    [](const QStringList &args) {
        QTextStream err(stderr);
        if (args.size() != 2) {
            err << "usage: tessarine-admin backup DB ARCHIVE\n";
            return 2;
        }
        const tess::DatabaseBackup::Result r = tess::DatabaseBackup::backup(args[0], args[1]);
        if (!r.ok()) {
            err << "tessarine-admin backup: " << r.detail << '\n';
            return 1;
        }
        QTextStream(stdout) << args[0] << " backed up to " << args[1] << '\n';
        return 0;
    });
