#pragma once

#include <QString>
#include <QVector>

namespace tess {

// A mail folder a user keeps: a Maildir or an mbox file.
struct MailFolder {
    QString name; // indented by depth: blanks, then "-" before sub-folders
    QString path;
};

namespace MailFolders {
// The usual places of a user's mail under `home`: ~/Maildir, ~/Mail,
// ~/mail, ~/.local/share/mail (those that exist).
QStringList defaultRoots(const QString &home);
// The Maildirs and mbox files under `root`, depth first (at most `maxDepth`
// levels), the root itself first when it is one.
QVector<MailFolder> find(const QString &root, int maxDepth = 4);
} // namespace MailFolders

} // namespace tess
