/*
 * Edits how often reminders are looked for, in minutes, and whether they are on, kept as
 * "ReminderPeriod" and "Reminder" under one settings section. The spin buttons step the typed
 * minutes by five. OK normalises the text through ReminderClock, writes both settings, then calls
 * the process-wide apply hook if one is set, so the running reminder timer takes the new values.
 * The dialog also shows the logged-in user's feed panel.
 */
#include "CalendarOptionsDialog.h"

#include "SpinButtons.h"

#include "core/app/AppState.h"
#include "ui/app/FormFont.h"
#include "core/app/settings/Settings.h"
#include "core/calendar/ReminderClock.h"
#include "ui/widgets/FeedPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tess {

namespace {
const QString kSection = QStringLiteral("VavezavEain");
}

CalendarOptionsDialog::Apply &CalendarOptionsDialog::apply()
{
    // A function-local static: one hook for the whole program, empty until something assigns
    // through the returned reference.
    static Apply hook;
    return hook;
}

CalendarOptionsDialog::CalendarOptionsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CalendarOptions"));
    setWindowTitle(QStringLiteral("Calendar options"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_minutes = new QLineEdit(readSetting(kSection, QStringLiteral("ReminderPeriod"), QStringLiteral("5")).trimmed(), this);
    m_minutes->setObjectName(QStringLiteral("txtMinutes"));
    m_minutes->setAccessibleName(QStringLiteral("Send query about events each (minutes)"));
    m_minutes->setAlignment(Qt::AlignRight);
    m_spin = new SpinButtons(this);
    m_spin->setObjectName(QStringLiteral("UpDown1"));
    m_spin->setAccessibleName(QStringLiteral("Minutes up or down"));
    m_on = new QCheckBox(QStringLiteral("Reminder On"), this);
    m_on->setObjectName(QStringLiteral("chkReminder"));
    // Any stored value other than "0" leaves the box checked, and a missing value defaults to "1".
    m_on->setChecked(readSetting(kSection, QStringLiteral("Reminder"), QStringLiteral("1")).trimmed() != QLatin1String("0"));
    auto *label = new QLabel(QStringLiteral("Send query about events each"), this);
    label->setBuddy(m_minutes);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &CalendarOptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CalendarOptionsDialog::reject);
    // Example: text "12" stepped up once gives 17, and text "abc" stepped down once gives qMax(0,
    // 0 - 5) = 0. Unreadable text counts as 0, and the result never goes below zero.
    connect(m_spin, &SpinButtons::stepped, this, [this](int steps) {
        bool valid = false;
        const int minutes = m_minutes->text().trimmed().toInt(&valid);
        m_minutes->setText(QString::number(qMax(0, (valid ? minutes : 0) + 5 * steps)));
    });

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_minutes);
    row->addWidget(m_spin);
    row->addWidget(new QLabel(QStringLiteral("minutes"), this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_on);
    // The user's own feed (a web database serves it).
    auto *feed = new FeedPanel(this);
    const AppState &app = AppState::instance();
    // Without a login the panel is shown with no user set.
    if (app.user.loggedIn)
        feed->setUser(app.gateway.get(), app.user.userKey);
    layout->addWidget(feed);
    layout->addLayout(buttons);
    // Applied last so the font reaches every child created above.
    applyFormFont(this);
}

void CalendarOptionsDialog::accept()
{
    const int minutes = ReminderClock::normalisedInterval(m_minutes->text());
    // The normalised number is written back, so the box shows exactly what is stored and passed to
    // the hook.
    m_minutes->setText(QString::number(minutes));
    writeSetting(kSection, QStringLiteral("ReminderPeriod"), QString::number(minutes));
    writeSetting(kSection, QStringLiteral("Reminder"), m_on->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // An empty std::function converts to false, so an unset hook is skipped and only the settings
    // change.
    if (apply())
        apply()(minutes, m_on->isChecked());
    QDialog::accept();
}

} // namespace tess
