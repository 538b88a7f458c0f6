#pragma once

#include <QString>
#include <QUrl>

namespace tess {

// Decides whether a path or address may be handed to the desktop's
// associated program. Documents and web or mail addresses may; programs,
// scripts and launchers (.desktop files) may not, since an attached file
// must never run code by a double click.
class ShellOpenPolicy
{
public:
    struct Decision {
        bool allowed = false;
        QUrl url;
        QString reason; // why not, for the user
    };
    static Decision check(const QString &pathOrUrl);
};

} // namespace tess
