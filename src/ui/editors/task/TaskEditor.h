#pragma once

#include "TaskDocumentsPage.h"

#include "core/data/DataError.h"
#include "core/editors/schedule/LinkRules.h"
#include "core/editors/schedule/ParentProjectDates.h"
#include "core/editors/task/TaskStore.h"
#include "core/editors/work/PendingWorkRows.h"
#include "ui/editors/RecordEditor.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tess {

class DateBox;
class RememberedBoxes;
class TaskMoneyPage;
class DataGateway;
class TaskPredecessorsPage;
class TaskWorkPage;

// The editor of one task (object name "TaskEdit"): name and project above
// the tabs "General", "Predecessors", "Job", "Materials", "Company
// transactions", "Person payments", "Documents" and "Notes".
//
// OK is one unit of work: the task, its links, the work and material rows
// this window collected, the money rows, the cost totals read back from
// the stored rows and the parent projects' dates the user agreed to widen.
// A failure rolls everything back and keeps the window and its edits.
class TaskEditor : public QDialog, public RecordEditor
{
    Q_OBJECT

public:
    // Chooses a record: kind, current key, the button, the settings section
    // of the picker's size; returns the chosen key, 0 when none. Default:
    // the picker window.
    using RecordPicker = std::function<qint64(RecordKind kind, qint64 key, QWidget *anchor, const QString &section)>;
    static RecordPicker &recordPicker();
    // Opens the document editor modally (set at start-up).
    static TaskDocumentsPage::DocumentEditor &documentEditor();

    explicit TaskEditor(QWidget *parent = nullptr);
    ~TaskEditor() override;

    QDialog *editorWindow() override { return this; }
    // Reload after a save conflict reads the record afresh; so can the live bar.
    bool canReload() const override { return true; }
    void loadRecord() override;

    // The OK steps; false when a check or the save failed (window kept).
    bool save();
    // The task is stored at once (a dependent tab opened on a new task).
    bool saveEarly();
    bool isDirty() const override;
    // A project changed its dates through the last OK.
    bool projectChanged() const { return m_projectChanged; }

    void accept() override;
    void reject() override;

    TaskPredecessorsPage *predecessorsPage() const { return m_pred; }
    TaskWorkPage *jobPage() const { return m_job; }
    TaskWorkPage *materialsPage() const { return m_materials; }
    TaskDocumentsPage *documentsPage() const { return m_documents; }
    QTabWidget *tabs() const { return m_tabs; }
    PendingWorkRows &pendingWork() { return m_pendingWork; }

    // The print button, by the selected tab.
    void print();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    QWidget *buildGeneral();
    void fillLists();
    void showRecord(const TaskRecord &record);
    void showCosts();
    void onTabChanged(int index);
    // An edit of the user (not one made while loading).
    void noteEdit();
    void setStartFinish(const QDateTime &start, const QDateTime &finish);
    std::pair<QDateTime, QDateTime> pickerDates() const;
    void durationFromDates();
    // A start moved past the finish takes the finish along, keeping the
    // duration; otherwise the duration follows the dates.
    void startMoved();
    // The typed dates read and in order; false when refused.
    bool checkDates();
    void stepTime(bool start, int delta);
    void showProject(qint64 key);
    void showManager(qint64 key);
    void chooseProject();
    void chooseManager();
    bool refuse(const QString &message, QWidget *focus);
    // A blank name refused (OK disabled until the name is typed).
    bool refuseBlankName();
    // The boxes' texts checked by the store's rules; false when refused.
    bool checkInput();
    // The task as the boxes show it, with these dates.
    TaskRecord formRecord(const QDateTime &start, const QDateTime &finish);
    // A new task stored by a tab and then closed without saving is removed.
    void dropStoredEarly();
    // What the OK stores with the task beside its row.
    TaskChildren children();
    // What the window shows once the store saved `saved`.
    void showSaved(const TaskRecord &saved);
    bool canEdit() const;
    int userKey() const;
    qint64 projectKey() const;

    DataGateway *m_gateway = nullptr;
    TaskStore m_store;
    PendingWorkRows m_pendingWork;
    RememberedBoxes *m_remembered = nullptr;
    bool m_loading = false;
    bool m_readOnly = false;
    bool m_projectChanged = false;
    bool m_firstShow = true;
    bool m_closing = false;
    bool m_storedEarly = false; // stored by a tab, not yet by OK

    QLineEdit *m_name = nullptr;
    QLineEdit *m_project = nullptr;
    QToolButton *m_projectButton = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_general = nullptr;
    DateBox *m_startDate = nullptr;
    QLineEdit *m_startTime = nullptr;
    DateBox *m_finishDate = nullptr;
    QLineEdit *m_finishTime = nullptr;
    QLineEdit *m_duration = nullptr;
    QLineEdit *m_estimateCost = nullptr;
    QLineEdit *m_actualCost = nullptr;
    QLineEdit *m_percent = nullptr;
    QComboBox *m_status = nullptr;
    QComboBox *m_priority = nullptr;
    QLineEdit *m_department = nullptr;
    QLineEdit *m_manager = nullptr;
    QToolButton *m_managerButton = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_restDay = nullptr;
    QComboBox *m_labour = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    TaskPredecessorsPage *m_pred = nullptr;
    TaskWorkPage *m_job = nullptr;
    TaskWorkPage *m_materials = nullptr;
    TaskMoneyPage *m_moneyCompany = nullptr;
    TaskMoneyPage *m_moneyPerson = nullptr;
    TaskDocumentsPage *m_documents = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QToolButton *m_print = nullptr;
};

} // namespace tess
