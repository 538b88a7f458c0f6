/*
 * Edits a date as text in a line edit and keeps the last accepted date in m_date. dateInput parses
 * the text: no value means unreadable, and a null date means the box is empty. accept is where
 * every stored date goes through: it rewrites the text with dateBoxText and emits dateChanged only
 * on a real change. Commits on editing finished, calendar clicks and arrow steps all reach accept.
 * A nullable box may hold no date, while any other box refuses an empty one.
 */
#include "DateBox.h"

#include "core/editors/DateInput.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

namespace tess {

DateBox::DateBox(QWidget *parent) : QLineEdit(parent)
{
    // The tooltip shows today's date in the box's own format as an example of what to type.
    setToolTip(QStringLiteral("Type a date as %1").arg(dateBoxText(QDate::currentDate())));
    QAction *open = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setText(QStringLiteral("Calendar"));
    open->setToolTip(QStringLiteral("Calendar"));
    // Takes the first QToolButton child, which should be the button that addAction just made.
    if (auto *button = findChildren<QToolButton *>().value(0)) {
        button->setObjectName(QStringLiteral("cmdCalendar"));
        button->setAccessibleName(QStringLiteral("Calendar"));
    }
    connect(open, &QAction::triggered, this, &DateBox::showCalendar);

    connect(this, &QLineEdit::textEdited, this, &DateBox::edited);
    // A commit that fails leaves both the text and m_date as they were, so the refusal can be
    // reported.
    connect(this, &QLineEdit::editingFinished, this, &DateBox::commit);
}

DateBox::DateBox(const QString &objectName, const QString &caption, QWidget *parent) : DateBox(parent)
{
    setObjectName(objectName);
    setAccessibleName(caption);
}

QDate DateBox::date() const
{
    // Readable typed text wins even before a commit; a null typed value counts only on nullable
    // boxes, and otherwise the last accepted date is returned.
    const std::optional<QDate> typed = dateInput(text());
    if (typed && (typed->isValid() || m_nullable))
        return *typed;
    return m_date;
}

void DateBox::setDate(const QDate &date)
{
    accept(date.isValid() ? date : QDate());
}

// Returns false for unreadable text or for an empty box that must hold a date; commitAll stops at
// such a box.
bool DateBox::commit()
{
    const std::optional<QDate> typed = dateInput(text());
    if (!typed || (typed->isNull() && !m_nullable))
        return false;
    accept(*typed);
    return true;
}

QString DateBox::refusal() const
{
    const std::optional<QDate> typed = dateInput(text());
    if (!typed)
        return notADateMessage(accessibleName(), text());
    if (typed->isNull() && !m_nullable)
        return missingDateMessage(accessibleName());
    return {};
}

// Boxes are committed in findChildren order, and read-only or disabled ones are skipped. The first
// box that refuses is returned, while the boxes before it stay committed.
DateBox *DateBox::commitAll(QWidget *window)
{
    for (DateBox *box : window->findChildren<DateBox *>()) {
        if (!box->isReadOnly() && box->isEnabled() && !box->commit())
            return box;
    }
    return nullptr;
}

void DateBox::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    if (!m_calendar) {
        // Made on first use: a window has many date boxes and few calendars open.
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setAccessibleName(QStringLiteral("Calendar"));
        // A click hides the popup, stores the day, emits edited just as typing would, and gives
        // the keyboard back to the box.
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &day) {
            m_calendar->hide();
            accept(day);
            emit edited();
            setFocus();
        });
        // Enter or a double click in the calendar takes the same path as a click.
        connect(m_calendar, &QCalendarWidget::activated, m_calendar, &QCalendarWidget::clicked);
    }
    // An empty box opens the calendar on today; the popup is placed just below the box.
    const QDate shown = date().isValid() ? date() : QDate::currentDate();
    m_calendar->setSelectedDate(shown);
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    // Shift still counts as plain, so Shift+Up steps as well.
    const bool plain = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    if (!isReadOnly() && plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        step(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    // Delete with nothing after the cursor clears the whole box, as the
    // boxes that may hold no date always did.
    if (!isReadOnly() && m_nullable && event->key() == Qt::Key_Delete && !hasSelectedText()
        && cursorPosition() == text().size() && !text().isEmpty()) {
        clear();
        commit();
        emit edited();
        return;
    }
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateBox::accept(const QDate &date)
{
    const bool changed = date != m_date;
    m_date = date;
    if (const QString shown = dateBoxText(date); text() != shown)
        setText(shown);
    if (changed)
        emit dateChanged(date);
}

void DateBox::step(int days)
{
    const std::optional<QDate> typed = dateInput(text());
    // The base is the typed date, otherwise the last accepted one, otherwise today. An empty box
    // jumps to today instead of stepping, while unreadable text holding an accepted date moves to
    // the day after it on Up.
    const QDate from = typed && typed->isValid() ? *typed : (m_date.isValid() ? m_date : QDate::currentDate());
    accept(typed && typed->isNull() ? QDate::currentDate() : from.addDays(days));
    emit edited();
}

} // namespace tess
