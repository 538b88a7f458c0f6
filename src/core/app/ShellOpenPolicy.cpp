/*
 * Decides whether a path or URL may be handed to the desktop to open. Web and mail URLs are
 * allowed as they are, and other non-file schemes are refused. A plain path or file: URL must
 * exist. A directory is allowed, while a file is refused when its suffix, or its MIME type judged
 * by name or by content, marks a program or script. Every refusal carries a reason for the user.
 */
#include "ShellOpenPolicy.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace tess {

namespace {
bool isProgramMime(const QMimeType &mime)
{
    // inherits() also matches subtypes, so a type derived from any listed one counts as a program.
    static const char *const programs[] = {
        "application/x-executable",       "application/x-sharedlib",       "application/x-pie-executable",
        "application/x-desktop",          "application/x-shellscript",     "application/x-ms-dos-executable",
        "application/x-msdownload",       "application/x-msi",             "application/x-perl",
        "application/x-ruby",             "text/x-python",                 "text/x-python3",
        "application/x-java-archive",     "application/x-bat",             "application/x-csh",
        "application/x-appimage",         "application/vnd.appimage",      "application/x-ms-shortcut",
        "application/x-executable-script", "application/javascript",       "application/x-php",
        "text/x-script.python",
    };
    for (const char *p : programs)
        if (mime.inherits(QLatin1String(p)))
            return true;
    return false;
}

bool hasProgramSuffix(const QString &fileName)
{
    static const char *const suffixes[] = {"desktop", "sh",  "bash", "exe", "com", "bat", "cmd", "msi", "scr", "pif",
                                           "jar",     "run", "bin",  "appimage", "py", "pl", "rb", "vbs", "js", "ps1",
                                           "lnk",     "command", "csh", "ksh", "zsh", "php"};
    // Only the last suffix counts, compared in lower case: "Setup.EXE" matches, and "a.tar.gz" is
    // judged by gz.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const char *s : suffixes)
        if (suffix == QLatin1String(s))
            return true;
    return false;
}
} // namespace

ShellOpenPolicy::Decision ShellOpenPolicy::check(const QString &pathOrUrl)
{
    Decision d;
    const QString text = pathOrUrl.trimmed();
    if (text.isEmpty()) {
        d.reason = QStringLiteral("No file name was given.");
        return d;
    }
    const QUrl asUrl(text, QUrl::StrictMode);
    const QString scheme = asUrl.scheme().toLower();
    // A one-letter scheme, such as C in "C:/x.doc", is not treated as an address and falls through
    // to the file checks.
    if (asUrl.isValid() && scheme.size() > 1 && scheme != QLatin1String("file")) {
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
            d.allowed = true;
            d.url = asUrl;
        } else {
            d.reason = QStringLiteral("Addresses of the kind \"%1:\" are not opened.").arg(scheme);
        }
        return d;
    }
    // A file: URL becomes its local path; anything else, including text that is not a valid URL,
    // is used as typed.
    const QString path = scheme == QLatin1String("file") ? asUrl.toLocalFile() : text;
    const QFileInfo info(path);
    if (!info.exists()) {
        d.reason = QStringLiteral("The file \"%1\" does not exist.").arg(path);
        return d;
    }
    // Directories skip the program checks and are opened by their absolute path.
    if (info.isDir()) {
        d.allowed = true;
        d.url = QUrl::fromLocalFile(info.absoluteFilePath());
        return d;
    }
    // By name and by content: a program renamed to look like a document is
    // still refused.
    const QMimeDatabase mimes;
    // Any one of the three tests is enough to refuse the file.
    if (hasProgramSuffix(path) || isProgramMime(mimes.mimeTypeForFile(info))
        || isProgramMime(mimes.mimeTypeForFile(info, QMimeDatabase::MatchContent))) {
        d.reason = QStringLiteral("\"%1\" is a program or script and is not started from here.").arg(info.fileName());
        return d;
    }
    d.allowed = true;
    d.url = QUrl::fromLocalFile(info.absoluteFilePath());
    return d;
}

} // namespace tess
