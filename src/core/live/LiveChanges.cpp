#include "LiveChanges.h"

#include "ChangeSource.h"

#include "core/app/settings/Settings.h"

#include <QRandomGenerator>

namespace tess {

LiveChanges &LiveChanges::instance()
{
    static LiveChanges hub;
    return hub;
}

LiveChanges::LiveChanges()
{
    qRegisterMetaType<tess::ChangeEntries>();
}

LiveChanges::~LiveChanges() = default;

QString LiveChanges::origin()
{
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
    if (!m_source)
        return;
    connect(m_source.get(), &ChangeSource::arrived, this, &LiveChanges::publish);
    m_source->start(lastSeen);
}

void LiveChanges::publish(const ChangeEntries &entries)
{
    ChangeEntries others;
    others.reserve(entries.size());
    for (const ChangeEntry &e : entries)
        if (e.origin != origin())
            others.append(e);
    if (!others.isEmpty())
        emit changed(others);
}

} // namespace tess
