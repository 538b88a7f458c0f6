#pragma once

#include <QString>

#include <memory>

namespace tess {

class SqliteFile;

// Holds SQLite's exclusive lock on a database file while it is replaced, so
// that a file another program still has open is never swapped away under it
// (its work since would be lost without a word).
//
// The database is kept in write-ahead-log mode, where readers do not block
// writers and an idle connection holds only a shared lock on the file for
// as long as it is open. Taking the lock therefore first leaves WAL mode
// (which SQLite allows only to the sole connection, and which folds the log
// into the file and removes -wal and -shm), then begins an exclusive
// transaction. Any other open connection makes either step fail. The
// program puts WAL mode back on its next open, should the file be kept.
class DatabaseFileLock
{
public:
    // Waits up to `waitMs` for a writer that is only finishing a commit.
    explicit DatabaseFileLock(const QString &path, int waitMs = 1000);
    ~DatabaseFileLock();
    DatabaseFileLock(const DatabaseFileLock &) = delete;
    DatabaseFileLock &operator=(const DatabaseFileLock &) = delete;

    // True when the lock is held, or when there is no SQLite file to hold.
    bool isHeld() const { return m_held; }
    // Why the lock could not be taken, for the user; empty when held.
    QString refusal() const { return m_refusal; }

    // "name (process N)" of another process that holds a lock on the file
    // or on its -shm, or empty when none can be named.
    static QString holderOf(const QString &path);

private:
    bool isBusy() const;
    // Another connection has the file.
    void refuse();
    // The file could not be checked at all.
    void fail(const QString &detail);

    QString m_path;
    std::unique_ptr<SqliteFile> m_db;
    bool m_held = false;
    QString m_refusal;
};

} // namespace tess
