#include "DatabaseFileLock.h"

#include "SqliteFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace tess {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("tess::DatabaseFileLock", text); }

// The pid of another process with a lock on `path` that would conflict with
// a write lock over the whole file (SQLite's lock bytes lie past the end of
// small files, so "the whole file" reaches to infinity), or 0.
pid_t lockHolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    const bool asked = ::fcntl(fd, F_GETLK, &probe) == 0;
    ::close(fd);
    return asked && probe.l_type != F_UNLCK ? probe.l_pid : 0;
}

QString processName(pid_t pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll()).trimmed();
    return QString();
}

} // namespace

DatabaseFileLock::DatabaseFileLock(const QString &path, int waitMs) : m_path(path)
{
    if (!QFileInfo(path).isFile() || !SqliteFile::hasSqliteHeader(path)) {
        m_held = true; // nothing SQLite could have open
        return;
    }
    m_db = std::make_unique<SqliteFile>(path, SqliteFile::Mode::ReadWrite);
    if (!m_db->isOpen()) {
        fail(m_db->errorString());
        return;
    }
    sqlite3_busy_timeout(m_db->handle(), waitMs);
    if (sqlite3_db_readonly(m_db->handle(), "main") == 1) {
        // A write-protected file takes no write lock; only a holder named by
        // the system stops its replacement.
        m_db.reset();
        if (holderOf(path).isEmpty())
            m_held = true;
        else
            refuse();
        return;
    }
    QStringList mode;
    if (!m_db->queryTexts("PRAGMA journal_mode=DELETE", &mode)) {
        if (isBusy())
            refuse();
        else
            fail(m_db->errorString());
        return;
    }
    // SQLite answers with the mode it kept when it could not switch.
    if (mode.value(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
        refuse();
        return;
    }
    QStringList ignored;
    if (!m_db->queryTexts("PRAGMA locking_mode=EXCLUSIVE", &ignored)
        || !m_db->queryTexts("BEGIN EXCLUSIVE", &ignored)) {
        if (isBusy())
            refuse();
        else
            fail(m_db->errorString());
        return;
    }
    m_held = true;
}

DatabaseFileLock::~DatabaseFileLock()
{
    if (m_db && m_held) {
        QStringList ignored;
        m_db->queryTexts("ROLLBACK", &ignored);
    }
}

bool DatabaseFileLock::isBusy() const
{
    const int code = sqlite3_errcode(m_db->handle()) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

void DatabaseFileLock::fail(const QString &detail)
{
    m_db.reset();
    m_held = false;
    m_refusal = detail;
}

void DatabaseFileLock::refuse()
{
    m_db.reset();
    m_held = false;
    const QString holder = holderOf(m_path);
    if (!holder.isEmpty())
        m_refusal = tr("%1 is open in %2. Close the database there first, then try again.").arg(m_path, holder);
    else
        m_refusal = tr("%1 is open in another program or window. Close the database there first, then try again.")
                        .arg(m_path);
}

QString DatabaseFileLock::holderOf(const QString &path)
{
    pid_t pid = lockHolder(path);
    if (!pid && QFileInfo::exists(path + QStringLiteral("-shm")))
        pid = lockHolder(path + QStringLiteral("-shm"));
    if (!pid)
        return QString();
    const QString name = processName(pid);
    return name.isEmpty() ? tr("process %1").arg(pid) : tr("%1 (process %2)").arg(name).arg(pid);
}

} // namespace tess
