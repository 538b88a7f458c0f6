/*
 * Edits one calendar event and its participants in a non-modal dialog. The owner calls setRequest
 * and setSlot, then loadRecord. loadRecord takes the gateway, fills the combos, loads the event
 * and its participant rows through m_store, and may switch the form to read-only. m_loading
 * suppresses markDirty during such fills. The OK button's enabled state is the dirty flag:
 * markDirty enables it for user edits, and loading, a blank subject and a completed save disable
 * it. save checks the subject, dates, times and reminder period, stores event and participants
 * together, then has an open CalendarWindow show the saved event.
 */
#include "EventEditor.h"

#include "CalendarWindow.h"
#include "SpinButtons.h"

#include "ui/app/AutoComplete.h"
#include "ui/app/FormFont.h"
#include "ui/app/MakeFormReadOnly.h"
#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/calendar/EventParticipants.h"
#include "core/calendar/EventTimes.h"
#include "core/calendar/ReminderUnit.h"
#include "core/data/WallClock.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/CellEditorKind.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/GroupCombo.h"
#include "ui/widgets/PersonPicker.h"
#include "ui/widgets/DateBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tess {

namespace {

// Short names for the participant grid's column indexes.
constexpr int PartKey = ParticipantColumn::Key, PartName = ParticipantColumn::Name,
              PartCalendar = ParticipantColumn::Calendar, PartNotes = ParticipantColumn::Notes,
              PartPerson = ParticipantColumn::Person, PartRemind = ParticipantColumn::Remind;

// The refusal of a time box names it.
QString timeMessage(const QLineEdit *box)
{
    // The accessible name ("Start time" or "Finish time") tells the user which box was refused.
    return QStringLiteral("%1: type the time as hh:mm, for example 14:30.").arg(box->accessibleName());
}

CurrentUser currentUser()
{
    const auto &env = ListEnvironment::instance();
    // An unset hook yields a default-constructed user.
    return env.currentUser ? env.currentUser() : CurrentUser{};
}

QLabel *buddyLabel(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

EventEditor::EventEditor(QWidget *parent) : QDialog(parent), RecordEditor(RecordKind::Event)
{
    setObjectName(QStringLiteral("frmEvent"));
    setWindowTitle(QStringLiteral("Event"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(false);
    // The location history feeds the location box's autocomplete. It is loaded in loadRecord and
    // added to on save and on close.
    m_locations = RememberedValues::forFile(QStringLiteral("aflocation.dat"));
    buildUi();
    watchOtherWrites();
}

EventEditor::~EventEditor() = default;

void EventEditor::buildUi()
{
    const auto line = [this](const char *name, const QString &accessible) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setAccessibleName(accessible);
        return e;
    };
    const auto spin = [this](const char *name, const QString &accessible) {
        auto *s = new SpinButtons(this);
        s->setObjectName(QLatin1String(name));
        s->setAccessibleName(accessible);
        return s;
    };
    const auto dateBox = [this](const char *name, const QString &accessible) {
        return new DateBox(QLatin1String(name), accessible, this);
    };
    const auto combo = [this](const char *name, const QString &accessible) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setAccessibleName(accessible);
        return c;
    };

    m_subject = line("txtESubject", QStringLiteral("Subject"));
    m_location = line("txtELocation", QStringLiteral("Location"));
    m_startDate = dateBox("dtStartDate", QStringLiteral("Start date"));
    m_startTimeBox = line("txtStartTime", QStringLiteral("Start time"));
    m_startSpin = spin("UpdStartTime", QStringLiteral("Start time up or down"));
    m_finishDate = dateBox("dtFinishDate", QStringLiteral("Finish date"));
    m_finishTimeBox = line("txtFinishTime", QStringLiteral("Finish time"));
    m_finishSpin = spin("UpdFinishDate", QStringLiteral("Finish time up or down"));
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("txtNotes"));
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    m_remind = new QCheckBox(QStringLiteral("Remind"), this);
    m_remind->setObjectName(QStringLiteral("chkRemind"));
    m_period = line("txtPeriod", QStringLiteral("Remind before"));
    m_period->setAlignment(Qt::AlignRight);
    m_periodSpin = spin("UpDownPeriod", QStringLiteral("Remind before up or down"));
    m_unit = combo("cmbUnit", QStringLiteral("Unit"));
    m_status = combo("cmbStatus", QStringLiteral("Status"));
    m_priority = combo("cmbPriority", QStringLiteral("Priority"));
    m_initiator = line("txtInitiator", QStringLiteral("Initiator"));
    m_initiator->setReadOnly(true);
    m_participants = new EditGrid(this);
    m_participants->setObjectName(QStringLiteral("EditGrid1"));
    m_participants->setAccessibleName(QStringLiteral("Participants"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    new AutoComplete(m_location, &m_locations);
    const int timeWidth = fontMetrics().horizontalAdvance(QStringLiteral("00:00000"));
    // All three boxes share one fixed width, taken from the sample text above.
    for (QLineEdit *box : {m_startTimeBox, m_finishTimeBox, m_period})
        box->setFixedWidth(timeWidth);

    auto *form = new QGridLayout;
    form->addWidget(buddyLabel(QStringLiteral("Subject"), m_subject, this), 0, 0);
    form->addWidget(m_subject, 0, 1, 1, 5);
    form->addWidget(buddyLabel(QStringLiteral("Location"), m_location, this), 1, 0);
    form->addWidget(m_location, 1, 1, 1, 5);
    form->addWidget(buddyLabel(QStringLiteral("Start "), m_startDate, this), 2, 0);
    form->addWidget(m_startDate, 2, 1);
    form->addWidget(m_startTimeBox, 2, 2);
    form->addWidget(m_startSpin, 2, 3);
    form->addWidget(buddyLabel(QStringLiteral("Finish"), m_finishDate, this), 3, 0);
    form->addWidget(m_finishDate, 3, 1);
    form->addWidget(m_finishTimeBox, 3, 2);
    form->addWidget(m_finishSpin, 3, 3);
    auto *remindRow = new QHBoxLayout;
    remindRow->addWidget(m_remind);
    remindRow->addWidget(m_period);
    remindRow->addWidget(m_periodSpin);
    remindRow->addWidget(m_unit);
    remindRow->addStretch();
    form->addLayout(remindRow, 4, 0, 1, 6);
    form->addWidget(buddyLabel(QStringLiteral("Status"), m_status, this), 5, 0);
    form->addWidget(m_status, 5, 1);
    form->addWidget(buddyLabel(QStringLiteral("Priority"), m_priority, this), 5, 2);
    form->addWidget(m_priority, 5, 3, 1, 3);
    m_initiatorLabel = buddyLabel(QStringLiteral("Initiator"), m_initiator, this);
    form->addWidget(m_initiatorLabel, 6, 0);
    form->addWidget(m_initiator, 6, 1, 1, 5);
    form->setColumnStretch(5, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_notes, 1);
    layout->addWidget(buddyLabel(QStringLiteral("Participants:"), m_participants, this));
    layout->addWidget(m_participants, 1);
    layout->addLayout(buttons);
    resize(640, 560);

    connect(m_ok, &QPushButton::clicked, this, &EventEditor::accept);
    connect(m_cancel, &QPushButton::clicked, this, &EventEditor::reject);
    // textEdited fires only for typing, not for setText, so loading values never marks the form
    // dirty through these boxes.
    for (QLineEdit *e : {m_subject, m_location, m_startTimeBox, m_finishTimeBox, m_period})
        connect(e, &QLineEdit::textEdited, this, &EventEditor::markDirty);
    connect(m_subject, &QLineEdit::textEdited, this, &EventEditor::updateCaption);
    connect(m_notes, &QPlainTextEdit::textChanged, this, &EventEditor::markDirty);
    for (DateBox *d : {m_startDate, m_finishDate}) {
        connect(d, &DateBox::dateChanged, this, &EventEditor::markDirty);
        connect(d, &DateBox::edited, this, &EventEditor::markDirty);
    }
    // A new start date moves the whole event, finish included; while loading, the date is only
    // being filled in.
    connect(m_startDate, &DateBox::dateChanged, this, [this](const QDate &day) {
        if (!m_loading)
            moveStart(WallClock::at(day, m_startTime));
    });
    for (QComboBox *c : {m_unit, m_status, m_priority})
        connect(c, &QComboBox::currentIndexChanged, this, &EventEditor::markDirty);
    connect(m_remind, &QCheckBox::toggled, this, [this] {
        updateReminderControls();
        markDirty();
    });
    // Finishing an edit parses the box, and either keeps the time or puts the old one back.
    connect(m_startTimeBox, &QLineEdit::editingFinished, this, [this] { timeEdited(true); });
    connect(m_finishTimeBox, &QLineEdit::editingFinished, this, [this] { timeEdited(false); });
    connect(m_startSpin, &SpinButtons::stepped, this, [this](int steps) { stepTime(true, steps); });
    connect(m_finishSpin, &SpinButtons::stepped, this, [this](int steps) { stepTime(false, steps); });
    connect(m_periodSpin, &SpinButtons::stepped, this, &EventEditor::stepPeriod);
    // Only the name column's add button opens the person picker.
    connect(m_participants, &EditGrid::AddClick, this, [this](int col, int row, int, int) {
        if (col == PartName)
            choosePerson(row);
    });
    connect(m_participants, &EditGrid::DeleteClick, this, [this](int, int row, int, int) { removeParticipant(row); });
    connect(m_participants, &EditGrid::CellChanged, this, &EventEditor::markDirty);
}

void EventEditor::fillLookup(QComboBox *box, const QString &table, const QString &textField)
{
    // Relies on m_gateway, which loadRecord has already checked for null.
    const DataStatus st = fillCodeCombo(box, *m_gateway, table, textField);
    Prompter::instance().failure(st, windowTitle());
}

void EventEditor::loadRecord()
{
    // Set first so that none of the fills below enables OK. The early returns leave it true, so
    // markDirty stays inert on the disabled form.
    m_loading = true;
    const auto &env = ListEnvironment::instance();
    m_gateway = env.gateway ? env.gateway() : nullptr;
    if (!m_gateway) {
        setEnabled(false);
        return;
    }
    m_unit->clear();
    for (int i = 0; i < ReminderUnit::names().size(); ++i)
        m_unit->addItem(ReminderUnit::names().at(i), i + 1);
    m_unit->setCurrentIndex(0);
    fillLookup(m_status, QStringLiteral("Statusn"), QStringLiteral("StatusDesc"));
    fillLookup(m_priority, QStringLiteral("Priority"), QStringLiteral("PriorityDesc"));

    EventRecord r;
    // For a new record the slot's day and time seed the start, and an invalid slot day falls back
    // to today.
    const DataStatus st =
        m_store.load(*m_gateway, m_request.key, m_slot.day.isValid() ? m_slot.day : QDate::currentDate(), m_slot.time, &r);
    if (!st) {
        Prompter::instance().failure(st, windowTitle());
        setEnabled(false);
        return;
    }
    m_readOnly = EventStore::readOnlyFor(r, currentUser().userKey);
    m_subject->setText(r.subject);
    m_location->setText(r.location);
    setTimeBoxes(r.start, r.finish);
    m_remind->setChecked(r.remind);
    m_period->setText(QString::number(r.period));
    m_notes->setPlainText(r.notes);
    // A unit that matches no item selects the first one.
    m_unit->setCurrentIndex(qMax(0, m_unit->findData(r.unit)));
    if (m_store.isNew()) {
        // A new record keeps request key 0 until save stores the key the store assigns.
        m_request.key = 0;
    } else {
        // Status and priority are set only for existing records; a new one keeps whatever
        // selection the lookup fill left.
        m_status->setCurrentIndex(m_status->findData(r.status));
        m_priority->setCurrentIndex(m_priority->findData(r.priority));
    }
    m_initiator->clear();
    if (m_readOnly) {
        DataStatus ignored; // the name only adds to a read-only view
        m_initiator->setText(EventStore::initiator(*m_gateway, m_request.key, &ignored));
    }
    // The initiator row appears only on read-only events, the only case where it is filled.
    m_initiatorLabel->setVisible(m_readOnly);
    m_initiator->setVisible(m_readOnly);
    loadParticipants();
    updateReminderControls();
    updateCaption();
    m_locations.load();
    applyFormFont(this);
    if (m_readOnly) {
        makeFormReadOnly(this);
        m_participants->setCellLocked(true);
    }
    // Disabled after every fill, so the editor opens with nothing to save.
    m_ok->setEnabled(false);
    m_loading = false;
}

void EventEditor::loadParticipants()
{
    Recordset rs;
    const DataStatus st = m_store.participants(*m_gateway, &rs);
    if (!st) {
        Prompter::instance().failure(st, windowTitle());
        return;
    }
    m_participants->loadRecordset(rs);
    // A width of 0 hides the key, calendar, person and remind columns while their values stay in
    // the rows.
    m_participants->setColWidth(PartKey, 0);
    m_participants->ColName(PartName, QStringLiteral("Person Name"));
    m_participants->setColWidth(PartName, 3000);
    m_participants->setColData(PartName, PickerCell);
    m_participants->setColWidth(PartCalendar, 0);
    m_participants->ColName(PartNotes, QStringLiteral("Notes"));
    m_participants->setColWidth(PartNotes, 4000);
    m_participants->setColData(PartNotes, TextCell);
    m_participants->setColWidth(PartPerson, 0);
    m_participants->setColWidth(PartRemind, 0);
    m_participants->setTotalVisible(false);
    // One empty row to add a participant in.
    if (!m_participants->TextMatrix(m_participants->Rows() - 1, PartName).trimmed().isEmpty())
        m_participants->setRows(m_participants->Rows() + 1);
}

void EventEditor::setTimeBoxes(const QDateTime &start, const QDateTime &finish)
{
    // Saves and restores m_loading. A call made during loading leaves it true, and a call from a
    // user edit silences the date boxes' signals only for its own length.
    const bool loading = m_loading;
    m_loading = true;
    m_startTime = start.time();
    m_finishTime = finish.time();
    // The start as shown, which moveStart measures each later move from.
    m_shownStart = start;
    m_startDate->setDate(start.date());
    m_finishDate->setDate(finish.date());
    m_startTimeBox->setText(EventTimes::format(m_startTime));
    m_finishTimeBox->setText(EventTimes::format(m_finishTime));
    m_loading = loading;
}

void EventEditor::moveStart(const QDateTime &start)
{
    // Example: shown start 10:00, new start 10:30, so moved = 30 and a finish of 11:00 becomes
    // 11:30; the duration stays the same.
    const qint64 moved = WallClock::minutesBetween(m_shownStart, start);
    setTimeBoxes(start, WallClock::addMinutes(finishValue(), moved));
}

QDateTime EventEditor::startValue() const { return WallClock::at(m_startDate->date(), m_startTime); }
QDateTime EventEditor::finishValue() const { return WallClock::at(m_finishDate->date(), m_finishTime); }

void EventEditor::timeEdited(bool start)
{
    QLineEdit *box = start ? m_startTimeBox : m_finishTimeBox;
    QTime &kept = start ? m_startTime : m_finishTime;
    const QTime typed = EventTimes::parse(box->text());
    if (typed.isValid()) {
        // Only a changed start moves the event; a typed finish just replaces the finish time.
        if (start && typed != kept)
            moveStart(WallClock::at(m_startDate->date(), typed));
        // For the start this repeats what moveStart already stored; for the finish it is the only
        // update.
        kept = typed;
        box->setText(EventTimes::format(kept));
        return;
    }
    // The old time stays: a typing slip must not move the event to midnight.
    box->setText(EventTimes::format(kept));
    Prompter::instance().message(timeMessage(box), windowTitle(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

void EventEditor::stepTime(bool start, int steps)
{
    if (m_readOnly)
        return;
    // Commits any typed time first, so the step starts from the text shown rather than the last
    // committed value.
    timeEdited(start);
    // Each step is five minutes and may be negative. Example: start 09:55 stepped up once gives
    // 10:00 and the finish moves by 5 as well. Stepping the finish moves only the finish.
    const QDateTime moved = WallClock::addMinutes(start ? startValue() : finishValue(), 5 * steps);
    if (start)
        moveStart(moved);
    else
        setTimeBoxes(startValue(), moved);
    markDirty();
}

void EventEditor::stepPeriod(int steps)
{
    int period = 0;
    // Unreadable text restarts at 0. Each step changes the period by one, and it never goes below
    // zero.
    if (!ReminderUnit::parsePeriod(m_period->text(), &period))
        period = 0;
    m_period->setText(QString::number(qMax(0, period + steps)));
    markDirty();
}

void EventEditor::choosePerson(int row)
{
    // The picker hook may be unset, and a read-only form never opens it.
    if (m_readOnly || !personPicker())
        return;
    const qint64 current = m_participants->TextMatrix(row, PartPerson).toLongLong();
    qint64 chosen = 0;
    {
        // The pause is held only while the picker is open.
        ReminderPause pause;
        chosen = personPicker()(current, m_participants);
    }
    // Cancelling the picker, or choosing the person already in the row, changes nothing.
    if (chosen <= 0 || chosen == current)
        return;
    // Grid row 0 is the header, so the edited row is passed as the data-row index row - 1.
    if (EventParticipants::holds(m_participants->dataRows(), PartPerson, chosen, row - 1)) {
        refuse(QStringLiteral("This person already takes part in the event."), m_participants);
        return;
    }
    DataStatus st;
    const QString name = EventStore::participantName(*m_gateway, chosen, &st);
    if (!st || name.isEmpty()) {
        Prompter::instance().failure(st, windowTitle());
        return;
    }
    m_participants->setTextMatrix(row, PartName, name);
    m_participants->setTextMatrix(row, PartPerson, QString::number(chosen));
    // Filling the blank last row adds a new blank row for the next participant.
    if (row == m_participants->Rows() - 1)
        m_participants->setRows(m_participants->Rows() + 1);
    markDirty();
}

void EventEditor::removeParticipant(int row)
{
    // Row 0 is the header and cannot be removed.
    if (m_readOnly || row <= 0 || row >= m_participants->Rows())
        return;
    const int last = m_participants->Rows() - 1;
    for (int r = row; r < last; ++r)
        for (int c = 0; c < m_participants->Cols(); ++c)
            m_participants->setTextMatrix(r, c, m_participants->TextMatrix(r + 1, c));
    // Example: with the header and three data rows (Rows 4, last 3), removing row 1 copies rows 2
    // and 3 up and Rows becomes 3. With one data row, that row is cleared instead, so one row is
    // always left to type in.
    if (last > 1) {
        m_participants->setRows(last);
    } else {
        for (int c = 0; c < m_participants->Cols(); ++c)
            m_participants->setTextMatrix(1, c, QString());
    }
    markDirty();
}

void EventEditor::updateReminderControls()
{
    // A read-only form keeps the reminder fields disabled even when the box is checked.
    const bool on = m_remind->isChecked() && !m_readOnly;
    m_period->setEnabled(on);
    m_periodSpin->setEnabled(on);
    m_unit->setEnabled(on);
}

void EventEditor::updateCaption()
{
    const QString subject = m_subject->text().trimmed();
    // Example: subject "Dentist" gives "Dentist -Event", and a blank subject gives "New  -Event".
    setWindowTitle((subject.isEmpty() ? QStringLiteral("New ") : subject) + QStringLiteral(" -Event"));
}

void EventEditor::markDirty()
{
    if (!m_loading && !m_readOnly)
        m_ok->setEnabled(true);
}

// The OK button's enabled state serves as the dirty flag.
bool EventEditor::isDirty() const { return m_ok->isEnabled(); }

bool EventEditor::refuse(const QString &message, QWidget *focus)
{
    Prompter::instance().message(message, windowTitle(), Prompter::Buttons::Ok, Prompter::Icon::None);
    if (focus)
        focus->setFocus();
    // Marks the attempt as unsaved and returns false, so validation steps can return refuse(...)
    // directly.
    m_saved = false;
    return false;
}

void EventEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Deferred so the focus lands after the show has been fully handled.
    QTimer::singleShot(0, m_subject, [this] { m_subject->setFocus(); });
}

bool EventEditor::save()
{
    if (!m_gateway || m_readOnly)
        return false;
    CurrentUser user = currentUser();
    if (!user.loggedIn) {
        const auto &env = ListEnvironment::instance();
        // Not logged in: the login hook gets one chance, and the user is read again afterwards.
        if (!env.ensureLogin || !env.ensureLogin())
            return false;
        user = currentUser();
        if (!user.loggedIn)
            return false;
    }
    if (m_subject->text().trimmed().isEmpty()) {
        refuse(EventStore::blankSubjectMessage(), m_subject);
        // A blank subject also disables OK until the next edit.
        m_ok->setEnabled(false);
        return false;
    }
    // commitAll returns the first date box whose text it refuses, if any.
    if (DateBox *refused = DateBox::commitAll(this))
        return refuse(refused->refusal(), refused);
    // Checked before timeEdited commits the boxes, so bad text is refused with focus on its box
    // instead of being quietly replaced by the old time.
    for (QLineEdit *box : {m_startTimeBox, m_finishTimeBox})
        if (!EventTimes::parse(box->text()).isValid())
            return refuse(timeMessage(box), box);
    int period = 0;
    if (!ReminderUnit::parsePeriod(m_period->text(), &period))
        return refuse(EventStore::periodMessage(), m_period->isEnabled() ? m_period : nullptr);

    // The start is committed first: if it changed, moveStart rewrites the finish box before the
    // finish is read.
    timeEdited(true);
    timeEdited(false);
    EventRecord record;
    record.subject = m_subject->text();
    record.location = m_location->text();
    record.start = startValue();
    record.finish = finishValue();
    record.remind = m_remind->isChecked();
    record.period = period;
    // Nothing selected gives 0, here and for status and priority.
    record.unit = m_unit->currentIndex() >= 0 ? m_unit->currentData().toInt() : 0;
    record.notes = m_notes->toPlainText();
    record.status = m_status->currentIndex() >= 0 ? m_status->currentData().toInt() : 0;
    record.priority = m_priority->currentIndex() >= 0 ? m_priority->currentData().toInt() : 0;

    // Called before dataRows is read for the save.
    m_participants->DataGridStaff_LeaveCell();
    // The event and its participants are saved together or not at all.
    const DataStatus st = m_store.save(*m_gateway, &record, m_participants->dataRows(), user.userKey, user.personKey);
    if (!st)
        return saveFailed(st, [this] { loadRecord(); });
    // A new event takes the key the store assigned in the record.
    m_request.key = record.key;
    afterSave(record.start.date());
    return true;
}

void EventEditor::afterSave(const QDate &startDay)
{
    m_saved = true;
    m_ok->setEnabled(false);
    m_locations.remember(m_location->text());
    // Only when a calendar window is open. AfterEdit shows the start day and selects the saved
    // event.
    if (auto *calendar = findOpenWindowOf<CalendarWindow>()) {
        calendar->AfterEdit(startDay, m_request.key);
        // Then the cell and scroll recorded by openEditor are put back; restorePosition ignores
        // values out of range.
        calendar->restorePosition(m_slot.row, m_slot.column, m_slot.topRow);
    }
}

void EventEditor::accept()
{
    if (save())
        QDialog::accept();
}

void EventEditor::reject()
{
    // StayOpen keeps the dialog. Otherwise the close proceeds, possibly after askBeforeClose has
    // run save.
    if (askBeforeClose(this, isDirty(), [this] { return save(); }) == EditorClose::StayOpen)
        return;
    // The location is remembered even when the dialog is cancelled.
    m_locations.remember(m_location->text());
    QDialog::reject();
}

} // namespace tess
