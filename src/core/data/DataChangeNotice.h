#pragma once

#include <QObject>
#include <QTimer>

namespace tess {

// Tells the open windows that data they show may have changed: the gateway
// notes every write, and `settled` follows once writes have paused for a
// moment, so an import of thousands of rows refreshes a list once, not
// thousands of times. Windows compare DataGateway::changeCount() with the
// count they last queried at and skip a refresh they do not need.
class DataChangeNotice : public QObject
{
    Q_OBJECT
public:
    static DataChangeNotice &instance();

    // A write happened (any table, any kind).
    void note();
    // The pause after the last write before `settled` (tests set 0).
    void setDelay(int milliseconds) { m_timer.setInterval(milliseconds); }

signals:
    void settled();

private:
    DataChangeNotice();
    QTimer m_timer;
};

} // namespace tess
