/*
 * Lays out the General tab of the project editor and serves as its view: getters and setters for
 * every field, plus signals the editor connects to for edits, picker clicks, spinner steps and
 * leaving a number box. The parent, client and manager boxes are read-only; each keeps its record
 * key in a dynamic "key" property beside the shown name. `m_showing` is raised while values are
 * set by code, so only user changes emit `edited`. Duration and end date follow each other:
 * changing either date recomputes the duration, and typing a duration moves the end date from the
 * start date.
 */
#include "ProjectGeneralPage.h"

#include "core/editors/money/PickedRecords.h"

#include "ui/calendar/SpinButtons.h"
#include "ui/editors/EditorSupport.h"
#include "ui/app/RememberedBoxes.h"

#include "core/data/DataGateway.h"
#include "core/editors/project/ProjectSpinners.h"
#include "ui/reports/RecordSheetPairs.h"
#include "ui/widgets/GroupCombo.h"
#include "ui/widgets/SaveFailurePrompt.h"
#include "ui/widgets/DateBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace tess {

namespace {

SpinButtons *spinButtons(const char *name, const QString &caption, QWidget *parent)
{
    auto *spin = new SpinButtons(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setAccessibleName(caption);
    return spin;
}

QHBoxLayout *inRow(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    bool first = true;
    for (QWidget *w : widgets) {
        // The first widget takes the spare width; the buttons after it keep their own size.
        row->addWidget(w, first ? 1 : 0);
        first = false;
    }
    return row;
}

// A code list with an empty first item for "none".
void fillCodes(QComboBox *box, DataGateway &gateway, const QString &table, const QString &text)
{
    // Each item carries its code key as data. The blank item with key 0 is inserted last at index
    // 0, so it is there even when the codes could not be read.
    box->clear();
    QVector<QPair<QString, int>> entries;
    if (succeeded(PickedRecords::codes(gateway, table, text, &entries).status))
        for (const auto &[name, key] : entries)
            box->addItem(name, key);
    box->insertItem(0, QString(), 0);
}

} // namespace

ProjectGeneralPage::ProjectGeneralPage(RememberedBoxes *remembered, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("general"));
    build(remembered);
}

QLineEdit *ProjectGeneralPage::line(const char *name, const QString &caption, bool readOnly)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(caption);
    // Read-only boxes get no edit connection. `textEdited` fires only for user typing, and the
    // flag also silences it while values are being shown.
    box->setReadOnly(readOnly);
    if (!readOnly)
        connect(box, &QLineEdit::textEdited, this, [this] {
            if (!m_showing)
                emit edited();
        });
    return box;
}

QComboBox *ProjectGeneralPage::combo(const char *name, const QString &caption)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(caption);
    // `activated` fires only on a user choice, so selecting codes from code does not mark the page
    // edited.
    connect(box, &QComboBox::activated, this, &ProjectGeneralPage::edited);
    return box;
}

void ProjectGeneralPage::build(RememberedBoxes *remembered)
{
    auto *grid = new QGridLayout(this);
    int row = 0;
    // The lambda captures `row` by reference, so each call places the label and field on the row
    // current at that moment.
    const auto pair = [&](const QString &caption, QWidget *buddy, QLayout *content, int column) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(buddy);
        grid->addWidget(label, row, column);
        grid->addLayout(content, row, column + 1);
    };

    m_name = line("txtProjectName", QStringLiteral("Project Name"));
    m_name->setMaxLength(60);
    auto *nameLabel = new QLabel(QStringLiteral("Project Name"), this);
    nameLabel->setBuddy(m_name);
    grid->addWidget(nameLabel, row, 0);
    // The name spans columns 1 to 3, across both halves of the grid.
    grid->addWidget(m_name, row, 1, 1, 3);
    ++row;

    m_hasParent = new QCheckBox(QStringLiteral("Parent Project"), this);
    m_hasParent->setObjectName(QStringLiteral("chkParent"));
    m_parent = line("txtParent", QStringLiteral("Parent project name"), true);
    // The key starts at 0, which `parentKey` and the editor read as no parent.
    m_parent->setProperty("key", qint64(0));
    m_parentButton = EditorSupport::pickButton(this, "cmdParent", QStringLiteral("Choose parent project"));
    grid->addWidget(m_hasParent, row, 0);
    grid->addLayout(inRow({m_parent, m_parentButton}), row, 1, 1, 3);
    ++row;

    m_start = new DateBox(QStringLiteral("dtStartDate"), QStringLiteral("Start Date"), this);
    m_end = new DateBox(QStringLiteral("dtDeliveryDate"), QStringLiteral("End Date"), this);
    // Column 0 holds the left pair and column 2 the right, so each row can carry two label and
    // field pairs.
    pair(QStringLiteral("Start Date"), m_start, inRow({m_start}), 0);
    pair(QStringLiteral("End Date"), m_end, inRow({m_end}), 2);
    ++row;

    m_duration = line("txtDuration", QStringLiteral("Duration"));
    auto *durationSpin = spinButtons("UpDownDuration", QStringLiteral("Duration"), this);
    auto *days = new QLabel(QStringLiteral("days"), this);
    pair(QStringLiteral("Duration"), m_duration, inRow({m_duration, durationSpin, days}), 0);
    ++row;

    m_budget = line("txtEstimateCost", QStringLiteral("Budget of project"));
    m_budget->setAlignment(Qt::AlignRight);
    auto *budgetSpin = spinButtons("UpDownBudget", QStringLiteral("Budget of project"), this);
    m_percent = line("txtPercent", QStringLiteral("Percent complete"));
    m_percent->setAlignment(Qt::AlignRight);
    auto *percentSpin = spinButtons("UpDownPercent", QStringLiteral("Percent complete"), this);
    pair(QStringLiteral("Budget of project"), m_budget, inRow({m_budget, budgetSpin}), 0);
    pair(QStringLiteral("Percent  complete"), m_percent, inRow({m_percent, percentSpin}), 2);
    ++row;

    m_client = line("txtClient", QStringLiteral("Client"), true);
    m_client->setProperty("key", qint64(0));
    m_clientButton = EditorSupport::pickButton(this, "cmdClient", QStringLiteral("Choose client"));
    m_manager = line("txtManager", QStringLiteral("Manager"), true);
    m_manager->setProperty("key", qint64(0));
    m_managerButton = EditorSupport::pickButton(this, "cmdManager", QStringLiteral("Choose manager"));
    pair(QStringLiteral("Client"), m_client, inRow({m_client, m_clientButton}), 0);
    pair(QStringLiteral("Manager"), m_manager, inRow({m_manager, m_managerButton}), 2);
    ++row;

    m_category = combo("cmbCategory", QStringLiteral("Category"));
    m_type = combo("cmbType", QStringLiteral("Type"));
    pair(QStringLiteral("Category"), m_category, inRow({m_category}), 0);
    pair(QStringLiteral("Type"), m_type, inRow({m_type}), 2);
    ++row;

    m_status = combo("cmbStatus", QStringLiteral("Status"));
    m_priority = combo("cmbPriority", QStringLiteral("Priority"));
    pair(QStringLiteral("Status"), m_status, inRow({m_status}), 0);
    pair(QStringLiteral("Priority"), m_priority, inRow({m_priority}), 2);
    ++row;

    m_department = line("txtDepartment", QStringLiteral("Department"));
    // The department box is bound to the remembered boxes under this name; the editor's
    // `rememberValues` calls `rememberAll` on them.
    remembered->bind(m_department, QStringLiteral("afdepartment.dat"));
    m_estimate = line("txtEstimateExpenses", QStringLiteral("Estimate expenses:"), true);
    m_actual = line("txtActualExpenses", QStringLiteral("Actual expenses"), true);
    for (QLineEdit *sum : {m_estimate, m_actual}) {
        sum->setAlignment(Qt::AlignRight);
        // Both sums show zero until the editor passes the loaded expenses to `showExpenses`.
        sum->setText(QStringLiteral("0.00"));
    }
    pair(QStringLiteral("Department"), m_department, inRow({m_department}), 0);
    pair(QStringLiteral("Estimate expenses:"), m_estimate, inRow({m_estimate}), 2);
    ++row;
    pair(QStringLiteral("Actual expenses"), m_actual, inRow({m_actual}), 2);
    ++row;

    m_comments = new QPlainTextEdit(this);
    m_comments->setObjectName(QStringLiteral("txtComments"));
    m_comments->setAccessibleName(QStringLiteral("Comments"));
    auto *commentsLabel = new QLabel(QStringLiteral("Comments"), this);
    commentsLabel->setBuddy(m_comments);
    grid->addWidget(commentsLabel, row, 0, Qt::AlignTop);
    grid->addWidget(m_comments, row, 1, 1, 3);
    // The comments row takes the spare height, and the two field columns share the spare width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // `clicked` comes only from the user. Unticking clears the parent's name and key before
    // `edited` is emitted.
    connect(m_hasParent, &QCheckBox::clicked, this, [this](bool on) {
        parentToggled(on);
        emit edited();
    });
    connect(m_parentButton, &QToolButton::clicked, this, &ProjectGeneralPage::parentClicked);
    connect(m_clientButton, &QToolButton::clicked, this, &ProjectGeneralPage::clientClicked);
    connect(m_managerButton, &QToolButton::clicked, this, &ProjectGeneralPage::managerClicked);
    for (DateBox *date : {m_start, m_end}) {
        connect(date, &DateBox::dateChanged, this, [this] {
            // Dates set by code skip this recompute; `setDates` recomputes the duration itself
            // once both dates are in place.
            if (m_showing)
                return;
            durationFromDates();
            emit edited();
        });
        connect(date, &DateBox::edited, this, [this] {
            if (!m_showing)
                emit edited();
        });
    }
    // Only typed text moves the end date. Text set by code, as in `durationFromDates`, does not.
    connect(m_duration, &QLineEdit::textEdited, this, &ProjectGeneralPage::endFromDuration);
    // One step a click whatever the key (Page Up asks for ten).
    const auto oneStep = [](int steps) { return steps > 0 ? 1 : -1; };
    connect(durationSpin, &SpinButtons::stepped, this, [=, this](int s) { emit durationStepped(oneStep(s)); });
    connect(budgetSpin, &SpinButtons::stepped, this, [=, this](int s) { emit budgetStepped(oneStep(s)); });
    connect(percentSpin, &SpinButtons::stepped, this, [=, this](int s) { emit percentStepped(oneStep(s)); });
    connect(m_comments, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            emit edited();
    });
    // Leaving these boxes is seen through `eventFilter`, which turns it into the `…Left` signals.
    for (QLineEdit *box : {m_budget, m_percent, m_duration})
        box->installEventFilter(this);
    // The parent box starts unticked, cleared and greyed.
    parentToggled(false);
}

bool ProjectGeneralPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_budget)
            emit budgetLeft();
        else if (watched == m_percent)
            emit percentLeft();
        else if (watched == m_duration)
            emit durationLeft();
    }
    // The base result is returned, so the focus-out event still reaches the box.
    return QWidget::eventFilter(watched, event);
}

void ProjectGeneralPage::fillLists(DataGateway &gateway)
{
    // The flag is raised while the lists are filled, so nothing counts as a user edit.
    m_showing = true;
    fillCodes(m_status, gateway, QStringLiteral("Statusn"), QStringLiteral("StatusDesc"));
    fillCodes(m_priority, gateway, QStringLiteral("Priority"), QStringLiteral("PriorityDesc"));
    EditorSupport::fillGroupCombo(m_category, gateway, QStringLiteral("ProjectGroup"));
    EditorSupport::fillGroupCombo(m_type, gateway, QStringLiteral("ProjectType"));
    m_showing = false;
}

QString ProjectGeneralPage::projectName() const { return m_name->text(); }
void ProjectGeneralPage::setProjectName(const QString &name) { m_name->setText(name); }

qint64 ProjectGeneralPage::parentKey() const
{
    // An unticked box yields 0 even if a key is still stored in the property.
    return m_hasParent->isChecked() ? m_parent->property("key").toLongLong() : 0;
}

QString ProjectGeneralPage::parentText() const { return m_hasParent->isChecked() ? m_parent->text() : QString(); }
bool ProjectGeneralPage::parentTicked() const { return m_hasParent->isChecked(); }

void ProjectGeneralPage::showParent(qint64 key, const QString &text)
{
    m_parent->setProperty("key", key);
    // A key of 0 or less shows no text and unticks the box, and `parentToggled` then also resets
    // the key to 0.
    m_parent->setText(key > 0 ? text : QString());
    m_hasParent->setChecked(key > 0);
    parentToggled(m_hasParent->isChecked());
}

void ProjectGeneralPage::parentToggled(bool on)
{
    if (!on) {
        m_parent->clear();
        m_parent->setProperty("key", qint64(0));
    }
    applyParentLook(m_editable);
}

void ProjectGeneralPage::applyParentLook(bool editable)
{
    // The edit right is kept, so `parentToggled` can reapply the look without being told it again.
    m_editable = editable;
    const bool on = editable && m_hasParent->isChecked();
    m_parent->setEnabled(on);
    m_parentButton->setEnabled(on);
    QPalette pal = m_parent->palette();
    // The enabled parent box gets a white base. When disabled it takes the page's window colour,
    // so it reads as inactive.
    pal.setColor(QPalette::Base, on ? QColor(Qt::white) : palette().color(QPalette::Window));
    m_parent->setPalette(pal);
}

QDate ProjectGeneralPage::startDate() const { return m_start->date(); }
QDate ProjectGeneralPage::endDate() const { return m_end->date(); }

void ProjectGeneralPage::setDates(const QDate &start, const QDate &end)
{
    // The previous flag is restored rather than cleared, so a caller that is already showing stays
    // silent.
    const bool was = m_showing;
    m_showing = true;
    m_start->setDate(start);
    m_end->setDate(end);
    m_showing = was;
    // The duration is computed after both dates are set, never from one old and one new date.
    durationFromDates();
}

void ProjectGeneralPage::durationFromDates()
{
    // Both dates are taken at midnight, so the day count does not depend on the time of day.
    m_duration->setText(QString::number(
        ProjectSpinners::durationDays(QDateTime(m_start->date(), QTime(0, 0)), QDateTime(m_end->date(), QTime(0, 0)))));
}

void ProjectGeneralPage::endFromDuration()
{
    const bool was = m_showing;
    // The flag keeps the end date's `dateChanged` from recomputing the duration and overwriting
    // the text being typed.
    m_showing = true;
    m_end->setDate(ProjectSpinners::finishFromDuration(QDateTime(m_start->date(), QTime(0, 0)), m_duration->text()).date());
    m_showing = was;
    // The page is marked edited even when the flag was up before, because a duration change is
    // always a user change.
    emit edited();
}

QString ProjectGeneralPage::budgetText() const { return m_budget->text(); }
void ProjectGeneralPage::setBudgetText(const QString &text) { m_budget->setText(text); }
QString ProjectGeneralPage::percentText() const { return m_percent->text(); }
void ProjectGeneralPage::setPercentText(const QString &text) { m_percent->setText(text); }
QString ProjectGeneralPage::durationText() const { return m_duration->text(); }

void ProjectGeneralPage::setDuration(int days)
{
    m_duration->setText(QString::number(days));
    // This goes through `endFromDuration`, so the end date moves and `edited` is emitted.
    endFromDuration();
}

void ProjectGeneralPage::showDurationFromDates() { durationFromDates(); }

qint64 ProjectGeneralPage::clientKey() const { return m_client->property("key").toLongLong(); }

void ProjectGeneralPage::showClient(qint64 key, const QString &text)
{
    // Setting a client from code emits no `edited`; the editor marks the window dirty itself after
    // a pick.
    m_client->setProperty("key", key);
    m_client->setText(text);
}

qint64 ProjectGeneralPage::managerKey() const { return m_manager->property("key").toLongLong(); }

void ProjectGeneralPage::showManager(qint64 key, const QString &text)
{
    m_manager->setProperty("key", key);
    m_manager->setText(text);
}

int ProjectGeneralPage::category() const { return EditorSupport::groupOf(m_category); }
int ProjectGeneralPage::type() const { return EditorSupport::groupOf(m_type); }
int ProjectGeneralPage::status() const { return EditorSupport::groupOf(m_status); }
int ProjectGeneralPage::priority() const { return EditorSupport::groupOf(m_priority); }

void ProjectGeneralPage::selectCodes(int category, int type, int status, int priority)
{
    EditorSupport::selectGroup(m_category, category);
    EditorSupport::selectGroup(m_type, type);
    EditorSupport::selectGroup(m_status, status);
    EditorSupport::selectGroup(m_priority, priority);
}

QString ProjectGeneralPage::department() const { return m_department->text(); }
void ProjectGeneralPage::setDepartment(const QString &text) { m_department->setText(text); }
QString ProjectGeneralPage::comments() const { return m_comments->toPlainText(); }

// The flag is needed here because `textChanged`, unlike `textEdited`, also fires for text set by
// code.
void ProjectGeneralPage::setComments(const QString &text)
{
    const bool was = m_showing;
    m_showing = true;
    m_comments->setPlainText(text);
    m_showing = was;
}

void ProjectGeneralPage::showExpenses(const QString &estimate, const QString &actual)
{
    m_estimate->setText(estimate);
    m_actual->setText(actual);
}

QVector<SheetPair> ProjectGeneralPage::sheetPairs() const
{
    QVector<SheetPair> pairs;
    // The name and parent are not among the pairs, because `print` puts them in the sheet's title.
    const auto add = [&](const QString &caption, const QWidget *input) { pairs.push_back({caption, shownValue(input)}); };
    add(QStringLiteral("Start Date"), m_start);
    add(QStringLiteral("End Date"), m_end);
    add(QStringLiteral("Duration"), m_duration);
    add(QStringLiteral("Budget of project"), m_budget);
    add(QStringLiteral("Percent  complete"), m_percent);
    add(QStringLiteral("Client"), m_client);
    add(QStringLiteral("Manager"), m_manager);
    add(QStringLiteral("Department"), m_department);
    add(QStringLiteral("Estimate expenses:"), m_estimate);
    add(QStringLiteral("Actual expenses"), m_actual);
    add(QStringLiteral("Comments"), m_comments);
    return pairs;
}

} // namespace tess
