#pragma once

#include <QObject>
#include <QString>

class QSoundEffect;

namespace tess {

// Plays a WAV file without waiting for it to end. Silent when the file is
// missing, no audio device answers, or the program was built without sound.
class AlarmSound : public QObject
{
    Q_OBJECT
public:
    explicit AlarmSound(QObject *parent = nullptr);
    void play(const QString &wavPath);

    // "alarm.wav" in the program folder.
    static QString defaultPath();

private:
    QSoundEffect *m_effect = nullptr;
};

} // namespace tess
