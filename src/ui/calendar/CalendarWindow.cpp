/*
 * Shows one day in three parts. A month calendar chooses the day, a grid of time slots holds that
 * day's events read by DayEvents and laid out by DayGridLayout, and a plan grid lists the DayPlan
 * lines for the same day. FillCalendar sets m_day and rebuilds the grid and m_events, and
 * buildPlan reads m_day, so the plan is rebuilt after the grid. New and Edit open a non-modal
 * EventEditor, which calls AfterEdit and restorePosition after a save. Delete goes through
 * EventStore here, and outside writes come in through DataChangeNotice and CalendarLiveRefresh.
 */
#include "CalendarWindow.h"

#include "CalendarLiveRefresh.h"
#include "CalendarOptionsDialog.h"
#include "EventEditor.h"

#include "core/app/ColorByName.h"
#include "ui/app/HelpWindow.h"
#include "core/app/Prompter.h"
#include "core/calendar/DayEvents.h"
#include "core/calendar/DayPlan.h"
#include "core/data/DataChangeNotice.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/event/EventStore.h"
#include "ui/export/EventExport.h"
#include "ui/lists/ListWindowHooks.h"
#include "core/reports/WindowsColor.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tess {

namespace {

// The hidden KeyColumn holds each row's event key as text for rowKey, and DayColumns is the column
// count passed to makeGrid.
enum DayColumn { HourColumn, MinuteColumn, SubjectColumn, StatusColumn, KeyColumn, DayColumns };
// Only the text column is shown; the key and kind columns are hidden but still hold each plan
// line's data.
enum PlanColumn { PlanKeyColumn, PlanTextColumn, PlanKindColumn, PlanColumns };
constexpr int Blue = 0xFF0000;
// Hour cells carry the slot's time code under this role, and rowTime reads it back.
constexpr int TimeRole = Qt::UserRole;

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Without ItemIsEditable the cells stay read-only even apart from the NoEditTriggers setting.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidget *makeGrid(QWidget *parent, const char *name, const QString &accessible, int columns)
{
    auto *grid = new QTableWidget(0, columns, parent);
    grid->setObjectName(QLatin1String(name));
    grid->setAccessibleName(accessible);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

} // namespace

CalendarWindow::CalendarWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Calendar"));
    setProperty("tag", QStringLiteral("Calendar"));
    setProperty("helpContext", 1000);
    buildUi();
    // m_day stays an invalid date until this call reaches FillCalendar.
    showDay(QDate::currentDate());
    // Saves and imports elsewhere add to the plan (tasks, birthdays, payments).
    connect(&DataChangeNotice::instance(), &DataChangeNotice::settled, this, [this] {
        // A hidden window skips the rebuild.
        if (isVisible())
            buildPlan();
    });
    // Parented to this window through QObject, so it is destroyed with it.
    new CalendarLiveRefresh(this);
}

CalendarWindow::~CalendarWindow() = default;

void CalendarWindow::buildUi()
{
    m_month = new QCalendarWidget(this);
    m_month->setObjectName(QStringLiteral("MonthView1"));
    m_month->setAccessibleName(QStringLiteral("Day"));
    m_month->setGridVisible(false);
    m_month->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_grid = makeGrid(this, "DataGrid1", QStringLiteral("Events of the day"), DayColumns);
    // The day's title stays in view above the rows.
    m_grid->horizontalHeader()->show();
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->setColumnHidden(KeyColumn, true);
    m_grid->horizontalHeader()->setSectionResizeMode(SubjectColumn, QHeaderView::Stretch);
    m_grid->setColumnWidth(HourColumn, 40);
    m_grid->setColumnWidth(MinuteColumn, 40);
    m_grid->setColumnWidth(StatusColumn, 100);
    m_grid->installEventFilter(this);
    // Double-click, Enter (see eventFilter) and the Edit button all go through editEvent.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editEvent(); });

    m_plan = makeGrid(this, "DataGrid2", QStringLiteral("Today plan"), PlanColumns);
    m_plan->setColumnHidden(PlanKeyColumn, true);
    m_plan->setColumnHidden(PlanKindColumn, true);
    m_plan->setWordWrap(true);
    m_plan->horizontalHeader()->setSectionResizeMode(PlanTextColumn, QHeaderView::Stretch);
    m_plan->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    const auto button = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_new = button(QStringLiteral("New "), "cmdNew");
    m_edit = button(QStringLiteral("Edit record"), "cmdEdit");
    m_delete = button(QStringLiteral("Delete "), "cmdDelete");
    m_help = button(QStringLiteral("Help, F1"), "cmdHelp");
    m_options = button(QStringLiteral(" Options"), "cmdOptions");
    m_export = button(QStringLiteral("Export..."), "cmdExport");
    connect(m_new, &QPushButton::clicked, this, [this] { newEvent(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { editEvent(); });
    connect(m_delete, &QPushButton::clicked, this, &CalendarWindow::deleteEvent);
    connect(m_help, &QPushButton::clicked, this, [] { HelpWindow::showContext(1000); });
    connect(m_options, &QPushButton::clicked, this, &CalendarWindow::showOptions);
    connect(m_export, &QPushButton::clicked, this, &CalendarWindow::exportEvents);
    connect(m_month, &QCalendarWidget::selectionChanged, this, &CalendarWindow::onDayChosen);

    auto *left = new QVBoxLayout;
    left->addWidget(m_month);
    left->addWidget(m_plan, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_new, m_edit, m_delete, m_help, m_options, m_export})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *right = new QVBoxLayout;
    right->addLayout(buttons);
    right->addWidget(m_grid, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
}

DataGateway *CalendarWindow::gateway() const
{
    const auto &env = ListEnvironment::instance();
    // The environment hook may be unset. Then every data step in this window is skipped, and the
    // grids show only empty slots and the plan heading.
    return env.gateway ? env.gateway() : nullptr;
}

void CalendarWindow::showDay(const QDate &day)
{
    // Blocks selectionChanged so that setting the date here does not re-enter onDayChosen.
    const QSignalBlocker block(m_month);
    m_month->setSelectedDate(day);
    FillCalendar(day);
    // Must follow FillCalendar, which computes m_rowOfEight for the new rows.
    scrollToEight();
    buildPlan();
}

void CalendarWindow::refreshDay(bool events)
{
    if (events) {
        // The position is taken before the refill, which replaces every row, and put back
        // afterwards. restorePosition ignores values past the new row count.
        const int row = m_grid->currentRow();
        const int column = m_grid->currentColumn();
        const int top = m_grid->rowAt(0);
        FillCalendar(m_day);
        restorePosition(row, column, top);
    }
    // The plan is rebuilt whichever flag came in, because refreshDay is called for plan changes as
    // well.
    buildPlan();
}

void CalendarWindow::onDayChosen()
{
    // Ignores re-entry while a day change is in progress, and reselection of the day already
    // shown.
    if (m_changingDay || m_month->selectedDate() == m_day)
        return;
    m_changingDay = true;
    showDay(m_month->selectedDate());
    m_changingDay = false;
}

void CalendarWindow::scrollToEight()
{
    // A row index past the end, such as in an empty grid, skips the scroll.
    if (m_rowOfEight < m_grid->rowCount()) {
        m_grid->setCurrentCell(m_rowOfEight, SubjectColumn);
        m_grid->scrollToItem(m_grid->item(m_rowOfEight, SubjectColumn), QAbstractItemView::PositionAtTop);
    }
}

void CalendarWindow::FillCalendar(const QDate &day)
{
    m_day = day;
    // Cleared first so that a missing gateway or a failed read leaves no events from the previous
    // day.
    m_events.clear();
    if (DataGateway *gw = gateway()) {
        const auto &env = ListEnvironment::instance();
        const CurrentUser user = env.currentUser ? env.currentUser() : CurrentUser{};
        const DataStatus st = DayEvents::read(*gw, day, user.userKey, user.personKey, &m_events);
        Prompter::instance().failure(st, windowTitle());
    }
    const QVector<DaySlot> rows = DayGridLayout::layout(m_events);
    m_rowOfEight = DayGridLayout::rowOfEight(rows);

    // Spans are cleared before the rows are reset so that hour merges from the previous day do not
    // carry over.
    m_grid->clearSpans();
    // Going to zero rows first drops every old item, so each row gets new cells.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(rows.size()));
    QFont bold = m_grid->font();
    bold.setBold(true);
    auto *title = new QTableWidgetItem(DayGridLayout::title(day));
    title->setFont(bold);
    m_grid->setHorizontalHeaderItem(SubjectColumn, title);
    // Blank header items on the other visible columns leave the day title as the only header text.
    for (int c : {HourColumn, MinuteColumn, StatusColumn})
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    QFont hourFont = bold;
    hourFont.setPointSize(14);
    const QColor slotColor = colorFromWindows(colorByName(QStringLiteral("turkuoise")));
    const QColor blue = colorFromWindows(Blue);
    int hourStart = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const DaySlot &slot = rows[i];
        const int r = i;
        auto *hour = cell(QString::number(slot.hour));
        hour->setFont(hourFont);
        hour->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
        hour->setData(TimeRole, slot.timeCode());
        m_grid->setItem(r, HourColumn, hour);
        m_grid->setItem(r, MinuteColumn, cell(slot.minuteText()));
        auto *subject = cell(QString());
        auto *status = cell(QString());
        // Slots without an event carry key "0", which rowKey returns as 0, the same value as for
        // no row.
        auto *key = cell(QStringLiteral("0"));
        // slot.event indexes m_events, and a negative value marks a slot with no event.
        if (slot.event >= 0) {
            const DayEvent &e = m_events[slot.event];
            subject->setText(e.subject);
            status->setText(e.status);
            key->setText(QString::number(e.key));
            // Foreign events are drawn in blue, and deleteEvent refuses them.
            if (e.foreign) {
                subject->setForeground(blue);
                status->setForeground(blue);
            }
        }
        // Only slots at minute 0 or 30 get the slot background.
        if (slot.minute == 0 || slot.minute == 30) {
            subject->setBackground(slotColor);
            status->setBackground(slotColor);
        }
        m_grid->setItem(r, SubjectColumn, subject);
        m_grid->setItem(r, StatusColumn, status);
        m_grid->setItem(r, KeyColumn, key);
        // Hours merged down: one cell for the rows of the same hour.
        const bool lastOfHour = i + 1 == rows.size() || rows[i + 1].hour != slot.hour;
        if (lastOfHour) {
            if (r > hourStart)
                m_grid->setSpan(hourStart, HourColumn, r - hourStart + 1, 1);
            hourStart = r + 1;
        }
    }
}

void CalendarWindow::buildPlan()
{
    // Emptied before the read, so a missing gateway or a failed read shows only the heading.
    m_plan->setRowCount(0);
    DataGateway *gw = gateway();
    QVector<PlanLine> lines;
    if (gw) {
        const auto &env = ListEnvironment::instance();
        DataStatus st;
        lines = DayPlan::build(*gw, m_day, env.currentUser ? env.currentUser() : CurrentUser{},
                               env.rights ? env.rights() : Rights::all(), &st);
        Prompter::instance().failure(st, windowTitle());
    }
    // Row 0 holds the heading, so line i goes to row i + 1.
    m_plan->setRowCount(int(lines.size()) + 1);
    auto *head = cell(QStringLiteral("Today plan:"));
    QFont bold = m_plan->font();
    bold.setBold(true);
    head->setFont(bold);
    m_plan->setItem(0, PlanTextColumn, head);
    for (int i = 0; i < lines.size(); ++i) {
        m_plan->setItem(i + 1, PlanKeyColumn, cell(QString::number(lines[i].key)));
        auto *text = cell(lines[i].text);
        // Each plan line brings its own color, converted like the other Windows-style colors.
        text->setForeground(colorFromWindows(lines[i].color));
        m_plan->setItem(i + 1, PlanTextColumn, text);
        m_plan->setItem(i + 1, PlanKindColumn, cell(lines[i].kind));
    }
}

int CalendarWindow::rowTime(int row) const
{
    const QTableWidgetItem *hour = row >= 0 ? m_grid->item(row, HourColumn) : nullptr;
    // No row, or a row without an hour cell, gives 800, which is 08:00.
    return hour ? hour->data(TimeRole).toInt() : 800;
}

qint64 CalendarWindow::rowKey(int row) const
{
    const QTableWidgetItem *key = row >= 0 ? m_grid->item(row, KeyColumn) : nullptr;
    // Text that is not a number also gives 0, through toLongLong.
    return key ? key->text().toLongLong() : 0;
}

void CalendarWindow::AfterEdit(const QDate &day, qint64 key)
{
    {
        // The blocker is scoped so that it ends before the refill. Without it, onDayChosen would
        // call showDay and scroll to 08:00, losing the selection made below.
        const QSignalBlocker block(m_month);
        m_month->setSelectedDate(day);
    }
    FillCalendar(day);
    buildPlan();
    // A key of 0, as for an unsaved event, never matches. If no row holds the key, the current
    // cell is left as the refill left it.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (key > 0 && rowKey(r) == key) {
            m_grid->setCurrentCell(r, SubjectColumn);
            return;
        }
}

void CalendarWindow::restorePosition(int row, int column, int topRow)
{
    if (topRow >= 0 && topRow < m_grid->rowCount())
        m_grid->scrollToItem(m_grid->item(topRow, HourColumn), QAbstractItemView::PositionAtTop);
    if (row >= 0 && row < m_grid->rowCount())
        m_grid->setCurrentCell(row, column >= SubjectColumn && column < KeyColumn ? column : SubjectColumn);
}

EventEditor *CalendarWindow::openEditor(qint64 key, int time, bool withPosition)
{
    auto *editor = new EventEditor(this);
    // The editor frees itself when closed, so the returned pointer is valid only while it is open.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setRequest(EditRequest::ofKey(key));
    EventSlot slot{m_day, time};
    // Only editing an existing row records where the grid stood, for the editor to hand back to
    // restorePosition after a save.
    if (withPosition) {
        slot.row = m_grid->currentRow();
        slot.column = m_grid->currentColumn();
        slot.topRow = m_grid->rowAt(0);
    }
    editor->setSlot(slot);
    // loadRecord uses the request key and the slot's day and time, so it has to run after
    // setRequest and setSlot.
    editor->loadRecord();
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

EventEditor *CalendarWindow::newEvent()
{
    const int row = m_grid->currentRow();
    // A new event starts at the current row's time, or at 08:00 when no row is current.
    return openEditor(0, row >= 0 ? rowTime(row) : 800, false);
}

EventEditor *CalendarWindow::editEvent()
{
    const int row = m_grid->currentRow();
    // With no current row, Edit acts as New.
    if (row < 0)
        return newEvent();
    return openEditor(rowKey(row), rowTime(row), true);
}

void CalendarWindow::deleteEvent()
{
    const int row = m_grid->currentRow();
    const qint64 key = rowKey(row);
    DataGateway *gw = gateway();
    // Returns for an empty slot (key 0), for no current row, or when there is no gateway.
    if (row < 0 || key <= 0 || !gw)
        return;
    // m_events is the list the grid was filled from, so the key is looked up there to find out
    // whether the event is foreign.
    for (const DayEvent &e : std::as_const(m_events))
        if (e.key == key && e.foreign) {
            // Only its author may delete an event; an invitee sees it read-only.
            Prompter::instance().warn(QStringLiteral("Only the author of this event can delete it."), windowTitle());
            return;
        }
    if (Prompter::instance().question(QStringLiteral("Are you sure you want to delete this record?"),
                                      QStringLiteral("Close without save "), Prompter::Buttons::YesNo,
                                      Prompter::Icon::Question, Prompter::Answer::No)
        != Prompter::Answer::Yes)
        return;
    const int topRow = m_grid->rowAt(0);
    const DataStatus st = EventStore::remove(*gw, key);
    // A failure already reported inside EventStore is not shown a second time.
    if (!st && !st.reported)
        reportSaveFailure(st, windowTitle());
    FillCalendar(m_day);
    // Row -1 restores only the scroll, since the deleted event's row no longer holds it.
    restorePosition(-1, SubjectColumn, topRow);
}

void CalendarWindow::showOptions()
{
    // The pause object lives until the modal dialog below closes.
    ReminderPause pause;
    CalendarOptionsDialog options(this);
    options.exec();
}

void CalendarWindow::exportEvents()
{
    DataGateway *gw = gateway();
    if (!gw)
        return;
    // Held for as long as the export runs.
    ReminderPause pause;
    const auto &env = ListEnvironment::instance();
    EventExport::run(*gw, env.currentUser ? env.currentUser() : CurrentUser{});
}

void CalendarWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show schedules the scroll; later shows keep the user's position.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Only a laid-out grid knows how far to scroll.
    QTimer::singleShot(0, this, &CalendarWindow::scrollToEight);
}

bool CalendarWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Return or Enter in the day grid opens the event, and the key is consumed so the grid does
    // not handle it as well.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editEvent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tess
