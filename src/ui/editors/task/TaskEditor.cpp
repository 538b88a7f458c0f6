/*
 * Edits one task in a dialog: buildUi lays out the name and project boxes over a strip of tabs and
 * the OK, Cancel and Print buttons, and loadRecord reads the record through m_store, fills the
 * lists and shows it. While m_loading is set, signals raised by that filling do not mark the
 * record dirty, and setStartFinish raises it briefly so moving one date does not start another
 * recalculation. Start, finish and duration are kept in step by startMoved, durationFromDates,
 * stepTime and the duration handlers. Tabs other than General and the last one load when first
 * opened, after a new task has been saved early. The picker and document-editor hooks are statics
 * shared by every instance.
 */
#include "TaskEditor.h"

#include "ui/editors/money/TaskMoneyPage.h"

#include "TaskPredecessorsPage.h"
#include "TaskWorkPage.h"

#include "ui/app/FormFont.h"
#include "ui/app/MakeFormReadOnly.h"
#include "ui/app/RememberedBoxes.h"
#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/app/login/Rights.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/NumberInput.h"
#include "core/editors/project/ProjectStore.h"
#include "core/editors/rules/RecordRules.h"
#include "core/editors/schedule/TaskDateForm.h"
#include "core/editors/task/TaskLookups.h"
#include "ui/widgets/DateBox.h"
#include "ui/widgets/GroupCombo.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/lists/picker/PickerWindow.h"
#include "core/reports/CellNumber.h"
#include "core/reports/WindowsColor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

constexpr int BackgroundColor = 14937560; // &H00E3EDD8&

QLineEdit *lineEdit(const QString &name, const QString &accessible, QWidget *parent, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(accessible);
    e->setReadOnly(readOnly);
    return e;
}

QComboBox *comboBox(const QString &name, const QString &accessible, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setAccessibleName(accessible);
    return c;
}

QToolButton *dotsButton(const QString &name, const QString &accessible, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setAccessibleName(accessible);
    return b;
}

// An up/down pair beside a box; `step` gets +1 or -1.
QWidget *spinner(const QString &name, const QString &caption, QWidget *parent, std::function<void(int)> step)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int delta : {1, -1}) {
        auto *b = new QToolButton(box);
        b->setObjectName(name + (delta > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setAccessibleName(caption + (delta > 0 ? QStringLiteral(" up") : QStringLiteral(" down")));
        b->setFixedHeight(11);
        // The step function is copied into each button's lambda, so it stays valid after spinner
        // returns.
        QObject::connect(b, &QToolButton::clicked, box, [step, delta] { step(delta); });
        layout->addWidget(b);
    }
    return box;
}

// The layout is made without a parent; the caller's addLayout takes ownership of it.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(2);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    return layout;
}

void addItems(QComboBox *box, std::initializer_list<std::pair<const char *, int>> items)
{
    // Each item keeps its code as item data, so selectCode finds entries by code rather than by
    // position.
    for (const auto &[text, code] : items)
        box->addItem(QString::fromLatin1(text), code);
}

void selectCode(QComboBox *box, int code)
{
    // A code not in the box gives findData -1, which leaves the box with no current item.
    box->setCurrentIndex(box->findData(code));
}

} // namespace

TaskEditor::RecordPicker &TaskEditor::recordPicker()
{
    // One picker is shared by every TaskEditor; it stays empty until set from outside or by the
    // default buildUi installs.
    static RecordPicker picker;
    return picker;
}

TaskDocumentsPage::DocumentEditor &TaskEditor::documentEditor()
{
    // Left empty here; while it is empty the documents page gets (false, 0) back and does nothing.
    static TaskDocumentsPage::DocumentEditor editor;
    return editor;
}

TaskEditor::TaskEditor(QWidget *parent) : QDialog(parent), RecordEditor(RecordKind::Task)
{
    setObjectName(QStringLiteral("TaskEdit"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    buildUi();
}

TaskEditor::~TaskEditor() = default;

QWidget *TaskEditor::buildGeneral()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("general"));
    m_startDate = new DateBox(QStringLiteral("dtStartDate"), QStringLiteral("Start Date"), page);
    m_startTime = lineEdit(QStringLiteral("txtStartTime"), QStringLiteral("Start time"), page);
    m_finishDate = new DateBox(QStringLiteral("dtDeliveryDate"), QStringLiteral("Finish"), page);
    m_finishTime = lineEdit(QStringLiteral("txtDeliveryTime"), QStringLiteral("Finish time"), page);
    m_duration = lineEdit(QStringLiteral("txtDuration"), QStringLiteral("Duration"), page);
    // Both cost boxes are read-only; showCosts fills them from the stored totals.
    m_estimateCost = lineEdit(QStringLiteral("txtEstimateCost"), QStringLiteral("Estimate cost"), page, true);
    m_actualCost = lineEdit(QStringLiteral("txtActualCost"), QStringLiteral("Actual cost"), page, true);
    m_percent = lineEdit(QStringLiteral("txtPercent"), QStringLiteral("Percent complete"), page);
    m_status = comboBox(QStringLiteral("cmbStatus"), QStringLiteral("Status"), page);
    m_priority = comboBox(QStringLiteral("cmbPriority"), QStringLiteral("Priority"), page);
    m_department = lineEdit(QStringLiteral("txtDepartment"), QStringLiteral("Department"), page);
    m_manager = lineEdit(QStringLiteral("txtManager"), QStringLiteral("Manager"), page, true);
    // The manager's key rides on the box as a property, 0 until showManager sets it.
    m_manager->setProperty("key", qint64(0));
    m_managerButton = dotsButton(QStringLiteral("cmdManager"), QStringLiteral("Choose manager"), page);
    m_category = comboBox(QStringLiteral("cmbCategory"), QStringLiteral("Category"), page);
    m_type = comboBox(QStringLiteral("cmbType"), QStringLiteral("Type"), page);
    m_unit = comboBox(QStringLiteral("cmbUnitDuration"), QStringLiteral("Duration unit"), page);
    m_restDay = comboBox(QStringLiteral("cmbRestDay"), QStringLiteral("Rest days"), page);
    m_labour = comboBox(QStringLiteral("cmbLabourHours"), QStringLiteral("Labour hours"), page);
    // The hidden boxes are still filled in fillLists, set in showRecord and connected to noteEdit,
    // so their codes travel with the record.
    for (QComboBox *hidden : {m_unit, m_restDay, m_labour})
        hidden->hide();

    QWidget *startSpin = spinner(QStringLiteral("UpDownStart"), QStringLiteral("Start time"), page,
                                 [this](int d) { stepTime(true, d); });
    QWidget *finishSpin = spinner(QStringLiteral("UpDownDelivery"), QStringLiteral("Finish time"), page,
                                  [this](int d) { stepTime(false, d); });
    QWidget *durationSpin = spinner(QStringLiteral("UpDownDuration"), QStringLiteral("Duration"), page, [this](int d) {
        // TaskDateForm::step gives no value when no step applies, leaving the box as it was;
        // otherwise the duration stays within 0 to 1000000 and the finish is moved to start plus
        // the new duration.
        if (const auto v = TaskDateForm::step(m_duration->text(), d, 0, 1000000)) {
            m_duration->setText(QString::number(*v));
            setStartFinish(pickerDates().first, TaskDateForm::finishFromDuration(pickerDates().first, m_duration->text()));
            noteEdit();
        }
    });
    QWidget *percentSpin = spinner(QStringLiteral("UpDownPercent"), QStringLiteral("Percent complete"), page, [this](int d) {
        // The percentage steps within 0 to 100; with no value returned nothing changes and nothing
        // is marked.
        if (const auto v = TaskDateForm::step(m_percent->text(), d, 0, 100)) {
            m_percent->setText(QString::number(*v));
            noteEdit();
        }
    });

    auto *grid = new QGridLayout(page);
    int line = 0;
    // Each call puts a label in column col and its content in col + 1, so col 2 places a second
    // pair on the same line; line is captured by reference, so the ++line between pairs moves down
    // one row.
    const auto add = [&](const QString &caption, QWidget *buddy, QLayout *content, int col = 0) {
        auto *label = new QLabel(caption, page);
        label->setBuddy(buddy);
        grid->addWidget(label, line, col);
        grid->addLayout(content, line, col + 1);
    };
    add(QStringLiteral("Start Date"), m_startDate, row({m_startDate, m_startTime, startSpin}));
    add(QStringLiteral("Finish"), m_finishDate, row({m_finishDate, m_finishTime, finishSpin}), 2);
    ++line;
    add(QStringLiteral("Duration"), m_duration, row({m_duration, durationSpin, new QLabel(QStringLiteral("days"), page)}));
    add(QStringLiteral("Percent complete"), m_percent, row({m_percent, percentSpin}), 2);
    ++line;
    add(QStringLiteral("Status"), m_status, row({m_status}));
    add(QStringLiteral("Priority"), m_priority, row({m_priority}), 2);
    ++line;
    add(QStringLiteral("Category"), m_category, row({m_category}));
    add(QStringLiteral("Manager"), m_manager, row({m_manager, m_managerButton}), 2);
    ++line;
    add(QStringLiteral("Type"), m_type, row({m_type}));
    add(QStringLiteral("Department"), m_department, row({m_department}), 2);
    ++line;
    add(QStringLiteral("Estimate cost"), m_estimateCost, row({m_estimateCost}));
    add(QStringLiteral("Actual cost"), m_actualCost, row({m_actualCost}), 2);
    ++line;
    // The hidden boxes share one row across all four columns, and the stretch below keeps the
    // visible rows packed at the top.
    grid->addLayout(row({m_unit, m_restDay, m_labour}), line, 0, 1, 4);
    grid->setRowStretch(line + 1, 1);

    // Moving the start can also move the finish; moving the finish only recomputes the duration.
    connect(m_startDate, &DateBox::dateChanged, this, &TaskEditor::startMoved);
    connect(m_finishDate, &DateBox::dateChanged, this, &TaskEditor::durationFromDates);
    for (DateBox *date : {m_startDate, m_finishDate})
        connect(date, &DateBox::edited, this, &TaskEditor::noteEdit);
    connect(m_duration, &QLineEdit::textEdited, this, [this] {
        // A duration OK will refuse (negative, or part of a day) moves nothing.
        const std::optional<double> days = numberInput(m_duration->text());
        // Text that does not read as a number at all still reaches finishFromDuration; only a
        // parsed value that RecordRules refuses leaves the dates alone.
        if (!days || RecordRules::durationRefusal(*days).isEmpty()) {
            const QDateTime start = pickerDates().first;
            setStartFinish(start, TaskDateForm::finishFromDuration(start, m_duration->text()));
        }
        noteEdit();
    });
    for (QLineEdit *e : {m_startTime, m_finishTime, m_percent, m_department})
        connect(e, &QLineEdit::textEdited, this, &TaskEditor::noteEdit);
    for (QComboBox *c : {m_status, m_priority, m_category, m_type, m_unit, m_restDay, m_labour})
        connect(c, &QComboBox::currentIndexChanged, this, &TaskEditor::noteEdit);
    connect(m_managerButton, &QToolButton::clicked, this, &TaskEditor::chooseManager);
    return page;
}

void TaskEditor::buildUi()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colorFromWindows(BackgroundColor));
    setPalette(pal);

    m_name = lineEdit(QStringLiteral("txtTaskName"), QStringLiteral("Task Name"), this);
    m_project = lineEdit(QStringLiteral("txtProject"), QStringLiteral("Project"), this, true);
    // The project's key is held as a property on the box, 0 until showProject sets it.
    m_project->setProperty("key", qint64(0));
    m_projectButton = dotsButton(QStringLiteral("cmdProject"), QStringLiteral("Choose project"), this);
    auto *top = new QGridLayout;
    auto *nameLabel = new QLabel(QStringLiteral("Task Name"), this);
    nameLabel->setBuddy(m_name);
    auto *projectLabel = new QLabel(QStringLiteral("Project"), this);
    projectLabel->setBuddy(m_project);
    top->addWidget(nameLabel, 0, 0);
    top->addWidget(m_name, 0, 1, 1, 2);
    top->addWidget(projectLabel, 1, 0);
    top->addWidget(m_project, 1, 1);
    top->addWidget(m_projectButton, 1, 2);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_general = buildGeneral();
    m_pred = new TaskPredecessorsPage(this);
    // Both work pages are given m_pendingWork, which loadRecord resets on every load.
    m_job = new TaskWorkPage(false, m_pendingWork, this);
    m_materials = new TaskWorkPage(true, m_pendingWork, this);
    m_moneyCompany = new TaskMoneyPage(TaskMoneyPage::Side::Company, this);
    m_moneyCompany->setObjectName(QStringLiteral("moneycomp"));
    m_moneyPerson = new TaskMoneyPage(TaskMoneyPage::Side::Person, this);
    m_moneyPerson->setObjectName(QStringLiteral("moneypers"));
    m_documents = new TaskDocumentsPage(this);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("txtNotes"));
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    auto *notesPage = new QWidget(this);
    notesPage->setObjectName(QStringLiteral("notes"));
    auto *notesLayout = new QVBoxLayout(notesPage);
    notesLayout->addWidget(m_notes);

    m_tabs->addTab(m_general, QStringLiteral("General"));
    m_tabs->addTab(m_pred, QStringLiteral("Predecessors"));
    m_tabs->addTab(m_job, QStringLiteral("Job"));
    m_tabs->addTab(m_materials, QStringLiteral("Materials"));
    m_tabs->addTab(m_moneyCompany, QStringLiteral("Company transactions"));
    m_tabs->addTab(m_moneyPerson, QStringLiteral("Person payments"));
    m_tabs->addTab(m_documents, QStringLiteral("Documents"));
    m_tabs->addTab(notesPage, QStringLiteral("Notes"));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    setOkButton(m_ok);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in a grid's text box must not press OK.
    for (QPushButton *b : {m_ok, m_cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_print = new QToolButton(this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setText(QStringLiteral("Print"));
    m_print->setToolTip(QStringLiteral("Print report"));
    m_print->setAccessibleName(QStringLiteral("Print report"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    resize(760, 520);

    connect(m_ok, &QPushButton::clicked, this, &TaskEditor::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TaskEditor::reject);
    connect(m_print, &QToolButton::clicked, this, &TaskEditor::print);
    connect(m_name, &QLineEdit::textEdited, this, &TaskEditor::noteEdit);
    connect(m_notes, &QPlainTextEdit::textChanged, this, &TaskEditor::noteEdit);
    connect(m_projectButton, &QToolButton::clicked, this, &TaskEditor::chooseProject);
    connect(m_tabs, &QTabWidget::currentChanged, this, &TaskEditor::onTabChanged);
    for (auto *page : {m_job, m_materials}) {
        connect(page, &TaskWorkPage::changed, this, &TaskEditor::noteEdit);
        // The pages ask for the dates when they need them, so they see the boxes' values at that
        // moment.
        page->setDates([this] { return pickerDates(); });
        page->setPicker([this](RecordKind kind, qint64 key, QWidget *anchor) {
            // Without a picker the pages get 0, the same answer as a cancelled choice.
            return recordPicker() ? recordPicker()(kind, key, anchor, QStringLiteral("ProjectListMG")) : 0;
        });
    }
    connect(m_pred, &TaskPredecessorsPage::changed, this, &TaskEditor::noteEdit);
    for (TaskMoneyPage *money : {m_moneyCompany, m_moneyPerson})
        connect(money, &TaskMoneyPage::edited, this, &TaskEditor::noteEdit);
    m_pred->setPicker([this](qint64 key, QWidget *anchor) {
        return recordPicker() ? recordPicker()(RecordKind::Task, key, anchor, QStringLiteral("ProjectListMG")) : 0;
    });
    connect(m_documents, &TaskDocumentsPage::changed, this, &TaskEditor::noteEdit);
    m_documents->setDocumentEditor([](qint64 doc, qint64 task, qint64 project, QWidget *parent) {
        return documentEditor() ? documentEditor()(doc, task, project, parent) : std::make_pair(false, qint64(0));
    });

    m_remembered = new RememberedBoxes(this);
    m_remembered->bind(m_department, QStringLiteral("afdepartment.dat"));
    // The default picker returns 0 when the chosen key equals the current one, so re-choosing the
    // project already shown, say 7, gives 0 and chooseProject returns without marking an edit.
    if (!recordPicker())
        recordPicker() = [](RecordKind kind, qint64 key, QWidget *anchor, const QString &section) {
            const qint64 chosen = PickerWindow::pick(kind, key, anchor, section);
            return chosen != key ? chosen : qint64(0);
        };
}

bool TaskEditor::canEdit() const
{
    const auto &env = ListEnvironment::instance();
    // With no rights hook set, editing is refused.
    return env.rights && env.rights().has(Rights::TaskEdit);
}

int TaskEditor::userKey() const
{
    const auto &env = ListEnvironment::instance();
    // With no current-user hook set, the key is 0.
    return env.currentUser ? env.currentUser().userKey : 0;
}

qint64 TaskEditor::projectKey() const
{
    return m_project->property("key").toLongLong();
}

void TaskEditor::fillLists()
{
    // Each coded box is cleared first, so a failed read leaves it empty after the user is told
    // why.
    const auto fromCodes = [](QComboBox *box, const auto &read) {
        box->clear();
        QVector<TaskLookups::Code> codes;
        if (const DataStatus st = read(&codes); !st) {
            Prompter::instance().failure(st);
            return;
        }
        for (const TaskLookups::Code &c : codes)
            box->addItem(c.text, c.code);
    };
    fromCodes(m_status, [this](QVector<TaskLookups::Code> *out) { return TaskLookups::statuses(*m_gateway, out); });
    fromCodes(m_priority, [this](QVector<TaskLookups::Code> *out) { return TaskLookups::priorities(*m_gateway, out); });
    m_unit->clear();
    // The unit, labour and rest-day lists are fixed here, each entry carrying the code that
    // selectCode later matches.
    addItems(m_unit, {{"minutes", 1}, {"hours", 2}, {"days", 3}, {"weeks", 4}, {"monthes", 5}, {"quarter", 6}, {"years", 7}});
    m_labour->clear();
    addItems(m_labour, {{"4 hours", 0}, {"8 hours", 1}, {"12 hours", 2}, {"16 hours", 3}, {"20 hours", 4}, {"24 hours", 5}});
    m_restDay->clear();
    addItems(m_restDay, {{"Saturday,Sunday", 2}, {"Sunday", 1}, {"None", 0}});
    fillGroupComboOrTell(m_category, *m_gateway, QStringLiteral("TaskGroup"));
    fillGroupComboOrTell(m_type, *m_gateway, QStringLiteral("TaskType"));
}

void TaskEditor::loadRecord()
{
    // m_loading stays set for the whole load so filling the boxes does not mark the record dirty;
    // every early return clears it again.
    m_loading = true;
    const auto &env = ListEnvironment::instance();
    m_gateway = env.gateway ? env.gateway() : nullptr;
    // Editing is allowed only with the task-edit right; the flag also decides later whether tabs
    // are made read-only.
    m_readOnly = !canEdit();
    setEditAllowed(!m_readOnly);
    m_pendingWork.reset();
    if (!m_gateway) {
        m_loading = false;
        return;
    }
    TaskRecord record;
    const TaskStore::Presets presets{m_request.presets.project, int(m_request.presets.category), int(m_request.presets.type)};
    // Presets from the request and today's date are handed to the store, which uses them when the
    // task is new.
    if (const DataStatus st = m_store.load(*m_gateway, m_request.key, presets, QDate::currentDate(), &record); !st) {
        Prompter::instance().failure(st);
        m_loading = false;
        return;
    }
    if (m_store.isNew())
        m_request.key = 0;
    fillLists();
    showRecord(record);
    m_pred->load(*m_gateway, m_request.key);
    m_pred->setReadOnly(m_readOnly);
    // Reloaded after a conflict: the lines shown again match the stored rows.
    for (TaskWorkPage *page : {m_job, m_materials}) {
        if (page->isLoaded())
            page->load(*m_gateway, m_request.key);
    }
    showCosts();
    applyFormFont(this);
    // Everything the load changed is treated as the starting state, not as edits.
    setClean();
    m_loading = false;
}

void TaskEditor::showRecord(const TaskRecord &record)
{
    m_name->setText(record.name);
    setWindowTitle(record.caption());
    // An invalid start or finish leaves the date box showing what it held before; the time boxes
    // are set either way.
    if (record.start.isValid())
        m_startDate->setDate(record.start.date());
    if (record.finish.isValid())
        m_finishDate->setDate(record.finish.date());
    m_startTime->setText(TaskDateForm::timeText(record.start));
    m_finishTime->setText(TaskDateForm::timeText(record.finish));
    m_percent->setText(QString::number(record.percent));
    selectCode(m_status, record.status);
    selectCode(m_priority, record.priority);
    selectCode(m_unit, record.unitDuration);
    selectCode(m_restDay, record.restDay);
    selectCode(m_labour, record.labourHours);
    selectCode(m_category, record.category);
    selectCode(m_type, record.type);
    m_department->setText(record.department);
    m_notes->setPlainText(record.notes);

    showProject(record.project);
    showManager(record.manager);
    // Setting the dates above fires durationFromDates, which returns while loading, so the stored
    // duration is what stays shown.
    m_duration->setText(QString::number(record.duration));
}

void TaskEditor::showCosts()
{
    double estimate = 0;
    double actual = 0;
    // Both totals start at 0 and are shown through formatTotal with whatever costs() fills in.
    TaskStore::costs(*m_gateway, m_request.key, &estimate, &actual);
    m_estimateCost->setText(formatTotal(estimate));
    m_actualCost->setText(formatTotal(actual));
}

std::pair<QDateTime, QDateTime> TaskEditor::pickerDates() const
{
    // A time box that does not parse counts as midnight, so "abc" with a date gives that date at
    // 00:00.
    const auto time = [](QLineEdit *box) { return TaskDateForm::parseTime(box->text()).value_or(QTime(0, 0)); };
    return {TaskDateForm::combine(m_startDate->date(), time(m_startTime)),
            TaskDateForm::combine(m_finishDate->date(), time(m_finishTime))};
}

void TaskEditor::setStartFinish(const QDateTime &start, const QDateTime &finish)
{
    const bool wasLoading = m_loading;
    // Raising m_loading makes startMoved and durationFromDates return early when the date boxes
    // change; the old value is put back so calls made during loadRecord stay in loading mode.
    m_loading = true;
    m_startDate->setDate(start.date());
    m_startTime->setText(TaskDateForm::timeText(start));
    m_finishDate->setDate(finish.date());
    m_finishTime->setText(TaskDateForm::timeText(finish));
    m_loading = wasLoading;
}

void TaskEditor::durationFromDates()
{
    // Changes made while loading, or through setStartFinish, are not recalculated.
    if (m_loading)
        return;
    const auto [start, finish] = pickerDates();
    m_duration->setText(QString::number(TaskDateForm::durationDays(start, finish)));
    noteEdit();
}

void TaskEditor::startMoved()
{
    if (m_loading)
        return;
    const auto [start, finish] = pickerDates();
    // When the start passes the finish, the finish is moved to start plus the current duration, a
    // negative one counting as 0: with a duration of 3, the finish becomes start plus 3 days, and
    // the duration is then recomputed from the new pair.
    if (start > finish) {
        const int kept = qMax(0, wholeOrZero(m_duration->text()));
        setStartFinish(start, TaskDateForm::finishFromDuration(start, QString::number(kept)));
    }
    durationFromDates();
}

void TaskEditor::stepTime(bool start, int delta)
{
    auto [s, f] = pickerDates();
    QDateTime &moved = start ? s : f;
    // Each click moves the chosen time by 15 minutes: down on a 09:00 start gives 08:45, and the
    // duration is recomputed from both dates.
    moved = moved.addSecs(delta * 15 * 60);
    setStartFinish(s, f);
    m_duration->setText(QString::number(TaskDateForm::durationDays(s, f)));
    noteEdit();
}

void TaskEditor::showProject(qint64 key)
{
    // The key is stored before the name lookup, so it is kept even when the lookup fails and the
    // user is told.
    m_project->setProperty("key", key);
    QString name;
    if (const DataStatus st = ProjectStore::parentName(*m_gateway, key, &name); !st)
        Prompter::instance().failure(st);
    m_project->setText(name);
}

void TaskEditor::showManager(qint64 key)
{
    m_manager->setProperty("key", key);
    QString name;
    if (const DataStatus st = TaskLookups::managerName(*m_gateway, key, &name); !st)
        Prompter::instance().failure(st);
    m_manager->setText(name);
}

void TaskEditor::chooseProject()
{
    if (!recordPicker())
        return;
    const qint64 key = recordPicker()(RecordKind::Project, projectKey(), m_projectButton, QStringLiteral("ProjectListM"));
    // A key of 0 or below, from a cancelled pick or from picking the current project, changes
    // nothing and marks nothing.
    if (key <= 0)
        return;
    showProject(key);
    noteEdit();
}

void TaskEditor::chooseManager()
{
    if (!recordPicker())
        return;
    const qint64 key = recordPicker()(RecordKind::Person, m_manager->property("key").toLongLong(), m_managerButton,
                                      QStringLiteral("PersonListM"));
    // A key of 0 or below leaves the manager as it was.
    if (key <= 0)
        return;
    showManager(key);
    noteEdit();
}

void TaskEditor::noteEdit()
{
    // Every widget change goes through here; while loading, nothing is marked dirty.
    if (!m_loading)
        markDirty();
}

bool TaskEditor::isDirty() const
{
    // A read-only editor never reports itself dirty, so closing it does not ask to save.
    return RecordEditor::isDirty() && !m_readOnly;
}

void TaskEditor::onTabChanged(int index)
{
    QWidget *page = m_tabs->widget(index);
    // The General tab and the last tab are skipped, as is any tab while there is no gateway.
    if (page == m_general || page == m_tabs->widget(m_tabs->count() - 1) || !m_gateway)
        return;
    // A new task has no key yet, so it is saved first; if saving fails, or leaves the key at 0, no
    // tab is loaded.
    if (m_request.key == 0 && !saveEarly())
        return;
    if (m_request.key == 0)
        return;
    // The predecessors page is given the task key on every switch, which covers a key first
    // obtained by the early save.
    m_pred->setTask(m_request.key);
    // Job, materials and money pages load once; the documents page reloads every time it is
    // opened.
    if (page == m_job && !m_job->isLoaded())
        m_job->load(*m_gateway, m_request.key);
    else if (page == m_materials && !m_materials->isLoaded())
        m_materials->load(*m_gateway, m_request.key);
    else if (page == m_documents)
        m_documents->load(*m_gateway, m_request.key, projectKey());
    else if (auto *money = qobject_cast<TaskMoneyPage *>(page); money && !money->isLoaded())
        money->load(*m_gateway, m_request.key);
    // Widgets created or filled by loading a tab are made read-only again for a user without the
    // edit right.
    if (m_readOnly)
        makeFormReadOnly(this);
}

void TaskEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The setup below runs on the first show only.
    if (!m_firstShow)
        return;
    m_firstShow = false;
    if (m_readOnly)
        makeFormReadOnly(this);
    // Anything marked dirty while the dialog was being shown is cleared, so only the user's own
    // edits count.
    setClean();
    focusFirstInput(this);
    m_name->setFocus();
}

void TaskEditor::accept()
{
    // The dialog closes only when the save succeeds; otherwise it stays open with the edits in
    // place.
    if (save()) {
        m_closing = true;
        m_remembered->rememberAll();
        QDialog::accept();
    }
}

void TaskEditor::reject()
{
    const bool unsaved = !m_closing && isDirty();
    // askBeforeClose may save or discard; StayOpen keeps the dialog open. A read-only or
    // already-closing editor is treated as having nothing unsaved.
    if (askBeforeClose(this, unsaved, [this] { return save(); }) == EditorClose::StayOpen)
        return;
    // The base class's flag is checked here, so edits left in a read-only editor also clear
    // m_saved.
    if (RecordEditor::isDirty())
        m_saved = false; // edits left unsaved
    m_closing = true;
    dropStoredEarly();
    m_remembered->rememberAll();
    QDialog::reject();
}

// The close box goes through reject(), which asks about unsaved edits.
void TaskEditor::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
}

} // namespace tess
