/*
 * Lists the Maildirs and mbox files a user keeps. find checks the root itself, then walk descends
 * depth first through folders sorted case-insensitively, hidden ones included, adding each Maildir
 * or mbox with its name indented by depth. defaultRoots offers only those usual mail folders under
 * home that exist as directories.
 */
#include "MailFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tess::MailFolders {

namespace {

bool isMaildir(const QString &path) { return QFileInfo(path + QStringLiteral("/cur")).isDir(); }

bool isMbox(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "From ";
}

QString indented(const QString &name, int depth)
{
    // Depth 0 stays bare; deeper names get 2 + 4 × (depth − 1) blanks and a dash, so depth 1 has
    // two blanks and depth 2 has six.
    return depth == 0 ? name : QString(2 + 4 * (depth - 1), QLatin1Char(' ')) + QLatin1Char('-') + name;
}

void walk(const QString &dir, int depth, int maxDepth, QVector<MailFolder> *out)
{
    if (depth > maxDepth)
        return;
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &e : entries) {
        const QString name = e.fileName();
        // A Maildir's own message folders are never listed as entries, at any depth.
        if (name == u"cur" || name == u"new" || name == u"tmp")
            continue;
        if (e.isDir()) {
            if (isMaildir(e.filePath()))
                out->append({indented(name, depth), e.filePath()});
            // Every folder is descended into, Maildir or not; with maxDepth 4, entries at depths 0
            // to 4 are listed.
            walk(e.filePath(), depth + 1, maxDepth, out);
        } else if (isMbox(e.filePath())) {
            out->append({indented(name, depth), e.filePath()});
        }
    }
}

} // namespace

QStringList defaultRoots(const QString &home)
{
    QStringList roots;
    for (const char *p : {"Maildir", "Mail", "mail", ".local/share/mail"}) {
        const QString path = QDir(home).filePath(QString::fromLatin1(p));
        if (QFileInfo(path).isDir())
            roots << path;
    }
    return roots;
}

QVector<MailFolder> find(const QString &root, int maxDepth)
{
    QVector<MailFolder> out;
    const QFileInfo info(root);
    if (info.isFile()) {
        if (isMbox(root))
            out.append({info.fileName(), root});
        return out;
    }
    if (isMaildir(root))
        out.append({info.fileName(), root});
    walk(root, 0, maxDepth, &out);
    return out;
}

} // namespace tess::MailFolders
