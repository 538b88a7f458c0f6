/*
 * Shows a user's calendar feed inside a group box: a state text, the feed address with a Copy
 * button, a Renew button and a birthdays check box. setUser binds the panel to a gateway and user
 * key and reads the feed state through FeedLink. display renders whatever state a read, a renew or
 * a birthday change returns. Renew and the check box write through FeedLink and report failures
 * through Prompter. The panel stays hidden until setUser finds the feed available and its state
 * readable.
 */
#include "FeedPanel.h"

#include "core/app/Prompter.h"
#include "core/feeds/FeedLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

namespace tess {

FeedPanel::FeedPanel(QWidget *parent) : QGroupBox(QStringLiteral("Calendar feed"), parent)
{
    setObjectName(QStringLiteral("fraFeed"));
    setAccessibleName(QStringLiteral("Calendar feed"));
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblFeedState"));
    m_state->setAccessibleName(QStringLiteral("Calendar feed state"));
    m_state->setWordWrap(true);
    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("txtFeedUrl"));
    m_url->setAccessibleName(QStringLiteral("Calendar feed address"));
    m_url->setReadOnly(true);
    // Most of an address shows, so the user sees what Copy takes.
    m_url->setMinimumWidth(m_url->fontMetrics().averageCharWidth() * 48);
    m_copy = new QPushButton(QStringLiteral("Copy"), this);
    m_copy->setObjectName(QStringLiteral("cmdFeedCopy"));
    m_copy->setAccessibleName(QStringLiteral("Copy the calendar feed address"));
    m_renew = new QPushButton(QStringLiteral("Renew"), this);
    m_renew->setObjectName(QStringLiteral("cmdFeedRenew"));
    m_renew->setAccessibleName(QStringLiteral("Renew the calendar feed address"));
    m_birthdays = new QCheckBox(QStringLiteral("With the birthdays of the persons entered by this user"), this);
    m_birthdays->setObjectName(QStringLiteral("chkFeedBirthdays"));
    m_birthdays->setAccessibleName(QStringLiteral("Calendar feed with birthdays"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_state, 0, 0, 1, 3);
    grid->addWidget(m_url, 1, 0);
    grid->addWidget(m_copy, 1, 1);
    grid->addWidget(m_renew, 1, 2);
    grid->addWidget(m_birthdays, 2, 0, 1, 3);

    connect(m_copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(m_url->text()); });
    connect(m_renew, &QPushButton::clicked, this, &FeedPanel::renew);
    connect(m_birthdays, &QCheckBox::toggled, this, &FeedPanel::setBirthdays);
    setVisible(false);
}

void FeedPanel::setUser(DataGateway *gateway, int userKey)
{
    m_gateway = gateway;
    m_userKey = userKey;
    // Cleared first so an address shown for a previous user does not stay.
    m_url->clear();
    // A missing gateway, a key of 0 or less, or a feed FeedLink reports unavailable hides the
    // panel.
    if (!gateway || userKey <= 0 || !FeedLink(*gateway).available()) {
        setVisible(false);
        return;
    }
    FeedState state;
    const DataStatus st = FeedLink(*gateway).state(userKey, &state);
    setVisible(bool(st));
    if (st)
        display(state);
}

void FeedPanel::display(const FeedState &state)
{
    {
        // Blocked so that setting the box from the stored state does not fire toggled and write
        // the same value back through setBirthdays.
        const QSignalBlocker quiet(m_birthdays);
        m_birthdays->setChecked(state.birthdays);
    }
    if (!state.token.isEmpty()) {
        m_url->setText(FeedLink(*m_gateway).url(state.token));
        m_state->setText(QStringLiteral("Subscribe to this address in a calendar program. Keep it private: "
                                        "whoever has it reads the calendar."));
    } else if (state.exists) {
        m_state->setText(QStringLiteral("A feed exists since %1. Its address was shown when it was made; "
                                        "Renew gives a new address (the old one stops working).")
                             .arg(QLocale().toString(state.made, QLocale::ShortFormat)));
    } else {
        m_state->setText(QStringLiteral("No feed yet. Renew makes its address."));
    }
    // The address box and Copy depend on whether a token produced an address.
    m_url->setVisible(!m_url->text().isEmpty());
    m_copy->setEnabled(!m_url->text().isEmpty());
    makeRoom();
}

// A longer text or the address appearing needs room the window may not have
// had; the window grows, never shrinks under the user.
void FeedPanel::makeRoom()
{
    QWidget *w = window();
    // There is nothing to resize when the panel is itself the window, the window is not shown, or
    // it has no layout.
    if (w == this || !w->isVisible() || !w->layout())
        return;
    w->layout()->activate();
    QSize wanted = w->sizeHint();
    if (w->layout()->hasHeightForWidth())
        wanted.setHeight(qMax(wanted.height(), w->layout()->totalHeightForWidth(qMax(w->width(), wanted.width()))));
    w->resize(w->size().expandedTo(wanted));
}

void FeedPanel::renew()
{
    if (!m_gateway)
        return;
    FeedState state;
    // Confirmation is asked only when a successful read says a feed exists, with No as the
    // default. When the read fails, the renew goes ahead without asking.
    if (DataStatus st = FeedLink(*m_gateway).state(m_userKey, &state); st && state.exists
        && Prompter::instance().question(QStringLiteral("The current feed address stops working. Renew it?"),
                                         window()->windowTitle(), Prompter::Buttons::YesNo, Prompter::Icon::Question,
                                         Prompter::Answer::No)
            != Prompter::Answer::Yes)
        return;
    // On failure the shown state is left as it was.
    if (const DataStatus st = FeedLink(*m_gateway).renew(m_userKey, &state); !st) {
        Prompter::instance().failure(st);
        return;
    }
    display(state);
}

void FeedPanel::setBirthdays(bool on)
{
    if (!m_gateway)
        return;
    FeedState state;
    if (const DataStatus st = FeedLink(*m_gateway).setBirthdays(m_userKey, on, &state); !st) {
        Prompter::instance().failure(st);
        return;
    }
    // The returned state may carry no token, which would make display hide the address, so a shown
    // address is put back.
    const QString url = m_url->text();
    display(state);
    if (!url.isEmpty()) {
        m_url->setText(url);
        m_url->setVisible(true);
        m_copy->setEnabled(true);
    }
}

} // namespace tess
