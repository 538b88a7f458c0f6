#pragma once

#include "core/app/settings/RememberedValues.h"
#include "core/editors/event/EventStore.h"
#include "ui/editors/RecordEditor.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QTime>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tess {

class DateBox;

class DataGateway;
class EditGrid;
class SpinButtons;

// The editor of one calendar event: subject, location, start and finish,
// notes, status, priority, the reminder (whether and how long before the
// start) and the participants, who are reminded at the same moment. An
// event of another author opens read-only.
// Where the calendar opened the editor: its day, the slot's time (hour x
// 100 + minute), and the grid's row, column and top row to return to.
struct EventSlot {
    QDate day;
    int time = 800;
    int row = -1;
    int column = -1;
    int topRow = -1;
};

class EventEditor : public QDialog, public RecordEditor
{
    Q_OBJECT
public:
    explicit EventEditor(QWidget *parent = nullptr);
    ~EventEditor() override;

    QDialog *editorWindow() override { return this; }
    // Reload after a save conflict reads the record afresh; so can the live bar.
    bool canReload() const override { return true; }
    // Before loadRecord(), with setRequest() for the event (0: a new one).
    void setSlot(const EventSlot &slot) { m_slot = slot; }
    void loadRecord() override;
    StoredRow *storedRow() override { return &m_store.storedRow(); }
    // The OK steps; false when the save was refused or failed.
    bool save();
    bool isDirty() const override;
    bool isReadOnly() const { return m_readOnly; }

    // The start and finish as the boxes show them.
    QDateTime startValue() const;
    QDateTime finishValue() const;

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void fillLookup(QComboBox *box, const QString &table, const QString &textField);
    void loadParticipants();
    void setTimeBoxes(const QDateTime &start, const QDateTime &finish);
    // A new start takes the finish along, so the event keeps its length.
    void moveStart(const QDateTime &start);
    void timeEdited(bool start);
    void stepTime(bool start, int steps);
    void stepPeriod(int steps);
    void choosePerson(int row);
    void removeParticipant(int row);
    void updateReminderControls();
    void updateCaption();
    void markDirty();
    bool refuse(const QString &message, QWidget *focus);
    void afterSave(const QDate &startDay);

    DataGateway *m_gateway = nullptr;
    EventStore m_store;
    EventSlot m_slot;
    RememberedValues m_locations;
    bool m_loading = false;
    bool m_readOnly = false;
    QTime m_startTime;
    QTime m_finishTime;
    QDateTime m_shownStart; // the start the boxes showed last

    QLineEdit *m_subject = nullptr;
    QLineEdit *m_location = nullptr;
    DateBox *m_startDate = nullptr;
    QLineEdit *m_startTimeBox = nullptr;
    SpinButtons *m_startSpin = nullptr;
    DateBox *m_finishDate = nullptr;
    QLineEdit *m_finishTimeBox = nullptr;
    SpinButtons *m_finishSpin = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QCheckBox *m_remind = nullptr;
    QLineEdit *m_period = nullptr;
    SpinButtons *m_periodSpin = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_status = nullptr;
    QComboBox *m_priority = nullptr;
    QLabel *m_initiatorLabel = nullptr;
    QLineEdit *m_initiator = nullptr;
    EditGrid *m_participants = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace tess
