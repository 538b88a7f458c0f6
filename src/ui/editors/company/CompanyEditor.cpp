/*
 * Edits one company across six tabs: its own fields on a General page; read-only lists of its
 * persons, projects and documents; and editable money and material rows, the money tab being built
 * only with the AccountShow right. Each grid page is filled once, on the first showing of its tab,
 * from a query keyed by the company. A new company is saved by saveEarly when another tab is first
 * chosen. On OK the changed money and material rows are checked and then written with the company
 * in one unit of work.
 */
#include "CompanyEditor.h"

#include "CompanyGeneralPage.h"
#include "CompanyMaterialsPage.h"

#include "ui/editors/EditorPicker.h"
#include "ui/editors/EditorSupport.h"
#include "ui/editors/person/PartyMoneyPage.h"
#include "ui/app/RememberedBoxes.h"

#include "ui/app/FormFont.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/MakeFormReadOnly.h"
#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/money/PageQuery.h"
#include "core/editors/company/CompanyName.h"
#include "core/editors/company/CompanyPageStores.h"
#include "core/editors/company/CompanyRememberedValues.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/editors/RecordCommands.h"
#include "ui/reports/PrintGridReport.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

// Only General is compared, against a tab index in loadPage; it is the first page added, so its
// index is 0.
enum Page { General, Persons, Projects, Documents, Money, Materials };

// Column 0 has no caption; openFromPage reads the record key from that column. The numbers are
// column widths.
const QVector<GridColumn> &personColumns()
{
    static const QVector<GridColumn> c = {{},
                                          {QStringLiteral("Person Name"), 2800},
                                          {QStringLiteral("Job title"), 1200},
                                          {QStringLiteral("Department"), 1600},
                                          {QStringLiteral("Phone"), 1600},
                                          {QStringLiteral("Mobile"), 1200},
                                          {QStringLiteral("Email"), 1500},
                                          {QStringLiteral("Birthday"), 1200},
                                          {}};
    return c;
}

const QVector<GridColumn> &projectColumns()
{
    static const QVector<GridColumn> c = {{},
                                          {QStringLiteral("Project name"), 4000},
                                          {QStringLiteral("Start Date"), 1200},
                                          {QStringLiteral("Finish Date"), 1200},
                                          {QStringLiteral("Estimate cost"), 1200},
                                          {QStringLiteral("Status"), 1000}};
    return c;
}

const QVector<GridColumn> &documentColumns()
{
    static const QVector<GridColumn> c = {{},
                                          {QStringLiteral("Document"), 4000},
                                          {},
                                          {QStringLiteral("Date create"), 1000},
                                          {QStringLiteral("Date reply"), 1000},
                                          {QStringLiteral("Project"), 3000},
                                          {QStringLiteral("Status"), 1000}};
    return c;
}

// The money grid uses the company money columns, four widths, and the caption shown beside the
// total.
PartyMoneyPage::Layout moneyLayout()
{
    return PartyMoneyPage::layout(MoneyColumns::company(), {2000, 1100, 900, 2000}, QStringLiteral("Total $ :"));
}

} // namespace

CompanyEditor::CompanyEditor(QWidget *parent)
    : RelatedRowsEditor(RecordKind::Company, parent), m_remembered(new RememberedBoxes(this))
{
    setWindowTitle(CompanyName::caption(QString()));
    buildUi();
}

CompanyEditor::~CompanyEditor() = default;

void CompanyEditor::buildUi()
{
    setProperty("helpContext", HelpWindow::CompanyEditorContext);
    QTabWidget *strip = tabs();
    m_general = new CompanyGeneralPage(m_remembered, strip);
    m_persons = new GridPage(QStringLiteral("EditGrid1"), QStringLiteral("Persons"), strip);
    m_projects = new GridPage(QStringLiteral("EditGrid2"), QStringLiteral("Projects"), strip);
    m_documents = new GridPage(QStringLiteral("EditGrid3"), QStringLiteral("Documents"), strip);
    // The persons, projects and documents rows cannot be edited here; they open in their own
    // editors.
    for (GridPage *p : {m_persons, m_projects, m_documents})
        p->setReadOnlyRows(true);
    // Money is not built for a user without the right to see accounts: a
    // hidden page would still be reachable (and read out) by assistive tools.
    if (EditorSupport::hasRight(Rights::AccountShow))
        m_money = new PartyMoneyPage(moneyLayout(), QStringLiteral("EditGrid4"), QStringLiteral("Money transactions"),
                                     strip);
    m_materials = new CompanyMaterialsPage(strip);
    // The third argument is the page key that print reads back through currentPageKey.
    addPage(m_general, QStringLiteral("General"), "general");
    addPage(m_persons, QStringLiteral("Persons"), "person");
    addPage(m_projects, QStringLiteral("Projects"), "project");
    addPage(m_documents, QStringLiteral("Documents"), "document");
    if (m_money)
        addPage(m_money, QStringLiteral("Money transactions"), "money");
    addPage(m_materials, QStringLiteral("Material operations"), "material");

    auto *help = new QToolButton(this);
    help->setObjectName(QStringLiteral("cmdHelp"));
    help->setText(QStringLiteral("&Help"));
    // The help button goes in at index 1 of the button row.
    buttonRow()->insertWidget(1, help);
    connect(help, &QToolButton::clicked, this, [this] {
        // Nothing happens when no help hook is set.
        if (const auto &show = ListWindowHooks::instance().showHelp)
            show(HelpWindow::contextOf(this));
    });
    resize(960, 640);

    connect(strip, &QTabWidget::currentChanged, this, &CompanyEditor::loadPage);
    connect(m_general, &CompanyGeneralPage::edited, this, &CompanyEditor::markDirty);
    connect(m_general, &CompanyGeneralPage::contactClicked, this, &CompanyEditor::chooseContact);
    connect(m_general, &CompanyGeneralPage::parentClicked, this, &CompanyEditor::chooseParent);
    if (m_money)
        connect(m_money, &GridPage::changed, this, &CompanyEditor::markDirty);
    connect(m_materials, &GridPage::changed, this, &CompanyEditor::markDirty);
    // A double click opens the record in the current row; see openFromPage.
    connect(m_persons->grid(), &EditGrid::DblClick, this, [this] { openFromPage(m_persons, RecordKind::Person); });
    connect(m_projects->grid(), &EditGrid::DblClick, this, [this] { openFromPage(m_projects, RecordKind::Project); });
    connect(m_documents->grid(), &EditGrid::DblClick, this,
            [this] { openFromPage(m_documents, RecordKind::Document); });
}

QWidget *CompanyEditor::firstInput() const { return m_general->nameBox(); }

void CompanyEditor::loadRecord()
{
    // Editing is allowed only with the CompanyEdit right.
    beginLoad(EditorSupport::mayEdit(Rights::CompanyEdit));
    m_gateway = EditorSupport::gateway();
    if (!m_gateway)
        return;
    // The lists are filled before showRecord shows the record.
    m_general->fillLists(*m_gateway);
    if (!opened(m_store.load(*m_gateway, m_request.key, {m_request.presets.category, m_request.presets.type}, &m_record)))
        return;
    // After the load, the request carries the key from m_record, which later page queries and
    // presets use.
    m_request.key = m_record.key;
    m_general->showRecord(m_record);
    setWindowTitle(CompanyName::caption(m_general->companyName()));
    applyFormFont(this);
    endLoad();
}

void CompanyEditor::reloadPage(GridPage *page)
{
    // Every page query uses the company's key from pageKey().
    const int key = pageKey();
    if (page == m_persons)
        m_persons->load(*m_gateway, PageQuery(CompanyPageStores::personsQuery(key)), personColumns());
    else if (page == m_projects)
        m_projects->load(*m_gateway, PageQuery(CompanyPageStores::projectsQuery(key)), projectColumns());
    else if (page == m_documents)
        m_documents->load(*m_gateway, PageQuery(CompanyPageStores::documentsQuery(key)), documentColumns());
    else if (m_money && page == m_money)
        m_money->load(*m_gateway, PageQuery(CompanyPageStores::moneyQuery(key)));
    else if (page == m_materials)
        m_materials->load(*m_gateway, key);
}

void CompanyEditor::loadPage(int index)
{
    // Changing tabs does nothing before the load is done, or when General is chosen.
    if (!m_gateway || !isLoaded() || index == General)
        return;
    if (m_request.key == 0)
        saveEarly(); // the page still opens (empty) when the company cannot be saved yet
    auto *page = qobject_cast<GridPage *>(tabs()->widget(index));
    if (page && !page->isLoaded())
        reloadPage(page);
}

bool CompanyEditor::saveEarly()
{
    // Read-only editors never save early.
    if (!canEdit())
        return false;
    QTabWidget *strip = tabs();
    // Without blocking, the tab switches below would emit currentChanged and call loadPage, and so
    // saveEarly, again.
    strip->blockSignals(true);
    const int shown = strip->currentIndex();
    strip->setCurrentWidget(m_general); // the refusals put the focus there
    // Key 0 because the company has no key yet.
    const bool fine = m_general->checkInput(*m_gateway, 0);
    strip->setCurrentIndex(shown);
    strip->blockSignals(false);
    if (!fine) {
        // A blank name leaves nothing to keep, so the editor is marked clean.
        if (m_general->companyName().trimmed().isEmpty())
            setClean();
        return false;
    }
    // The insert and its stamp settle together in the store's unit:
    // nothing is left stamped whatever the user does next.
    m_general->write(m_record);
    const DataStatus st = m_store.save(*m_gateway, &m_record, EditorSupport::currentUserKey());
    if (!st) {
        if (!st.reported)
            reportSaveFailure(st, windowTitle());
        return false;
    }
    m_request.key = m_record.key;
    // Marks the record as written early.
    setStoredEarly();
    setWindowTitle(CompanyName::caption(m_general->companyName()));
    return true;
}

void CompanyEditor::openFromPage(GridPage *page, RecordKind kind)
{
    EditGrid *g = page->grid();
    // The key comes from column 0 of the current row; wholeOrZero gives 0 when the cell is not a
    // whole number.
    const int key = wholeOrZero(g->TextMatrix(g->Row(), 0));
    NewRecordPresets presets;
    // The new record's presets point back at this company: as company for a person, as client for
    // a project, and as companyFrom for a document.
    if (kind == RecordKind::Person)
        presets.company = m_request.key;
    else if (kind == RecordKind::Project)
        presets.client = m_request.key;
    else
        presets.companyFrom = m_request.key;
    // The grid's scroll position is kept so it can be restored after the reload.
    const int top = g->TopRow();
    const RecordCommands::ModalResult r = RecordCommands::openModal(kind, key, presets, this);
    if (!r.edit.saved)
        return;
    reloadPage(page);
    // The reloaded grid selects the row whose column 0 holds the saved record's key.
    page->selectRowWith(0, QString::number(r.edit.key));
    g->setTopRow(top);
    // The page changed, so the company is marked dirty.
    markDirty();
}

void CompanyEditor::chooseContact(bool alternative, QWidget *anchor, qint64 currentKey)
{
    const qint64 chosen = EditorPicker::pick(RecordKind::Person, currentKey, anchor,
                                             alternative ? QStringLiteral("PersonListM") : QStringLiteral("frmPersonList"));
    // Picking the same person again, or nothing, leaves the contact unchanged.
    if (chosen > 0 && chosen != currentKey && m_gateway)
        m_general->setContact(*m_gateway, alternative, int(chosen));
}

void CompanyEditor::chooseParent(QWidget *anchor, qint64 currentKey)
{
    const qint64 chosen = EditorPicker::pick(RecordKind::Company, currentKey, anchor, QStringLiteral("CompanyListM"));
    // The company's own key is passed along with the chosen parent.
    if (chosen > 0 && chosen != currentKey && m_gateway)
        m_general->setParent(*m_gateway, int(chosen), int(m_request.key));
}

void CompanyEditor::print()
{
    const QString name = m_general->companyName().trimmed();
    const QString key = currentPageKey();
    // The page key given in addPage selects what is printed.
    if (key == u"general")
        PrintPageSheet(name, m_general);
    else if (key == u"person")
        printGrid(m_persons, QString(), QStringLiteral("Persons from the company ") + name);
    else if (key == u"project")
        printGrid(m_projects, QStringLiteral("4"), QStringLiteral("Projects of the company ") + name);
    else if (key == u"document")
        printGrid(m_documents, QString(), QStringLiteral("Documents from the company  ") + name);
    else if (key == u"money")
        printGrid(m_money, QStringLiteral("4,5"), QStringLiteral("Payments of the company ") + name);
    else if (key == u"material")
        printGrid(m_materials, QStringLiteral("4,5"), QStringLiteral("Materials of the company ") + name);
}

CompanyStore::Pages CompanyEditor::changedPages() const
{
    CompanyStore::Pages pages;
    // Only pages that were loaded and changed give rows; the others stay empty, and no rows are
    // written for them.
    if (m_money && m_money->isLoaded() && m_money->isChanged())
        pages.money = m_money->rowsForSaving();
    if (m_materials->isLoaded() && m_materials->isChanged())
        pages.materials = m_materials->rowsForSaving();
    return pages;
}

bool CompanyEditor::save()
{
    if (!isLoaded() || !m_gateway)
        return false;
    if (!canEdit()) {
        // m_saved is cleared when the user may not edit.
        m_saved = false;
        return false;
    }
    // General is brought forward first because checkInput's refusals focus its boxes.
    tabs()->setCurrentWidget(m_general);
    if (!m_general->checkInput(*m_gateway, m_request.key)) {
        if (m_general->companyName().trimmed().isEmpty())
            setClean();
        return false;
    }
    const CompanyStore::Pages pages = changedPages();
    // When the money page is absent, changedPages leaves its rows empty, so the loop never
    // switches to a null page.
    const struct {
        GridPage *page;
        const std::optional<QVector<QStringList>> &rows;
        ChildPageStore store;
    } checked[] = {{m_money, pages.money, CompanyPageStores::money(0, 0)},
                   {m_materials, pages.materials, CompanyPageStores::materials(0, 0)}};
    for (const auto &p : checked) {
        const QString why = p.rows ? p.store.check(*p.rows) : QString();
        // The first non-empty reason shows its page and stops the save before anything is written.
        if (!why.isEmpty()) {
            tabs()->setCurrentWidget(p.page);
            Prompter::instance().message(why, QString(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
            return false;
        }
    }
    m_general->write(m_record);
    // The company and the changed page rows go through one unit; loadRecord is handed in as a
    // callback.
    if (!saveInUnit(*m_gateway, storeWork(m_store, m_record, pages), [this] { loadRecord(); }))
        return false;
    setSavedGroups(m_general->category(), m_general->type());
    for (GridPage *page : findChildren<GridPage *>())
        page->clearChanged();
    return true;
}

void CompanyEditor::rememberValues()
{
    // The billing, shipping, bank and payment-term values are stored as pairs of file and text in
    // the remembered boxes.
    for (const auto &[file, text] : companyRememberedValues(m_general->billing(), m_general->shipping(),
                                                            m_general->bank(), m_general->paymentTerm()))
        m_remembered->remember(file, text);
}

} // namespace tess
