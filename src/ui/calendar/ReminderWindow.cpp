#include "ReminderWindow.h"

#include "AlarmSound.h"
#include "SpinButtons.h"

#include "ui/app/FormFont.h"
#include "core/app/Prompter.h"
#include "core/app/settings/IniFile.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/calendar/ReminderQueries.h"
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
enum Column { KeyColumn, EventColumn, DateColumn, TimeColumn, Columns };
constexpr int ParticipantRole = Qt::UserRole;
constexpr int Blue = 0xFF0000;
} // namespace

ReminderWindow::ReminderWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Reminder"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    m_alarm = new AlarmSound(this);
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
    const IniFile calendarIni(ProgramFolder::filePath(QStringLiteral("Calendar.ini")));
    m_sound->setChecked(calendarIni.read(QStringLiteral("Main"), QStringLiteral("Sound"), QStringLiteral("1")).trimmed()
                        == QLatin1String("1"));
    if (m_sound->isChecked() && playSound)
        playSound(AlarmSound::defaultPath());

    m_grid->setRowCount(0);
    addRows(ReminderQueries::windowOwn(pbFilter), false);
    addRows(ReminderQueries::windowParticipant(pbFilter2), true);
    m_unit->clear();
    for (int i = 0; i < ReminderUnit::names().size(); ++i)
        m_unit->addItem(ReminderUnit::names().at(i), i + 1);
    m_unit->setCurrentIndex(0);
    m_period->setText(QStringLiteral("15"));
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, EventColumn);
    updateButtons();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    setWindowTitle(QStringLiteral("Reminder    ")
                   + english.toString(QDateTime::currentDateTime(), QStringLiteral("dd-MMM-yyyy HH:mm")));
    applyFormFont(this);
}

void ReminderWindow::addRows(const QString &sql, bool participant)
{
    DataGateway *gw = gateway();
    if (sql.isEmpty() || !gw)
        return;
    Recordset rs;
    const DataStatus st = gw->openRecordset(rs, sql);
    if (!st)
        return; // the next check tries again
    const QColor blue = colorFromWindows(Blue);
    for (rs.moveFirst(); rs.recordCount() > 0 && !rs.isEof(); rs.moveNext()) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        auto *key = new QTableWidgetItem(QString::number(wholeOrZero(rs.value(QStringLiteral("PKey")))));
        key->setData(ParticipantRole, participant ? qint64(wholeOrZero(rs.value(QStringLiteral("CalPartKey")))) : qint64(0));
        auto *subject = new QTableWidgetItem(nullToEmpty(rs.value(QStringLiteral("ESubject"))));
        const QVariant date = rs.value(QStringLiteral("SDate"));
        const QVariant time = rs.value(QStringLiteral("STime"));
        auto *day = new QTableWidgetItem(date.isNull() ? QString()
                                                       : QLocale().toString(date.toDate(), QLocale::ShortFormat));
        auto *at = new QTableWidgetItem(time.isNull() ? QString() : time.toDateTime().time().toString(QStringLiteral("HH:mm")));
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
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (!m_grid->isRowHidden(r))
            return false;
    return true;
}

qint64 ReminderWindow::participantKey(int row) const
{
    const QTableWidgetItem *key = m_grid->item(row, KeyColumn);
    return key ? key->data(ParticipantRole).toLongLong() : 0;
}

void ReminderWindow::stepPeriod(int steps)
{
    const int step = m_unit->currentData().toInt() == ReminderUnit::Minute ? 5 : 1;
    int period = 0;
    if (!ReminderUnit::parsePeriod(m_period->text(), &period))
        period = 0;
    m_period->setText(QString::number(qMax(0, period + steps * step)));
}

void ReminderWindow::updateButtons()
{
    const int row = m_grid->currentRow();
    const bool visible = row >= 0 && !m_grid->isRowHidden(row);
    m_after->setEnabled(visible);
    m_stop->setEnabled(visible);
}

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
}

namespace {
// Opens one row, lets `change` set its fields and saves it. A row gone
// meanwhile is nothing to do.
bool changeRow(DataGateway &gateway, const QString &sql, const std::function<void(Recordset &)> &change,
               const QString &title)
{
    Recordset rs;
    DataStatus st = gateway.openRecordset(rs, sql);
    if (st && rs.recordCount() > 0) {
        rs.moveFirst();
        try {
            change(rs);
        } catch (const DataError &e) {
            st = DataStatus::failure(e.number(), e.description());
        }
        if (st)
            st = gateway.saveRecordset(rs);
    }
    if (!st && !st.reported)
        reportSaveFailure(st, title);
    return bool(st);
}
} // namespace

void ReminderWindow::remindAfter()
{
    const int row = m_grid->currentRow();
    DataGateway *gw = gateway();
    if (row < 0 || m_grid->isRowHidden(row) || !gw)
        return;
    int period = 0;
    if (!ReminderUnit::parsePeriod(m_period->text(), &period)) {
        Prompter::instance().message(QStringLiteral("The reminder period must be a whole number, 0 or more."),
                                     windowTitle(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        m_period->setFocus();
        return;
    }
    const int unit = m_unit->currentIndex() >= 0 ? m_unit->currentData().toInt() : ReminderUnit::Minute;
    const QDateTime now = QDateTime::currentDateTime();
    const auto &env = ListEnvironment::instance();
    const int userKey = env.currentUser ? env.currentUser().userKey : 0;
    bool ok = false;
    if (const qint64 part = participantKey(row)) {
        ok = changeRow(*gw,
                       QStringLiteral("select PKey,RemDate,TimeRecord,UserRecord from CalParticipant where PKey=")
                           + QString::number(part),
                       [&](Recordset &rs) {
                           rs.setValue(QStringLiteral("RemDate"), ReminderUnit::shift(now, period, unit));
                           rs.setValue(QStringLiteral("TimeRecord"), now);
                           rs.setValue(QStringLiteral("UserRecord"), userKey);
                       },
                       windowTitle());
    } else {
        ok = changeRow(*gw,
                       QStringLiteral("select PKey,StartDate,RemDate,RemUnit,RemPeriod from Calendar where PKey=")
                           + m_grid->item(row, KeyColumn)->text(),
                       [&](Recordset &rs) {
                           const ReminderUnit::Postponement p = ReminderUnit::postpone(
                               now, rs.value(QStringLiteral("StartDate")).toDateTime(), period, unit);
                           rs.setValue(QStringLiteral("RemDate"), p.reminderDate);
                           rs.setValue(QStringLiteral("RemPeriod"), p.period);
                           rs.setValue(QStringLiteral("RemUnit"), p.unit);
                       },
                       windowTitle());
    }
    if (ok)
        handled(row);
}

void ReminderWindow::stopReminding()
{
    const int row = m_grid->currentRow();
    DataGateway *gw = gateway();
    if (row < 0 || m_grid->isRowHidden(row) || !gw)
        return;
    const qint64 part = participantKey(row);
    const QString sql = part ? QStringLiteral("select PKey,Remind from CalParticipant where PKey=") + QString::number(part)
                             : QStringLiteral("select PKey,Remind from Calendar where PKey=") + m_grid->item(row, KeyColumn)->text();
    if (changeRow(*gw, sql, [](Recordset &rs) { rs.setValue(QStringLiteral("Remind"), 0); }, windowTitle()))
        handled(row);
}

} // namespace tess
