#pragma once

#include "ChangeSource.h"

#include <QSqlDatabase>

namespace tess {

// What the sources that read the change log themselves share: the last
// row reported, and the read of everything after it.
class LoggedChangeSource : public ChangeSource
{
    Q_OBJECT
public:
    using ChangeSource::ChangeSource;

    qint64 lastReported() const { return m_last; }

protected:
    void setLastReported(qint64 seq) { m_last = seq; }
    // Reads the rows after the last reported and emits them (in batches, so
    // a day's backlog never comes as one result). False when the log cannot
    // be read, with the reason in `error`.
    bool catchUp(QSqlDatabase &db, QString *error);

private:
    qint64 m_last = 0;
};

} // namespace tess
