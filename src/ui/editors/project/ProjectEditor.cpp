/*
 * Builds and runs the project editor window: a General page for the project's own fields and one
 * lazily loaded summary page for each other tab. The record comes in through `m_store` and is
 * shown on the General page. `m_record` keeps the last shown or saved values, and `collect` reads
 * the screen back over it. `m_request.key` is 0 until the project is stored, and most actions test
 * it. Tab changes, double clicks on summary grids and the pickers wired in `buildUi` all work on
 * that shared state. They only act after `loadRecord` has set the gateway and finished loading.
 */
#include "ProjectEditor.h"

#include "ProjectGeneralPage.h"
#include "ProjectSummaryPage.h"

#include "ui/editors/EditorSupport.h"
#include "ui/app/RememberedBoxes.h"

#include "ui/app/FormFont.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/editors/project/ProjectExpenses.h"
#include "core/editors/project/ProjectFamily.h"
#include "core/editors/project/ProjectSpinners.h"
#include "core/editors/project/ProjectSummaryLayout.h"
#include "ui/editors/RecordCommands.h"
#include "ui/reports/PrintGridReport.h"
#include "core/reports/WindowsColor.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace tess {

ProjectEditor::ProjectEditor(QWidget *parent)
    : RelatedRowsEditor(RecordKind::Project, parent), m_remembered(new RememberedBoxes(this))
{
    // The title comes from a blank record's caption until `showRecord` replaces it with the loaded
    // project's.
    setWindowTitle(ProjectRecord().caption());
    buildUi();
    // Opened from another project's "Subprojects" tab: the lighter colour
    // tells the two windows apart.
    if (qobject_cast<ProjectEditor *>(parent)) {
        QPalette pal = palette();
        // The background colour is set on the window palette; without `setAutoFillBackground`
        // below it would not be painted.
        pal.setColor(QPalette::Window, colorFromWindows(ProjectSummaryLayout::SubprojectBackground));
        setPalette(pal);
        setAutoFillBackground(true);
    }
}

ProjectEditor::~ProjectEditor() = default;

void ProjectEditor::buildUi()
{
    QTabWidget *strip = tabs();
    m_general = new ProjectGeneralPage(m_remembered, strip);
    // General is added first, so it is the first tab; the loop skips it when adding the rest.
    addPage(m_general, ProjectTabs::caption(ProjectTab::General), ProjectTabs::key(ProjectTab::General).toLatin1().constData());
    for (ProjectTab tab : ProjectTabs::all()) {
        if (tab == ProjectTab::General)
            continue;
        auto *page = new ProjectSummaryPage(tab, strip);
        addPage(page, ProjectTabs::caption(tab), ProjectTabs::key(tab).toLatin1().constData());
        m_summaries.push_back(page);
        // Each grid's double click passes its own page, so one slot serves every summary tab.
        connect(page->grid(), &EditGrid::DblClick, this, [this, page] { openFromSummary(page); });
    }
    resize(900, 600);

    // Every tab switch goes through `onTabChanged`, which loads summaries on demand and refreshes
    // the expenses on General.
    connect(strip, &QTabWidget::currentChanged, this, &ProjectEditor::onTabChanged);
    connect(m_general, &ProjectGeneralPage::edited, this, &ProjectEditor::markDirty);
    connect(m_general, &ProjectGeneralPage::parentClicked, this, &ProjectEditor::chooseParent);
    connect(m_general, &ProjectGeneralPage::clientClicked, this, &ProjectEditor::chooseClient);
    connect(m_general, &ProjectGeneralPage::managerClicked, this, &ProjectEditor::chooseManager);
    connect(m_general, &ProjectGeneralPage::budgetStepped, this, &ProjectEditor::stepBudget);
    connect(m_general, &ProjectGeneralPage::percentStepped, this, &ProjectEditor::stepPercent);
    connect(m_general, &ProjectGeneralPage::durationStepped, this, &ProjectEditor::stepDuration);
    connect(m_general, &ProjectGeneralPage::budgetLeft, this, &ProjectEditor::leaveBudget);
    connect(m_general, &ProjectGeneralPage::percentLeft, this, &ProjectEditor::leavePercent);
    connect(m_general, &ProjectGeneralPage::durationLeft, this, &ProjectEditor::leaveDuration);
}

ProjectSummaryPage *ProjectEditor::summaryPage(ProjectTab tab) const
{
    // The search runs over `m_summaries` only, which never holds General, so General yields
    // nullptr.
    for (ProjectSummaryPage *page : m_summaries) {
        if (page->tab() == tab)
            return page;
    }
    return nullptr;
}

QWidget *ProjectEditor::firstInput() const { return m_general->nameBox(); }

void ProjectEditor::loadRecord()
{
    // If there is no gateway, the early return below skips `endLoad`.
    beginLoad(EditorSupport::mayEdit(Rights::ProjectEdit));
    m_gateway = EditorSupport::gateway();
    if (!m_gateway)
        return;
    // The code lists are filled before `showRecord`, so `selectCodes` finds the stored codes among
    // the items.
    m_general->fillLists(*m_gateway);
    const ProjectStore::Presets presets{m_request.presets.parentProject, m_request.presets.client, int(m_request.presets.category), int(m_request.presets.type)};
    ProjectRecord record;
    // Today's date is handed to the store along with the key and presets. A failed load disables
    // the whole window and leaves it unfilled.
    const DataStatus st = m_store.load(*m_gateway, m_request.key, presets, QDate::currentDate(), &record);
    if (!succeeded(st)) {
        setEnabled(false);
        return;
    }
    // The key follows the store's, which stays 0 for a project not stored yet.
    m_request.key = m_store.key();
    showRecord(record);
    // This runs after the key is set, because `showExpenses` only asks for sums when the key is
    // above 0.
    showExpenses();
    applyFormFont(this);
    endLoad();
}

void ProjectEditor::showRecord(const ProjectRecord &record)
{
    m_record = record;
    m_general->setProjectName(record.name);
    QString parent;
    if (record.parent > 0) {
        // The parent's name is looked up only for a positive key. On failure the name stays empty
        // while the key is still shown.
        succeeded(ProjectStore::parentName(*m_gateway, record.parent, &parent));
    }
    m_general->showParent(record.parent, parent);
    m_general->setDates(record.start.date(), record.finish.date());
    m_general->setBudgetText(ProjectSpinners::budgetText(record.budget));
    m_general->setPercentText(QString::number(record.percent));
    // This seeds the fallback that `collect` and `leavePercent` use when the percent text is
    // invalid.
    m_lastPercent = record.percent;
    showClient(record.client);
    showManager(record.manager);
    m_general->selectCodes(record.category, record.type, record.status, record.priority);
    m_general->setDepartment(record.department);
    m_general->setComments(record.comments);
    setWindowTitle(record.caption());
}

ProjectRecord ProjectEditor::collect() const
{
    // The copy starts from `m_record`, so fields the page does not show keep their stored values.
    ProjectRecord r = m_record;
    r.key = m_request.key;
    r.name = m_general->projectName();
    r.parent = m_general->parentKey();
    // Both dates are stored at midnight, and any time part of the stored value is dropped.
    r.start = QDateTime(m_general->startDate(), QTime(0, 0));
    r.finish = QDateTime(m_general->endDate(), QTime(0, 0));
    r.budget = ProjectSpinners::budget(m_general->budgetText());
    // An invalid percent text falls back to the last storable value. For example, an invalid entry
    // with `m_lastPercent` 40 is stored as 40.
    r.percent = ProjectSpinners::isValidPercent(m_general->percentText())
                    ? ProjectSpinners::percent(m_general->percentText())
                    : m_lastPercent;
    r.client = m_general->clientKey();
    r.manager = m_general->managerKey();
    r.category = m_general->category();
    r.type = m_general->type();
    r.status = m_general->status();
    r.priority = m_general->priority();
    r.department = m_general->department();
    r.comments = m_general->comments();
    return r;
}

void ProjectEditor::showExpenses()
{
    ProjectExpenses sums;
    // A new project, or a window without a gateway, shows the sums of an empty `ProjectExpenses`.
    if (m_gateway && m_request.key > 0) {
        succeeded(ProjectExpenses::load(*m_gateway, m_request.key, &sums));
    }
    m_general->showExpenses(sums.estimateText(), sums.actualText());
}

void ProjectEditor::backToGeneral()
{
    // The blocker stops this switch from re-entering `onTabChanged`, which would try to save or
    // load again.
    const QSignalBlocker quiet(tabs());
    tabs()->setCurrentWidget(m_general);
}

void ProjectEditor::onTabChanged(int index)
{
    if (!m_gateway || !isLoaded())
        return;
    auto *page = qobject_cast<ProjectSummaryPage *>(tabs()->widget(index));
    if (!page) {
        // Any page that is not a summary page refreshes the expenses each time it is shown.
        showExpenses(); // another window may have changed the family's work meanwhile
        return;
    }
    // A new project is stored before its summary can be asked for. If that save is refused or
    // fails, the user is put back on General.
    if (m_request.key == 0 && !saveEarly()) {
        backToGeneral(); // nothing to summarise before the project has a key
        return;
    }
    // A page loads once, until it reports that it needs loading again.
    if (page->needsLoad())
        loadSummary(page);
}

bool ProjectEditor::loadSummary(ProjectSummaryPage *page)
{
    ProjectFamily family;
    // The family is read fresh each time. If that read fails, `&&` skips the page load and the
    // result is false.
    return succeeded(ProjectFamily::load(*m_gateway, m_request.key, &family)) && page->load(*m_gateway, family);
}

void ProjectEditor::openFromSummary(ProjectSummaryPage *page)
{
    // Only tabs whose layout names an editor react, and only once the project has a key.
    if (!m_gateway || m_request.key <= 0 || !page->layout().opensEditor)
        return;
    NewRecordPresets presets;
    if (page->tab() == ProjectTab::Subprojects) {
        presets.parentProject = m_request.key;
        // A new subproject inherits the category, type and client shown on screen now, not the
        // stored ones.
        presets.category = m_general->category();
        presets.type = m_general->type();
        presets.client = m_general->clientKey();
    } else {
        presets.project = m_request.key;
    }
    EditGrid *grid = page->grid();
    // The top row is remembered because reloading the grid resets its scroll. It is restored only
    // if it still lies within the new row count.
    const int top = grid->TopRow();
    const RecordCommands::ModalResult r =
        RecordCommands::openModal(*page->layout().opensEditor, page->currentKey(), presets, this);
    // A cancelled or unsaved edit leaves the tab as it was.
    if (!r.edit.saved)
        return;
    loadSummary(page);
    page->selectKey(r.edit.key);
    if (top > 0 && top < grid->Rows())
        grid->setTopRow(top);
    // Only task and subproject saves can have widened this project's dates, so only those reread
    // the row.
    if (page->tab() == ProjectTab::Tasks || page->tab() == ProjectTab::Subprojects)
        takeDatesWidenedMeanwhile();
    // After a related save the window counts as changed, so OK goes through `save`.
    markDirty();
}

// A task or sub-project saved from a tab may have widened this project's
// dates (the user agreed there). The row is read again, or OK here would
// meet it as changed by someone else; dates the user has not touched show
// the stored ones, every other edit stays on screen.
void ProjectEditor::takeDatesWidenedMeanwhile()
{
    ProjectStore fresh;
    ProjectRecord stored;
    // A separate store is loaded, so `m_store` is only replaced when the stored dates really
    // differ.
    const DataStatus st = fresh.load(*m_gateway, m_request.key, {}, QDate::currentDate(), &stored);
    if (!st || fresh.isNew() || (stored.start == m_record.start && stored.finish == m_record.finish))
        return;
    // This is compared against `m_record` before `m_record` is overwritten. Example: stored start
    // moved to 1 Mar, `m_record` and screen both 5 Mar, so dates count as unedited and the screen
    // shows 1 Mar.
    const bool datesEdited = m_general->startDate() != m_record.start.date() || m_general->endDate() != m_record.finish.date();
    m_store = std::move(fresh);
    m_record = stored;
    if (!datesEdited)
        m_general->setDates(stored.start.date(), stored.finish.date());
}

void ProjectEditor::showEvent(QShowEvent *event)
{
    RelatedRowsEditor::showEvent(event);
    // The parent box look depends on the edit right, which is applied again each time the window
    // is shown.
    m_general->applyParentLook(canEdit());
}

void ProjectEditor::changeEvent(QEvent *event)
{
    RelatedRowsEditor::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_general->applyParentLook(canEdit());
}

void ProjectEditor::rememberValues() { m_remembered->rememberAll(); }

void ProjectEditor::print()
{
    const QString name = m_general->projectName();
    // A summary tab prints its own list under the project name. Any other tab prints the General
    // fields as a record sheet.
    if (auto *page = qobject_cast<ProjectSummaryPage *>(tabs()->currentWidget())) {
        page->print(name);
        return;
    }
    // The title is parent, separator, name. With no parent ticked, `parentText` is empty and the
    // title begins with the separator.
    PrintRecordSheet(m_general->parentText() + QStringLiteral(":   ") + name, m_general->sheetPairs());
}

} // namespace tess
