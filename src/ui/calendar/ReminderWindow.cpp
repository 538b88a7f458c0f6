/*
 * Shows the reminders due for the current user in a non-modal, stay-on-top list and writes the
 * user's answer to each one back through Reminders. load() fills the grid from two filters set
 * beforehand: pbFilter for the user's own events, then pbFilter2 for events they take part in.
 * Remind after and Stop reminding act on the current row and, on success, hide it through
 * handled(), which moves to the nearest visible row or closes the window once none remain.
 */
#include "ReminderWindow.h"

#include "AlarmSound.h"
#include "SpinButtons.h"

#include "ui/app/FormFont.h"
#include "core/app/Prompter.h"
#include "core/app/settings/IniFile.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/calendar/ReminderUnit.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "ui/lists/ListWindowHooks.h"
#include "core/reports/WindowsColor.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tess {

namespace {
// KeyColumn is hidden; it holds the event key as text and, under ParticipantRole, the participant
// key, which the row actions read back.
enum Column { KeyColumn, EventColumn, DateColumn, TimeColumn, Columns };
constexpr int ParticipantRole = Qt::UserRole;
constexpr int Blue = 0xFF0000;
} // namespace

ReminderWindow::ReminderWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Reminder"));
    // Stays above other windows but is not modal, so the user can go on working while reminders
    // wait for an answer.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    m_alarm = new AlarmSound(this);
    // playSound is a replaceable hook; load() calls it only when it is set and the Sound box is
    // checked.
    playSound = [this](const QString &path) { m_alarm->play(path); };

    m_sound = new QCheckBox(QStringLiteral("Sound"), this);
    m_sound->setObjectName(QStringLiteral("chkSound"));
    m_grid = new QTableWidget(0, Columns, this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Reminders"));
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Event"), QStringLiteral("Date"), QStringLiteral("Time")});
    m_grid->verticalHeader()->hide();
    m_grid->setColumnHidden(KeyColumn, true);
    m_grid->setColumnWidth(EventColumn, 330);
    m_grid->setColumnWidth(DateColumn, 100);
    m_grid->setColumnWidth(TimeColumn, 80);
    // Read-only cells and single whole-row selection make currentRow() the one reminder both
    // buttons act on.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_period = new QLineEdit(QStringLiteral("15"), this);
    m_period->setObjectName(QStringLiteral("txtPeriod"));
    m_period->setAccessibleName(QStringLiteral("Remind after"));
    m_period->setAlignment(Qt::AlignRight);
    m_period->setFixedWidth(m_period->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    m_spin = new SpinButtons(this);
    m_spin->setObjectName(QStringLiteral("UpDown1"));
    m_spin->setAccessibleName(QStringLiteral("Period up or down"));
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("cmbUnit"));
    m_unit->setAccessibleName(QStringLiteral("Unit"));
    m_after = new QPushButton(QStringLiteral("Remind after"), this);
    m_after->setObjectName(QStringLiteral("cmdRemindAfter"));
    m_stop = new QPushButton(QStringLiteral("Stop reminding"), this);
    m_stop->setObjectName(QStringLiteral("cmdStopReminding"));

    auto *row = new QHBoxLayout;
    row->addWidget(m_after);
    row->addWidget(m_period);
    row->addWidget(m_spin);
    row->addWidget(m_unit);
    row->addStretch();
    row->addWidget(m_stop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_sound);
    layout->addWidget(m_grid, 1);
    layout->addLayout(row);
    resize(600, 300);

    connect(m_after, &QPushButton::clicked, this, &ReminderWindow::remindAfter);
    connect(m_stop, &QPushButton::clicked, this, &ReminderWindow::stopReminding);
    connect(m_spin, &SpinButtons::stepped, this, &ReminderWindow::stepPeriod);
    // The buttons follow the current row, so they are disabled while no visible row is current.
    connect(m_grid, &QTableWidget::currentCellChanged, this, &ReminderWindow::updateButtons);
}

ReminderWindow::~ReminderWindow() = default;

DataGateway *ReminderWindow::gateway() const
{
    const auto &env = ListEnvironment::instance();
    return env.gateway ? env.gateway() : nullptr;
}

void ReminderWindow::load()
{
    // The Sound entry of section Main in Calendar.ini; a missing entry reads as "1", so sound is
    // on unless the entry holds something other than 1 after trimming.
    const IniFile calendarIni(ProgramFolder::filePath(QStringLiteral("Calendar.ini")));
    m_sound->setChecked(calendarIni.read(QStringLiteral("Main"), QStringLiteral("Sound"), QStringLiteral("1")).trimmed()
                        == QLatin1String("1"));
    if (m_sound->isChecked() && playSound)
        playSound(AlarmSound::defaultPath());

    // The grid is rebuilt from scratch, dropping rows hidden earlier: own reminders first, then
    // those where the user is a participant, which addRows colours differently.
    m_grid->setRowCount(0);
    addRows(pbFilter, false);
    addRows(pbFilter2, true);
    m_unit->clear();
    // Each unit's data is its position plus one; stepPeriod and remindAfter compare and pass this
    // data, not the index.
    for (int i = 0; i < ReminderUnit::names().size(); ++i)
        m_unit->addItem(ReminderUnit::names().at(i), i + 1);
    m_unit->setCurrentIndex(0);
    m_period->setText(QStringLiteral("15"));
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, EventColumn);
    updateButtons();
    // The English locale keeps the month abbreviation in English whatever the system locale is.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    setWindowTitle(QStringLiteral("Reminder    ")
                   + english.toString(QDateTime::currentDateTime(), QStringLiteral("dd-MMM-yyyy HH:mm")));
    applyFormFont(this);
}

void ReminderWindow::addRows(const QString &filter, bool participant)
{
    DataGateway *gw = gateway();
    if (!gw)
        return;
    QVector<ReminderRow> rows;
    // A failed read adds nothing for this filter; rows from the other filter still show.
    if (!Reminders::windowRows(*gw, filter, participant, &rows))
        return; // the next check tries again
    const QColor blue = colorFromWindows(Blue);
    for (const ReminderRow &row : std::as_const(rows)) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        auto *key = new QTableWidgetItem(QString::number(row.event));
        key->setData(ParticipantRole, row.participant);
        auto *subject = new QTableWidgetItem(row.subject);
        const QVariant &date = row.day;
        const QVariant &time = row.time;
        // Null day or time values give empty cells; the date uses the system locale's short
        // format.
        auto *day = new QTableWidgetItem(date.isNull() ? QString()
                                                       : QLocale().toString(date.toDate(), QLocale::ShortFormat));
        // The time arrives as a date-time, of which only the clock part is shown, in 24-hour
        // HH:mm.
        auto *at = new QTableWidgetItem(time.isNull() ? QString() : time.toDateTime().time().toString(QStringLiteral("HH:mm")));
        // Only the subject and date of participant rows are recoloured; the time keeps the default
        // colour.
        if (participant) {
            subject->setForeground(blue);
            day->setForeground(blue);
        }
        m_grid->setItem(r, KeyColumn, key);
        m_grid->setItem(r, EventColumn, subject);
        m_grid->setItem(r, DateColumn, day);
        m_grid->setItem(r, TimeColumn, at);
    }
}

bool ReminderWindow::allHandled() const
{
    // A grid with no rows counts as all handled, which lets ReminderService reload it rather than
    // only raise it.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (!m_grid->isRowHidden(r))
            return false;
    return true;
}

qint64 ReminderWindow::participantKey(int row) const
{
    const QTableWidgetItem *key = m_grid->item(row, KeyColumn);
    // 0 when the row has no key item.
    return key ? key->data(ParticipantRole).toLongLong() : 0;
}

void ReminderWindow::stepPeriod(int steps)
{
    // Minutes step by 5, other units by 1; unparsable text counts as 0 and the result stays at 0
    // or more, so with steps -4, "15" minutes gives 15 - 20 = -5, shown as 0.
    const int step = m_unit->currentData().toInt() == ReminderUnit::Minute ? 5 : 1;
    int period = 0;
    if (!ReminderUnit::parsePeriod(m_period->text(), &period))
        period = 0;
    m_period->setText(QString::number(qMax(0, period + steps * step)));
}

void ReminderWindow::updateButtons()
{
    const int row = m_grid->currentRow();
    // A hidden current row counts as no row.
    const bool visible = row >= 0 && !m_grid->isRowHidden(row);
    m_after->setEnabled(visible);
    m_stop->setEnabled(visible);
}

// Rows are hidden rather than removed, so row numbers stay valid for reminderRow() and
// allHandled() can tell what is left. The next row is the nearest visible one below, else above:
// with rows 0 to 3 and row 0 hidden, handling 3 picks 2. With none left the window closes; when
// ReminderService opened it, WA_DeleteOnClose then deletes it and the service's QPointer clears.
void ReminderWindow::handled(int row)
{
    m_grid->setRowHidden(row, true);
    int next = -1;
    for (int r = row + 1; r < m_grid->rowCount() && next < 0; ++r)
        if (!m_grid->isRowHidden(r))
            next = r;
    for (int r = row - 1; r >= 0 && next < 0; --r)
        if (!m_grid->isRowHidden(r))
            next = r;
    if (next >= 0)
        m_grid->setCurrentCell(next, EventColumn);
    updateButtons();
    // Nothing left to answer: an empty list would only stand in the way.
    if (next < 0)
        close();
}

ReminderRow ReminderWindow::reminderRow(int row) const
{
    ReminderRow r;
    // Expects a row that has a key item; both callers pass only the visible current row.
    r.event = m_grid->item(row, KeyColumn)->text().toLongLong();
    r.participant = participantKey(row);
    return r;
}

void ReminderWindow::remindAfter()
{
    const int row = m_grid->currentRow();
    DataGateway *gw = gateway();
    if (row < 0 || m_grid->isRowHidden(row) || !gw)
        return;
    int period = 0;
    // A period that does not parse writes nothing, leaves the row shown and returns focus to the
    // box.
    if (!ReminderUnit::parsePeriod(m_period->text(), &period)) {
        Prompter::instance().message(QStringLiteral("The reminder period must be a whole number, 0 or more."),
                                     windowTitle(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        m_period->setFocus();
        return;
    }
    // With the unit box empty, minutes are used.
    const int unit = m_unit->currentIndex() >= 0 ? m_unit->currentData().toInt() : ReminderUnit::Minute;
    const QDateTime now = QDateTime::currentDateTime();
    const auto &env = ListEnvironment::instance();
    const int userKey = env.currentUser ? env.currentUser().userKey : 0;
    const DataStatus st = Reminders::remindAgain(*gw, reminderRow(row), now, period, unit, userKey);
    // A failure the gateway already reported is not shown twice.
    if (!st && !st.reported)
        reportSaveFailure(st, windowTitle());
    const bool ok = bool(st);
    // Only a successful write hides the row, so after a failure the user can try again.
    if (ok)
        handled(row);
}

void ReminderWindow::stopReminding()
{
    const int row = m_grid->currentRow();
    DataGateway *gw = gateway();
    if (row < 0 || m_grid->isRowHidden(row) || !gw)
        return;
    // Same rule as Remind after: a failure is reported once, and the row is hidden only on
    // success.
    const DataStatus st = Reminders::stop(*gw, reminderRow(row));
    if (!st && !st.reported)
        reportSaveFailure(st, windowTitle());
    if (st)
        handled(row);
}

} // namespace tess
