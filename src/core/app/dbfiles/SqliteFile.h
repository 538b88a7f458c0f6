#pragma once

#include <QString>

struct sqlite3;

namespace tess {

// A connection of its own to one SQLite file, through the C library and not
// through Qt, so that backups and checks never share state with the
// program's connections. Opened defensively: a file from an archive is
// untrusted, so its schema may not run functions or change itself.
class SqliteFile
{
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    SqliteFile(const QString &path, Mode mode);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }
    QString errorString() const { return m_error; }
    const QString &path() const { return m_path; }

    // The first column of every row of `sql`; sets errorString() and
    // returns false on failure.
    bool queryTexts(const char *sql, QStringList *texts);

    // True when the file starts with the SQLite header.
    static bool hasSqliteHeader(const QString &path);

private:
    void setErrorFromHandle(const QString &what);

    sqlite3 *m_db = nullptr;
    QString m_path;
    QString m_error;
};

} // namespace tess
