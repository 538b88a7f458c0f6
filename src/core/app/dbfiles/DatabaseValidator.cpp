/*
 * Checks a file in order from cheapest to dearest: it exists, it has the SQLite header, it opens,
 * optionally it passes SQLite's integrity check, and its table list covers the schema. The first
 * step that fails returns its reason.
 */
#include "DatabaseValidator.h"

#include "SqliteFile.h"

#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tess {

namespace {
QString tr(const char *text) { return QCoreApplication::translate("tess::DatabaseValidator", text); }
} // namespace

QString DatabaseValidator::check(const QString &path, Depth depth)
{
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        return path + tr(": no such file");
    if (!SqliteFile::hasSqliteHeader(path))
        return name + tr(" is not a database file of this program.");
    // Read-write so a WAL-mode file opens without its -shm; nothing is written.
    SqliteFile db(path, SqliteFile::Mode::ReadWrite);
    if (!db.isOpen())
        return db.errorString();
    // Tables depth skips the integrity check, which reads every page.
    if (depth == Depth::Full) {
        QStringList problems;
        // Reports at most 20 problems; a sound file gives exactly one row, "ok".
        if (!db.queryTexts("PRAGMA integrity_check(20)", &problems))
            return name + tr(" can not be read: ") + db.errorString();
        if (problems != QStringList{QStringLiteral("ok")})
            return name + tr(" is damaged: ") + problems.join(QStringLiteral("; "));
    }
    QStringList tables;
    if (!db.queryTexts("SELECT name FROM sqlite_master WHERE type = 'table'", &tables))
        return name + tr(" can not be read: ") + db.errorString();
    const QStringList missing = Schema::missingTables(tables);
    // If no schema table is present, the file gets the plain message; otherwise the missing ones
    // are named, e.g. a file with 3 of 5 tables lists the other 2.
    if (missing.size() == Schema::tableNames().size())
        return name + tr(" is not a database of this program.");
    if (!missing.isEmpty())
        return name + tr(" is not a database of this program (missing tables: ") + missing.join(QStringLiteral(", "))
            + QStringLiteral(").");
    return QString();
}

} // namespace tess
