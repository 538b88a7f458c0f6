/*
 * Talks to the desktop keyring through QtKeychain, turning its asynchronous jobs into blocking
 * calls. Each method builds a job for the service name and an account key. runJob() spins a local
 * event loop until the job finishes or the timeout fires. Availability is probed once by reading a
 * fixed key, and the answer is cached in m_available. Every other call checks it first, so a
 * keyring that never answers costs only the probe's timeout.
 */
#include "SystemKeyring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace tess {

namespace {
// Runs a job to its end or until the timeout; the job deletes itself.
// Returns the error, or OtherError on timeout.
QKeychain::Error runJob(QKeychain::Job *job, int timeoutMs, QString *text = nullptr)
{
    // Without an application object there is no event loop to run the job, so it is deleted
    // unstarted and reported as no backend.
    if (!QCoreApplication::instance()) {
        delete job;
        return QKeychain::NoBackendAvailable;
    }
    // Auto-delete is off so the job still exists after its finished signal, when its error and
    // data are read.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job that finishes inside start() has already set finished; entering exec then would wait
    // for the full timeout. ExcludeUserInputEvents keeps clicks and keys from reaching windows
    // during the wait.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        job->setAutoDelete(true); // it finishes later and cleans up after itself
        return QKeychain::OtherError;
    }
    const QKeychain::Error error = job->error();
    if (text)
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job))
            *text = read->textData();
    job->deleteLater();
    return error;
}
} // namespace

SystemKeyring::SystemKeyring(QString service, int timeoutMs) : m_service(std::move(service)), m_timeoutMs(timeoutMs) {}

bool SystemKeyring::isAvailable()
{
    if (!m_available) {
        auto *job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(QStringLiteral("availability-probe"));
        const QKeychain::Error e = runJob(job, m_timeoutMs);
        // EntryNotFound for the probe key still shows that the service answered. A false result is
        // cached too, so later calls skip the keyring.
        m_available = (e == QKeychain::NoError || e == QKeychain::EntryNotFound);
    }
    return *m_available;
}

std::optional<QString> SystemKeyring::readPassword(const QString &account)
{
    if (!isAvailable())
        return std::nullopt;
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(account);
    QString text;
    if (runJob(job, m_timeoutMs, &text) != QKeychain::NoError)
        return std::nullopt;
    return text;
}

bool SystemKeyring::writePassword(const QString &account, const QString &password)
{
    if (!isAvailable())
        return false;
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(account);
    job->setTextData(password);
    return runJob(job, m_timeoutMs) == QKeychain::NoError;
}

bool SystemKeyring::removePassword(const QString &account)
{
    if (!isAvailable())
        return true; // nothing can be stored where there is no keyring
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(account);
    const QKeychain::Error e = runJob(job, m_timeoutMs);
    // A missing entry counts as success, since nothing is stored under the account afterwards.
    return e == QKeychain::NoError || e == QKeychain::EntryNotFound;
}

} // namespace tess
