#pragma once

#include "core/app/settings/RememberedValues.h"
#include "core/editors/event/EventStore.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QTime>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tess {

class DataGateway;
class EditGrid;
class SpinButtons;

// The editor of one calendar event: subject, location, start and finish,
// notes, status, priority, the reminder (whether and how long before the
// start) and the participants, who are reminded at the same moment. An
// event of another author opens read-only.
class EventEditor : public QDialog
{
    Q_OBJECT
public:
    explicit EventEditor(QWidget *parent = nullptr);
    ~EventEditor() override;

    qint64 pbTekKey = 0; // the event; 0 for a new one (its key after a save)
    QDate pbDate;        // the calendar's day
    int pbTime = 800;    // the slot's time, hour × 100 + minute
    int pbTr = -1;       // the calendar grid's row, column and top row
    int pbTc = -1;
    int pbTopR = -1;
    bool pbOk = false;   // saved

    void loadRecord();
    // The OK steps; false when the save was refused or failed.
    bool save();
    bool isDirty() const;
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
    RememberedValues m_locations;
    bool m_loading = false;
    bool m_readOnly = false;
    QTime m_startTime;
    QTime m_finishTime;
    QDateTime m_shownStart; // the start the boxes showed last

    QLineEdit *m_subject = nullptr;
    QLineEdit *m_location = nullptr;
    QDateEdit *m_startDate = nullptr;
    QLineEdit *m_startTimeBox = nullptr;
    SpinButtons *m_startSpin = nullptr;
    QDateEdit *m_finishDate = nullptr;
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
