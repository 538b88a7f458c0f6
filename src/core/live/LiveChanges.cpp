/*
 * One process-wide hub owns the current ChangeSource. setSource swaps sources and records the last
 * Seq seen. The source's arrived signal feeds publish, which advances m_lastSeq and re-emits only
 * other processes' entries as `changed`. A failure only sets m_failed; revive then queues restart,
 * which starts the same source again from m_lastSeq.
 */
#include "LiveChanges.h"

#include "ChangeSource.h"

#include "core/app/settings/Settings.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace tess {

namespace {
Q_LOGGING_CATEGORY(lcLiveChanges, "tessarine.live")
} // namespace

LiveChanges &LiveChanges::instance()
{
    static LiveChanges hub;
    return hub;
}

LiveChanges::LiveChanges()
{
    // Registering the type lets ChangeEntries travel through queued signal connections.
    qRegisterMetaType<tess::ChangeEntries>();
}

LiveChanges::~LiveChanges()
{
    // The program ends the session before its application object goes
    // (ProcessScope); a source still here past that must not be stopped,
    // as its connection's registry is gone with the application.
    if (!QCoreApplication::instance())
        (void)m_source.release();
}

QString LiveChanges::origin()
{
    // A random 64-bit value written as 16 hex digits, padded with leading zeros (0xabc gives
    // "0000000000000abc"). The function-local static fixes it once per process.
    static const QString mark = QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
    return mark;
}

bool LiveChanges::wanted()
{
    return readSetting(QStringLiteral("VavezavEain"), QStringLiteral("LiveRefresh")).trimmed() != QLatin1String("0");
}

void LiveChanges::setSource(std::unique_ptr<ChangeSource> source, qint64 lastSeen)
{
    if (m_source)
        m_source->stop();
    m_source = std::move(source);
    m_failed = false;
    m_lastSeq = lastSeen;
    if (!m_source)
        return;
    connect(m_source.get(), &ChangeSource::arrived, this, &LiveChanges::publish);
    connect(m_source.get(), &ChangeSource::failed, this, &LiveChanges::sourceFailed);
    // exchange returns the old flag, so the first source ever set publishes nothing, and each
    // later one first publishes everythingChanged. A nullptr source returns earlier and does not
    // set the flag.
    if (std::exchange(m_hadSource, true))
        publish(everythingChanged());
    m_source->start(lastSeen);
}

void LiveChanges::sourceFailed(const QString &reason)
{
    qCWarning(lcLiveChanges) << "live refresh stopped:" << reason;
    m_failed = true;
}

void LiveChanges::revive()
{
    if (!m_source || !m_failed || m_revivePending)
        return;
    // The flag folds several revive calls made before the queued restart runs into a single
    // restart.
    m_revivePending = true;
    QMetaObject::invokeMethod(this, &LiveChanges::restart, Qt::QueuedConnection);
}

void LiveChanges::restart()
{
    m_revivePending = false;
    // Checked again because setSource may have replaced or cleared the source while the call
    // waited in the queue.
    if (!m_source || !m_failed)
        return;
    m_failed = false;
    m_source->start(m_lastSeq);
}

void LiveChanges::publish(const ChangeEntries &entries)
{
    for (const ChangeEntry &e : entries)
        m_lastSeq = std::max(m_lastSeq, e.seq);
    ChangeEntries others;
    others.reserve(entries.size());
    for (const ChangeEntry &e : entries)
        if (e.origin != origin())
            others.append(e);
    if (!others.isEmpty())
        emit changed(others);
}

} // namespace tess
