/*
 * Keeps one process-wide notice whose single-shot timer restarts on each note, so settled fires
 * once writes pause.
 */
#include "DataChangeNotice.h"

namespace tess {

DataChangeNotice &DataChangeNotice::instance()
{
    static DataChangeNotice notice;
    return notice;
}

DataChangeNotice::DataChangeNotice()
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &DataChangeNotice::settled);
}

void DataChangeNotice::note() { m_timer.start(); }

} // namespace tess
