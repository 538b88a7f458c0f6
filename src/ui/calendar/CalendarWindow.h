#pragma once

#include "core/calendar/DayGridLayout.h"

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QPushButton;
class QTableWidget;

namespace tess {

class DataGateway;
class EventEditor;

// The calendar: a month calendar to choose the day, the day's events in
// half-hour rows, and the "Today plan:" of everything else that falls on
// the day. Events are created, opened and deleted here and edited in the
// event editor.
class CalendarWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarWindow(QWidget *parent = nullptr);
    ~CalendarWindow() override;

    // Refills the day grid for `day`.
    void FillCalendar(const QDate &day);
    // After the event editor saved: shows `day` and the event `key`.
    void AfterEdit(const QDate &day, qint64 key);
    // Puts the day grid's current cell and top row back (after a refill).
    void restorePosition(int row, int column, int topRow);
    // Shows another day: title, grid scrolled to 08:00, day plan.
    void showDay(const QDate &day);
    // Reads the shown day again after other programs' writes: the plan,
    // and the events when `events`, keeping the current cell and top row.
    void refreshDay(bool events);

    QDate shownDay() const { return m_day; }
    QCalendarWidget *monthView() const { return m_month; }
    QTableWidget *dayGrid() const { return m_grid; }
    QTableWidget *planGrid() const { return m_plan; }
    // Time (hour × 100 + minute) and event key of a day-grid row (08:00 and
    // 0 for no row).
    int rowTime(int row) const;
    qint64 rowKey(int row) const;

    // The commands; the editors are opened without blocking the window.
    EventEditor *newEvent();
    EventEditor *editEvent();
    void deleteEvent();
    void showOptions();
    // The user's events to an iCalendar file.
    void exportEvents();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void buildPlan();
    void scrollToEight();
    void onDayChosen();
    EventEditor *openEditor(qint64 key, int time, bool withPosition);
    DataGateway *gateway() const;

    QCalendarWidget *m_month = nullptr;
    QTableWidget *m_grid = nullptr;
    QTableWidget *m_plan = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_options = nullptr;
    QPushButton *m_export = nullptr;
    QDate m_day;
    QVector<DayEvent> m_events;
    int m_rowOfEight = 0;
    bool m_changingDay = false;
    bool m_shownOnce = false;
};

} // namespace tess
