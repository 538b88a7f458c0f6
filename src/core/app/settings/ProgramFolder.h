#pragma once

#include <QString>

namespace tess {

// Where the program keeps its per-user files: settings, the default
// database, remembered values. `--home DIR` overrides it for portable use
// and tests; otherwise it is $XDG_DATA_HOME/tessarine. Installed, read-only
// files (templates, help, the alarm sound) come from the share folder.
class ProgramFolder
{
public:
    // Reads --home DIR (or --home=DIR) from the arguments, else the default.
    static void initFromArguments(const QStringList &arguments);
    static void setPath(const QString &path);
    static QString path();
    static QString filePath(const QString &fileName);
    static QString settingsFile(); // Tessarine.ini

    // Installed data: $TESSARINE_SHARE_DIR if set, else the share folder
    // beside the executable's folder (PREFIX/share/tessarine for
    // PREFIX/bin, the build's share folder for a program in the build
    // tree), else the configured install prefix.
    static QString shareFolder();
    static QString shareFile(const QString &relativePath);
    // A file the user may replace: FILENAME in the program folder when the
    // user put one there, else the installed one.
    static QString userOrShareFile(const QString &fileName, const QString &shareRelativePath);

private:
    static QString &storage();
};

} // namespace tess
