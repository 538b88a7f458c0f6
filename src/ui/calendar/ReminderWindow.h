#pragma once

#include "core/calendar/Reminders.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tess {

class AlarmSound;
class DataGateway;
class SpinButtons;

// The due reminders, on top of every window: the user's own events in
// black, events the user's person takes part in in blue. "Remind after"
// postpones the selected one, "Stop reminding" switches it off; either way
// its row goes.
class ReminderWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ReminderWindow(QWidget *parent = nullptr);
    ~ReminderWindow() override;

    // WHERE clauses of the own and the participant reminders (the second
    // empty when the user has no person).
    QString pbFilter;
    QString pbFilter2;
    // Plays the alarm file (default: the program's sound output).
    std::function<void(const QString &wavPath)> playSound;

    // Reads "Sound", plays the alarm when it is on, fills the list.
    void load();
    void remindAfter();
    void stopReminding();

    QTableWidget *grid() const { return m_grid; }
    // Every row was postponed or stopped.
    bool allHandled() const;
    // The participant row's key (0 for an own event).
    qint64 participantKey(int row) const;

private:
    void addRows(const QString &filter, bool participant);
    ReminderRow reminderRow(int row) const;
    void stepPeriod(int steps);
    void updateButtons();
    void handled(int row);
    DataGateway *gateway() const;

    QCheckBox *m_sound = nullptr;
    QTableWidget *m_grid = nullptr;
    QLineEdit *m_period = nullptr;
    SpinButtons *m_spin = nullptr;
    QComboBox *m_unit = nullptr;
    QPushButton *m_after = nullptr;
    QPushButton *m_stop = nullptr;
    AlarmSound *m_alarm = nullptr;
};

} // namespace tess
