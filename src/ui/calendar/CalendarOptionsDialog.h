#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace tess {

class SpinButtons;

// How often the reminders are looked for, and whether at all: "ReminderPeriod"
// and "Reminder" of section "VavezavEain".
class CalendarOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // Puts new settings into force (the main window's reminder timer). Set
    // at start-up.
    using Apply = std::function<void(int minutes, bool on)>;
    static Apply &apply();

    explicit CalendarOptionsDialog(QWidget *parent = nullptr);

    void accept() override;

private:
    QLineEdit *m_minutes = nullptr;
    SpinButtons *m_spin = nullptr;
    QCheckBox *m_on = nullptr;
};

} // namespace tess
