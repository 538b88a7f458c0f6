/*
 * Builds and drives the person editor window: a tab strip holding a general page and several grid
 * pages. loadRecord reads the person through m_store and shows it. loadPage then fills each grid
 * page from the gateway the first time its tab is shown. save checks the general page and collects
 * only the pages that were loaded and changed into PersonStore::Pages. It then stores them
 * together with the person in one unit. The payments page is built only with the account-show
 * right, so m_payments may stay null. m_pendingWork holds the jobs page's work rows until a save
 * succeeds.
 */
#include "PersonEditor.h"

#include "DocumentRowsPage.h"
#include "ui/editors/EditorPicker.h"
#include "ui/editors/EditorSupport.h"
#include "PartyMoneyPage.h"
#include "PersonGeneralPage.h"
#include "PersonJobsPage.h"
#include "ui/app/RememberedBoxes.h"

#include "ui/app/FormFont.h"
#include "ui/app/MakeFormReadOnly.h"
#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "ui/app/HelpWindow.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/money/PageQuery.h"
#include "core/editors/money/PickedRecords.h"
#include "core/editors/person/PersonName.h"
#include "core/editors/person/PersonPageStores.h"
#include "ui/editors/RecordCommands.h"
#include "ui/reports/PrintGridReport.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

// Columns of the read-only documents page. The uncaptioned column 0 holds each row's document key,
// which openFromDocumentsPage reads and reselects.
QVector<GridColumn> documentColumns()
{
    return {{},
            {QStringLiteral("Document"), 3000},
            {QStringLiteral("Date create"), 1200},
            {QStringLiteral("Date reply"), 1200},
            {QStringLiteral("From"), 1800},
            {QStringLiteral("To"), 1800},
            {QStringLiteral("Status"), 1000}};
}

PartyMoneyPage::Layout paymentsLayout()
{
    // The widths follow the order of PartyMoneyPage::Widths: account 1900, each amount column
    // 1000, rate 1000, task 1600.
    return PartyMoneyPage::layout(MoneyColumns::person(), {1900, 1000, 1000, 1600}, QStringLiteral("Total :"));
}

DocumentRowsPage::Layout assignLayout()
{
    DocumentRowsPage::Layout l;
    l.grid = {{},
              {QStringLiteral("Assign Document"), 2700, 1},
              {QStringLiteral("Date Assign"), 1100, 3},
              {QStringLiteral("Date End"), 1100, 3},
              {QStringLiteral("Resolution"), 2200, 7},
              {QStringLiteral("Notes"), 2000, 7},
              {QStringLiteral("Execution Status"), 1400, 41},
              {},
              {}};
    l.dateDefaults = {{2, 0}, {3, 1}}; // assigned today, due tomorrow
    // listColumn and listKeyColumn index into the grid above: 6 is "Execution Status" and 7 is the
    // first of the two trailing uncaptioned columns.
    l.listColumn = 6;
    l.listKeyColumn = 7;
    l.listName = QStringLiteral("List2");
    l.listCaption = QStringLiteral("Execution Status");
    return l;
}

DocumentRowsPage::Layout marketingLayout()
{
    DocumentRowsPage::Layout l;
    l.grid = {{},
              {QStringLiteral("Document"), 4000, 1},
              {QStringLiteral("Date of sending"), 1500, 3},
              {QStringLiteral("Type of message"), 1400, 41},
              {QStringLiteral("Notes"), 3000, 5},
              {}};
    // Only column 2, "Date of sending", gets a date default, with the same offset 0 as the assign
    // page's {2, 0}.
    l.dateDefaults = {{2, 0}};
    // No listKeyColumn is set here, and the message types loadRecord lists all carry key 0.
    l.listColumn = 3;
    l.listName = QStringLiteral("List1");
    l.listCaption = QStringLiteral("Type of message");
    return l;
}

} // namespace

PersonEditor::PersonEditor(QWidget *parent)
    : RelatedRowsEditor(RecordKind::Person, parent), m_remembered(new RememberedBoxes(this))
{
    // This title stays only until loadRecord sets a caption from the person's names.
    setWindowTitle(QStringLiteral("New - Person"));
    buildUi();
}

PersonEditor::~PersonEditor() = default;

void PersonEditor::buildUi()
{
    setProperty("helpContext", HelpWindow::PersonEditorContext);
    QTabWidget *strip = tabs();
    m_general = new PersonGeneralPage(m_remembered, strip);
    m_jobs = new PersonJobsPage(strip);
    m_documents = new GridPage(QStringLiteral("EditGrid2"), QStringLiteral("Documents from and to"), strip);
    // The documents page's rows cannot be edited in place; a double-click opens the document
    // instead.
    m_documents->setReadOnlyRows(true);
    // Payments are money: without the right to see accounts the page is not
    // built, so that no assistive tool can reach or read it.
    if (EditorSupport::hasRight(Rights::AccountShow))
        m_payments = new PartyMoneyPage(paymentsLayout(), QStringLiteral("EditGrid3"), QStringLiteral("Payments"), strip);
    m_assign = new DocumentRowsPage(assignLayout(), QStringLiteral("EditGrid4"), QStringLiteral("Assign documents"),
                                    strip);
    m_assign->setObjectName(QStringLiteral("FrameAssign"));
    m_marketing = new DocumentRowsPage(marketingLayout(), QStringLiteral("EditGrid5"),
                                       QStringLiteral("Sent marketing documents"), strip);
    m_marketing->setObjectName(QStringLiteral("FrameMarketing"));
    // The third argument is the page key that print() compares against currentPageKey().
    addPage(m_general, QStringLiteral("General"), "general");
    addPage(m_jobs, QStringLiteral("Job  in projects"), "job");
    addPage(m_documents, QStringLiteral("Documents from and to"), "document");
    if (m_payments)
        addPage(m_payments, QStringLiteral("Payments"), "money");
    addPage(m_assign, QStringLiteral("Assign documents"), "assign");
    addPage(m_marketing, QStringLiteral("Sent marketing documents"), "marketing");
    resize(900, 560);

    // Pages are loaded lazily: each tab change calls loadPage, which reads a page only while it is
    // not yet loaded.
    connect(strip, &QTabWidget::currentChanged, this, &PersonEditor::loadPage);
    connect(m_general, &PersonGeneralPage::edited, this, &PersonEditor::markDirty);
    connect(m_general, &PersonGeneralPage::companyClicked, this, &PersonEditor::chooseCompany);
    // m_payments is in this list even when it was never built; the null test below skips it.
    for (GridPage *page : {static_cast<GridPage *>(m_jobs), static_cast<GridPage *>(m_payments),
                           static_cast<GridPage *>(m_assign), static_cast<GridPage *>(m_marketing)})
        if (page)
            connect(page, &GridPage::changed, this, &PersonEditor::markDirty);
    connect(m_documents->grid(), &EditGrid::DblClick, this, &PersonEditor::openFromDocumentsPage);
    connect(m_assign, &DocumentRowsPage::openDocument, this, [this](int key) { openDocument(m_assign, key); });
    connect(m_marketing, &DocumentRowsPage::openDocument, this, [this](int key) { openDocument(m_marketing, key); });
}

QWidget *PersonEditor::firstInput() const { return m_general->titleBox(); }

void PersonEditor::loadRecord()
{
    // beginLoad is told whether the user may edit persons. When there is no gateway, the method
    // returns without reaching endLoad.
    beginLoad(EditorSupport::mayEdit(Rights::PersonEdit));
    m_gateway = EditorSupport::gateway();
    if (!m_gateway)
        return;
    // Work rows collected by an earlier load are dropped, so the jobs page starts from what is
    // stored.
    m_pendingWork.reset();
    m_general->fillLists(*m_gateway);
    // m_store.load fills m_record from the request's key and passes the request's category, type
    // and company presets. When opened() refuses the result, nothing else is shown.
    if (!opened(m_store.load(*m_gateway, m_request.key, {m_request.presets.category, m_request.presets.type, m_request.presets.company}, &m_record)))
        return;
    // The key the store returned is kept in the request, which openFromDocumentsPage tests for
    // being positive.
    m_request.key = m_record.key;
    m_general->showRecord(m_record, *m_gateway);

    QVector<QPair<QString, int>> statuses;
    // Execution statuses are read as (description, code) pairs for the assign page's list. The
    // marketing list below is fixed, and every entry in it has code 0.
    PickedRecords::codes(*m_gateway, QStringLiteral("Statusn"), QStringLiteral("StatusDesc"), &statuses);
    m_assign->setListEntries(statuses);
    m_marketing->setListEntries({{QStringLiteral("Email"), 0},
                                 {QStringLiteral("Letter"), 0},
                                 {QStringLiteral("Call"), 0},
                                 {QStringLiteral("Fax"), 0},
                                 {QStringLiteral("Meeting"), 0}});
    setWindowTitle(PersonName::caption(m_general->firstName(), m_general->lastName()));
    applyFormFont(this);
    endLoad();
}

void PersonEditor::loadPage(int index)
{
    // Tab changes before loadRecord has finished, or without a gateway, load nothing.
    if (!m_gateway || !isLoaded())
        return;
    const int key = pageKey();
    QWidget *page = tabs()->widget(index);
    if (page == m_jobs) {
        // The jobs page gets the shared pending work rows and the request key rather than
        // pageKey().
        if (!m_jobs->isLoaded())
            m_jobs->load(*m_gateway, m_pendingWork, int(m_request.key));
    } else if (page == m_documents) {
        if (!m_documents->isLoaded())
            loadDocumentsPage();
    } else if (m_payments && page == m_payments) {
        if (!m_payments->isLoaded())
            m_payments->load(*m_gateway, PageQuery(PersonPageStores::paymentsQuery(key)));
    } else if (page == m_assign) {
        if (!m_assign->isLoaded())
            m_assign->load(*m_gateway, PageQuery(PersonPageStores::assignmentsQuery(key)));
    } else if (page == m_marketing) {
        if (!m_marketing->isLoaded())
            m_marketing->load(*m_gateway, PageQuery(PersonPageStores::marketingQuery(key)));
    }
}

void PersonEditor::loadDocumentsPage()
{
    // This is also called after a document is saved from this page, so the grid shows the stored
    // state.
    m_documents->load(*m_gateway, PageQuery(PersonPageStores::documentsQuery(pageKey())), documentColumns());
}

void PersonEditor::chooseCompany()
{
    if (!m_gateway)
        return;
    // The current company key is in the txtCompany box's "key" property, which
    // PersonGeneralPage::setCompany sets.
    QLineEdit *box = findChild<QLineEdit *>(QStringLiteral("txtCompany"));
    const qint64 current = box->property("key").toLongLong();
    const qint64 chosen =
        EditorPicker::pick(RecordKind::Company, current, m_general->companyButton(), QStringLiteral("CompanyListM"));
    // A picker result of 0 or less, or the same company, changes nothing and leaves the editor
    // clean.
    if (chosen > 0 && chosen != current) {
        m_general->setCompany(*m_gateway, int(chosen));
        markDirty();
    }
}

void PersonEditor::openFromDocumentsPage()
{
    EditGrid *g = m_documents->grid();
    // The blank row (key 0) opens a new document sent by this person.
    const int key = wholeOrZero(g->TextMatrix(g->Row(), 0));
    // A negative key, a missing gateway or a person without a positive key opens nothing; key 0
    // still passes.
    if (key < 0 || !m_gateway || m_request.key <= 0)
        return;
    NewRecordPresets presets;
    presets.personFrom = m_request.key;
    // The top row is kept so the grid's scroll position survives the reload below.
    const int top = g->TopRow();
    const RecordCommands::ModalResult r = RecordCommands::openModal(RecordKind::Document, key, presets, this);
    if (!r.edit.saved)
        return;
    loadDocumentsPage();
    // When r.edit.key is not positive, the row's own key is used. For example, opening the blank
    // row (key 0) and saving document 57 selects the row whose column 0 reads "57".
    m_documents->selectRowWith(0, QString::number(r.edit.key > 0 ? r.edit.key : key));
    g->setTopRow(top);
}

void PersonEditor::openDocument(DocumentRowsPage *page, int documentKey)
{
    // No presets are passed here. On save, the row is reselected by its key, but the page is not
    // reloaded.
    const RecordCommands::ModalResult r =
        RecordCommands::openModal(RecordKind::Document, documentKey, NewRecordPresets(), this);
    if (r.edit.saved)
        page->selectRowWith(0, QString::number(documentKey));
}

void PersonEditor::print()
{
    const QString name = PersonName::fullname(m_general->firstName(), m_general->middleName(), m_general->lastName());
    const QString key = currentPageKey();
    // Only the "general", "money", "job" and "document" keys print; on the assign and marketing
    // pages nothing happens.
    if (key == u"general")
        PrintPageSheet(name, m_general);
    else if (key == u"money")
        printGrid(m_payments, QStringLiteral("4,5"), QStringLiteral("Payments of the person: ") + name);
    else if (key == u"job")
        printGrid(m_jobs, QStringLiteral("2,3"), QStringLiteral("Job of the person: ") + name);
    else if (key == u"document")
        printGrid(m_documents, QString(), QStringLiteral("Documents for person: ") + name);
}

PersonStore::Pages PersonEditor::changedPages()
{
    // A page counts only if it was loaded and then changed. Pages that were never shown stay unset
    // in Pages.
    const auto changed = [](GridPage *page) { return page->isLoaded() && page->isChanged(); };
    PersonStore::Pages pages;
    // The jobs page contributes the pending work rows by pointer, not rows taken from its grid.
    if (changed(m_jobs))
        pages.work = &m_pendingWork;
    if (m_payments && changed(m_payments))
        pages.payments = m_payments->rowsForSaving();
    if (changed(m_assign))
        pages.assignments = m_assign->rowsForSaving();
    if (changed(m_marketing))
        pages.marketing = m_marketing->rowsForSaving();
    return pages;
}

bool PersonEditor::save()
{
    if (!isLoaded() || !m_gateway)
        return false;
    // Without the right to edit, the save is refused and m_saved is set false.
    if (!canEdit()) {
        m_saved = false;
        return false;
    }
    tabs()->setCurrentWidget(m_general); // where a refusal puts the focus
    if (!m_general->checkInput()) {
        // checkInput has already told the user why it refused; when both names are blank, the
        // window is also set clean.
        if (m_general->firstName().isEmpty() && m_general->lastName().isEmpty())
            setClean();
        return false;
    }
    m_general->write(m_record);
    const PersonStore::Pages pages = changedPages();
    // PersonStore::refusal looks at the record and the changed pages; a non-empty text refuses the
    // save with that text as a warning.
    if (const QString why = PersonStore::refusal(m_record, pages); !why.isEmpty()) {
        if (m_payments)
            tabs()->setCurrentWidget(m_payments); // the name was checked above: a payment row
        Prompter::instance().message(why, QString(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    }
    // storeWork builds the unit's work from the store, the record and the pages, and loadRecord is
    // handed to saveInUnit as its callback.
    if (!saveInUnit(*m_gateway, storeWork(m_store, m_record, pages), [this] { loadRecord(); }))
        return false;
    m_pendingWork.reset(); // stored: a failed unit would have kept them for another OK
    // The jobs page learns the stored key, so that on a person who was new, openHours and
    // removeLine see a positive person key from now on.
    m_jobs->setPersonKey(int(m_record.key));
    setSavedGroups(m_general->category(), m_general->type());
    // Every GridPage child clears its change flag, including pages that were never loaded or
    // changed.
    for (GridPage *page : findChildren<GridPage *>())
        page->clearChanged();
    return true;
}

void PersonEditor::rememberValues() { m_remembered->rememberAll(); }

} // namespace tess
