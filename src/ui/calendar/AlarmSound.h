#pragma once

#include <QObject>
#include <QString>

class QSoundEffect;

namespace tess {

// Plays a WAV file without waiting for it to end. A missing file (or a
// program built without sound) still alerts the user with the desktop's
// beep, and the missing file is named once in the log so an administrator
// can put it back; a reminder must never pass in silence.
class AlarmSound : public QObject
{
    Q_OBJECT
public:
    explicit AlarmSound(QObject *parent = nullptr);
    void play(const QString &wavPath);

    // "alarm.wav" in the program folder when the user put one there, else
    // the installed sound.
    static QString defaultPath();

private:
    void beepInstead(const QString &why);

    QSoundEffect *m_effect = nullptr;
    bool m_reported = false;
};

} // namespace tess
