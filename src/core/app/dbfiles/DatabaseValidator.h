#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// Decides whether a file is a sound database of this program before it is
// allowed to replace one: a SQLite file that passes its integrity check and
// holds every table of the program's schema.
class DatabaseValidator
{
public:
    enum class Depth {
        Tables, // quick: a SQLite file with the program's tables
        Full    // also SQLite's integrity check over every page
    };

    // Empty when the file is fit, else the reason.
    static QString check(const QString &path, Depth depth = Depth::Full);
};

} // namespace tess
