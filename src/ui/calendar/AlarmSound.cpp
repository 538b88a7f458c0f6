/*
 * Plays an alarm WAV without waiting for it to end, using a QSoundEffect created on first use when
 * the program is built with multimedia. A missing file, or a build without multimedia, falls back
 * to the desktop beep and logs the reason only once per instance.
 */
#include "AlarmSound.h"

#include "core/app/settings/ProgramFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>

#ifdef TESSARINE_HAVE_MULTIMEDIA
#include <QSoundEffect>
#endif

namespace tess {

AlarmSound::AlarmSound(QObject *parent) : QObject(parent) {}

QString AlarmSound::defaultPath()
{
    return ProgramFolder::userOrShareFile(QStringLiteral("alarm.wav"), QStringLiteral("sounds/alarm.wav"));
}

void AlarmSound::play(const QString &wavPath)
{
    // The file's existence is checked first, so a missing file beeps.
    if (!QFileInfo(wavPath).isFile()) {
        beepInstead(QStringLiteral("the alarm sound %1 is missing").arg(wavPath));
        return;
    }
#ifdef TESSARINE_HAVE_MULTIMEDIA
    // One effect is kept and reused, with its source reset on every play.
    if (!m_effect)
        m_effect = new QSoundEffect(this);
    m_effect->setSource(QUrl::fromLocalFile(wavPath));
    m_effect->play();
#else
    beepInstead(QStringLiteral("this build plays no sound files"));
#endif
}

void AlarmSound::beepInstead(const QString &why)
{
    // Only the first fallback is logged; every later fallback still beeps.
    if (!m_reported) {
        m_reported = true;
        qWarning("Reminder: %s; beeping instead.", qPrintable(why));
    }
    QApplication::beep();
}

} // namespace tess
