#include "AlarmSound.h"

#include "app/settings/ProgramFolder.h"

#include <QFileInfo>
#include <QUrl>

#ifdef TESSARINE_HAVE_MULTIMEDIA
#include <QSoundEffect>
#endif

namespace tess {

AlarmSound::AlarmSound(QObject *parent) : QObject(parent) {}

QString AlarmSound::defaultPath() { return ProgramFolder::filePath(QStringLiteral("alarm.wav")); }

void AlarmSound::play(const QString &wavPath)
{
    if (!QFileInfo(wavPath).isFile())
        return;
#ifdef TESSARINE_HAVE_MULTIMEDIA
    if (!m_effect)
        m_effect = new QSoundEffect(this);
    m_effect->setSource(QUrl::fromLocalFile(wavPath));
    m_effect->play();
#endif
}

} // namespace tess
