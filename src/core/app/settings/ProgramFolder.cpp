/*
 * Keeps the per-user folder path in a function-local static filled by initFromArguments() or
 * setPath(). path() falls back to the XDG default on first use when neither ran. Every file lookup
 * builds on path(). shareFolder() searches separately for installed data.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tess {

QString &ProgramFolder::storage()
{
    static QString path;
    return path;
}

void ProgramFolder::initFromArguments(const QStringList &arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // The first --home wins. A trailing "--home" with no value is skipped, and the scan goes
        // on.
        if (a == QLatin1String("--home") && i + 1 < arguments.size()) {
            setPath(arguments[i + 1]);
            return;
        }
        if (a.startsWith(QLatin1String("--home="))) {
            // mid(7) skips the seven characters of "--home=".
            setPath(a.mid(7));
            return;
        }
    }
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or empty XDG_DATA_HOME falls back to ~/.local/share.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    setPath(base + QStringLiteral("/tessarine"));
}

void ProgramFolder::setPath(const QString &path)
{
    QDir().mkpath(path);
    // The path is stored absolute, so a later change of working directory does not move it.
    storage() = QFileInfo(path).absoluteFilePath();
}

QString ProgramFolder::path()
{
    if (storage().isEmpty())
        initFromArguments({});
    return storage();
}

QString ProgramFolder::filePath(const QString &fileName) { return QDir(path()).filePath(fileName); }

QString ProgramFolder::settingsFile() { return filePath(QStringLiteral("Tessarine.ini")); }

QString ProgramFolder::shareFolder()
{
    const QString env = qEnvironmentVariable("TESSARINE_SHARE_DIR");
    if (!env.isEmpty())
        return env;
    // In a build tree the generated share folder sits at the build's top.
    if (QCoreApplication::instance()) {
        QDir dir(QCoreApplication::applicationDirPath());
        // Tries the executable's folder and up to three parents. For /opt/t/bin it checks
        // /opt/t/bin/share/tessarine, then /opt/t/share/tessarine.
        for (int up = 0; up < 4; ++up) {
            if (QFileInfo::exists(dir.filePath(QStringLiteral("share/tessarine"))))
                return dir.filePath(QStringLiteral("share/tessarine"));
            if (!dir.cdUp())
                break;
        }
    }
    // TESSARINE_SHARE_DIR is a build-time macro here, used only when the environment and the
    // search found nothing.
    return QStringLiteral(TESSARINE_SHARE_DIR);
}

QString ProgramFolder::shareFile(const QString &relativePath) { return QDir(shareFolder()).filePath(relativePath); }

QString ProgramFolder::userOrShareFile(const QString &fileName, const QString &shareRelativePath)
{
    const QString own = filePath(fileName);
    // A file the user placed in the program folder wins over the installed one.
    return QFileInfo::exists(own) ? own : shareFile(shareRelativePath);
}

} // namespace tess
