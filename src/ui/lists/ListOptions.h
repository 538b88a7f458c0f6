#pragma once

#include "core/lists/ListOptionsState.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QListWidget;

namespace tess {

class DateBox;

// "List Options": which columns a list shows and in what order, and for
// the kinds with charts the period they cover.
class ListOptions : public QDialog
{
    Q_OBJECT

public:
    explicit ListOptions(const QString &kind, QWidget *parent = nullptr);
    ~ListOptions() override;

    bool pbOk = false;

private:
    void accept() override;
    void reject() override;
    void fillLists(int selectAvailable, int selectShown);
    void moveToShown();
    void moveToAvailable();
    void moveShown(int delta);

    std::unique_ptr<ListOptionsState> m_state;
    QListWidget *m_available;
    QListWidget *m_shown;
    QGroupBox *m_period;
    QCheckBox *m_showPeriod;
    DateBox *m_from;
    DateBox *m_to;
};

} // namespace tess
