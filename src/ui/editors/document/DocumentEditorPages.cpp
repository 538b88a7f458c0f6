// The pages of the document editor: attached files, assigned persons,
// material and money order, child documents; how they load, what their
// buttons do, and how they are written back.

#include "DocumentEditor.h"

#include "DocumentEditorHooks.h"
#include "PageColumns.h"

#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/document/DocumentRows.h"
#include "core/editors/document/LinkNames.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/editors/RecordCommands.h"
#include "ui/lists/picker/PickerWindow.h"
#include "core/reports/CellDate.h"
#include "core/reports/GridCellText.h"
#include "ui/widgets/CellEditorKind.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QComboBox>
#include "ui/widgets/DateBox.h"
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace tess {

namespace {

constexpr int kWindowsRed = 0x0000FF;
constexpr int kWindowsBlue = 0xFF0000;

const QString kKindDocument = QStringLiteral("Document");

void setOrderTotals(EditGrid *grid)
{
    grid->setEstNumber(4);
    grid->setActNumber(5);
    grid->setEstRateNumber(6);
    grid->setActRateNumber(7);
    grid->setNegativeColor(kWindowsRed);
    grid->setColForeColor(4, kWindowsBlue);
    grid->setTotalVisible(true);
}

} // namespace

// Runs on every load. It fills all five grids, then resets the change flags and the kind lists.
// Signal wiring happens only the first time.
void DocumentEditor::loadPages()
{
    loadFiles();
    loadAssigned();
    loadMaterial();
    loadMoney();
    loadChildren();
    // Cleared after all five reads, so freshly loaded pages count as unchanged. On a reload this
    // also drops marks left from before it.
    m_filesChanged = m_assignChanged = m_materialChanged = m_moneyChanged = false;
    // Must follow the grid loads, because a grid's visibility depends on whether it holds order
    // rows.
    rebuildKinds();
    // Guards the connections below against being made again on each reload. Otherwise every
    // handler would run once per load.
    if (m_files->property("wired").toBool())
        return;
    m_files->setProperty("wired", true);
    connect(m_files, &EditGrid::AddClick, this, [this](int col, int row) {
        if (col == FileColumn::Location)
            chooseFile(row);
    });
    connect(m_files, &EditGrid::DblClick, this, [this] { openFile(m_files->Row()); });
    connect(m_files, &EditGrid::TextEditDBClick, this, [this](int, int row) { openFile(row); });
    connect(m_assign, &EditGrid::AddClick, this, [this](int col, int row) {
        if (col == AssignColumn::Person)
            chooseAssignedPerson(row);
    });
    connect(m_assign, &EditGrid::ActionClick, this, [this](int col, int row, int x, int y) {
        if (col == AssignColumn::StatusText)
            showStatusList(row, x, y);
    });
    connect(m_statusList, &QListWidget::itemDoubleClicked, this, &DocumentEditor::statusChosen);
    connect(m_material, &EditGrid::AddClick, this, [this](int col, int row) {
        if (col == MaterialColumn::Name)
            chooseOrderRow(DocumentStore::Page::Material, row);
    });
    connect(m_money, &EditGrid::AddClick, this, [this](int col, int row) {
        if (col == MoneyColumn::Account)
            chooseOrderRow(DocumentStore::Page::Money, row);
    });
    connect(m_children, &EditGrid::DblClick, this, &DocumentEditor::openChild);
    // Every edit, move or delete sets the page's own flag and marks the editor changed. An edit or
    // move on the last row also appends a blank row for new entries.
    const auto track = [this](EditGrid *grid, bool *changed) {
        const auto mark = [this, grid, changed](int, int row) {
            *changed = true;
            addRowAfter(grid, row);
            markDirty();
        };
        connect(grid, &EditGrid::CellChanged, this, mark);
        connect(grid, &EditGrid::UpClick, this, mark);
        connect(grid, &EditGrid::DownClick, this, mark);
        // Delete blanks the row instead of removing it, and clearRow keeps column 0.
        connect(grid, &EditGrid::DeleteClick, this, [this, grid, changed](int, int row) {
            clearRow(grid, row);
            *changed = true;
            markDirty();
        });
    };
    track(m_files, &m_filesChanged);
    track(m_assign, &m_assignChanged);
    track(m_material, &m_materialChanged);
    track(m_money, &m_moneyChanged);
    // activated is emitted only on a user's choice. The wanted kind therefore records only real
    // picks, never the refills made by rebuildKinds.
    connect(m_materialKind, &QComboBox::activated, this, [this] { m_materialKindWanted = int(m_materialKind->currentData().toInt()); });
    connect(m_moneyKind, &QComboBox::activated, this, [this] { m_moneyKindWanted = int(m_moneyKind->currentData().toInt()); });
}

// Reads one page through the store. On failure the error is reported, the grid keeps its old
// contents, and false tells the caller to skip laying out its columns.
bool DocumentEditor::loadGrid(EditGrid *grid, DocumentStore::Page page)
{
    Recordset rs;
    const DataStatus st = m_store.readPage(*m_gateway, page, &rs);
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    showRows(grid, rs);
    return true;
}

// Loads the rows into the grid. The children grid gets no trailing blank row, since it is locked
// and nothing is typed into it.
void DocumentEditor::showRows(EditGrid *grid, const Recordset &rs)
{
    grid->loadRecordset(rs);
    // A page the user writes on ends with an empty row for new entries (an
    // empty result already shows one).
    if (grid != m_children && rs.recordCount() > 0)
        grid->setRows(grid->Rows() + 1);
}

void DocumentEditor::loadFiles()
{
    // Columns are captioned and typed only after a successful read.
    if (!loadGrid(m_files, DocumentStore::Page::Files))
        return;
    applyPageColumns(m_files, {{FileColumn::Location, QStringLiteral("File location"), 3500, TextPickerCell},
                               {FileColumn::Comments, QStringLiteral("Comments"), 3500, TextCell}});
}

void DocumentEditor::loadAssigned()
{
    if (!loadGrid(m_assign, DocumentStore::Page::Assigned))
        return;
    applyPageColumns(m_assign, {{AssignColumn::Person, QStringLiteral("Person"), 2300, PickerCell},
                                {AssignColumn::DateAssign, QStringLiteral("Date Assign"), 1000, DateCell},
                                {AssignColumn::DateEnd, QStringLiteral("Date End"), 1000, DateCell},
                                {AssignColumn::Resolution, QStringLiteral("Resolution"), 2200, MemoCell},
                                {AssignColumn::Notes, QStringLiteral("Notes"), 2000, MemoCell},
                                {AssignColumn::StatusText, QStringLiteral("Execution Status"), 1400, ActionCellRight}});
}

// The totals settings run before the read, so they apply even if it fails. The wanted kind is
// reset to the stored one on each load, which discards an earlier unsaved pick.
void DocumentEditor::loadMaterial()
{
    setOrderTotals(m_material);
    m_materialKindWanted = m_store.materialKindAtLoad();
    if (!loadGrid(m_material, DocumentStore::Page::Material))
        return;
    applyPageColumns(m_material, {{MaterialColumn::Date, QStringLiteral("Date"), 1000, DateCell},
                                  {MaterialColumn::Name, QStringLiteral("Material"), 2600, PickerCell},
                                  {MaterialColumn::Unit, QStringLiteral("unit"), 700, 0},
                                  {MaterialColumn::Estimate, QStringLiteral("Estimate"), 1200, SpinCell},
                                  {MaterialColumn::Actual, QStringLiteral("Actual"), 1200, SpinCell},
                                  {MaterialColumn::EstPrice, QStringLiteral("Est.Price"), 1200, SpinCell},
                                  {MaterialColumn::ActPrice, QStringLiteral("Act.Price"), 1200, SpinCell}});
    m_material->TotalPos(4300, 1200, 1200, QStringLiteral("Total cost :"));
}

void DocumentEditor::loadMoney()
{
    setOrderTotals(m_money);
    m_moneyKindWanted = m_store.moneyKindAtLoad();
    if (!loadGrid(m_money, DocumentStore::Page::Money))
        return;
    applyPageColumns(m_money, {{MoneyColumn::Date, QStringLiteral("Date"), 1000, DateCell},
                               {MoneyColumn::Account, QStringLiteral("Account"), 2600, PickerCell},
                               {MoneyColumn::Currency, QStringLiteral("Currency"), 800, 0},
                               {MoneyColumn::Estimate, QStringLiteral("Estimate"), 1200, SpinCell},
                               {MoneyColumn::Actual, QStringLiteral("Actual"), 1200, SpinCell},
                               {MoneyColumn::EstRate, QStringLiteral("Est.Rate"), 1200, SpinCell},
                               {MoneyColumn::ActRate, QStringLiteral("Act.Rate"), 1200, SpinCell}});
    m_money->TotalPos(4300, 1200, 1200, QStringLiteral("Total cost :"));
}

// The children grid is read-only. Columns 1 to 6 are captioned; column 0 holds the child's key,
// which openChild reads.
void DocumentEditor::loadChildren()
{
    m_children->setCellLocked(true);
    if (!loadGrid(m_children, DocumentStore::Page::Children))
        return;
    applyPageColumns(m_children, {{1, QStringLiteral("Child document"), 2500, 0},
                                  {2, QStringLiteral("Date create"), 1000, 0},
                                  {3, QStringLiteral("Date reply"), 1000, 0},
                                  {4, QStringLiteral("To Company"), 1800, 0},
                                  {5, QStringLiteral("To Person"), 1800, 0},
                                  {6, QStringLiteral("Status"), 1100, 0}});
}

// Keys come from the link boxes. A name is taken only where its key is above 0, so a box showing
// text without a key contributes an empty name.
DocumentParties DocumentEditor::parties() const
{
    DocumentParties p;
    p.companyFrom = linkKey(CompanyFrom);
    p.personFrom = linkKey(PersonFrom);
    p.companyTo = linkKey(CompanyTo);
    p.personTo = linkKey(PersonTo);
    p.task = linkKey(Task);
    p.companyFromName = p.companyFrom > 0 ? m_links[CompanyFrom].box->text() : QString();
    p.personFromName = p.personFrom > 0 ? m_links[PersonFrom].box->text() : QString();
    p.companyToName = p.companyTo > 0 ? m_links[CompanyTo].box->text() : QString();
    p.personToName = p.personTo > 0 ? m_links[PersonTo].box->text() : QString();
    p.taskName = p.task > 0 ? m_links[Task].box->text() : QString();
    return p;
}

// Refills both kind lists from the current parties and picks the kind through chooseKind from the
// user's wanted one. Signals are blocked during the refill so that clearing and adding items does
// not look like a user choice. If findData finds no match, the index becomes -1 and nothing is
// selected.
void DocumentEditor::rebuildKinds()
{
    const DocumentParties p = parties();
    const auto refill = [](QComboBox *box, const QVector<OrderKind> &kinds, int wanted) {
        const QSignalBlocker block(box);
        box->clear();
        for (const OrderKind &k : kinds)
            box->addItem(k.text, k.kind);
        box->setCurrentIndex(box->findData(OrderKinds::chooseKind(kinds, wanted)));
    };
    // The selection before the refill, compared afterwards to detect a kind change caused by
    // changed parties.
    const int materialBefore = int(comboValue(m_materialKind));
    const int moneyBefore = int(comboValue(m_moneyKind));
    refill(m_materialKind, OrderKinds::materialKinds(p), m_materialKindWanted);
    refill(m_moneyKind, OrderKinds::moneyKinds(p), m_moneyKindWanted);
    // A grid that has rows stays visible without a kind, so that they can
    // be removed.
    m_material->setVisible(m_materialKind->count() > 0
                           || DocumentRows::hasOrderRows(m_material->dataRows(), MaterialColumn::Estimate,
                                                         MaterialColumn::Actual));
    m_money->setVisible(m_moneyKind->count() > 0
                        || DocumentRows::hasOrderRows(m_money->dataRows(), MoneyColumn::Estimate, MoneyColumn::Actual));
    // After loading, a kind that the parties changed (for example, the selected kind vanishing
    // because the sender box was cleared) counts as an edit. During the first load, m_loaded is
    // still false, so nothing is marked.
    if (m_loaded && (materialBefore != comboValue(m_materialKind) || moneyBefore != comboValue(m_moneyKind)))
        markDirty();
}

// Rejects row 0 and rows past the end; data rows start at 1, as the loops in this file assume.
// Column 0 keeps its text, every other column is blanked, and then the grid's CalcJob runs.
void DocumentEditor::clearRow(EditGrid *grid, int row)
{
    if (row <= 0 || row >= grid->Rows())
        return;
    for (int col = 0; col < grid->Cols(); ++col)
        grid->setTextMatrix(row, col, col == 0 ? grid->TextMatrix(row, 0) : QString());
    grid->CalcJob();
}

// Grows the grid only when the last row was touched. Example: with Rows() = 5, row 4 makes it 6
// rows, while row 2 changes nothing.
void DocumentEditor::addRowAfter(EditGrid *grid, int row)
{
    if (row >= grid->Rows() - 1)
        grid->setRows(grid->Rows() + 1);
}

// The grid's DataGridStaff_LeaveCell is called before its rows are read, as in every dataRows read
// in this file. Empty locations are included in the list.
QStringList DocumentEditor::fileLocations() const
{
    m_files->DataGridStaff_LeaveCell();
    QStringList locations;
    for (const QStringList &row : m_files->dataRows())
        locations << row.value(FileColumn::Location);
    return locations;
}

// The dialog starts in the folder of the row's current location. An empty result means no file was
// chosen, and the row stays unchanged.
void DocumentEditor::chooseFile(int row)
{
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("Open");
    dialog.filter = QStringLiteral("All Files (*)");
    const QString current = m_files->TextMatrix(row, FileColumn::Location).trimmed();
    if (!current.isEmpty()) {
        dialog.directory = QFileInfo(current).absolutePath();
        dialog.fileName = current;
    }
    const QString chosen = Prompter::instance().openFile(dialog);
    if (chosen.isEmpty())
        return;
    m_files->setTextMatrix(row, FileColumn::Location, chosen);
    addRowAfter(m_files, row);
    m_filesChanged = true;
    markDirty();
}

// The bounds check matters because a double click passes the grid's current row, which may be 0 or
// out of range. A missing file gets a warning instead of being handed to shellOpen.
void DocumentEditor::openFile(int row)
{
    if (row <= 0 || row >= m_files->Rows())
        return;
    const QString location = m_files->TextMatrix(row, FileColumn::Location).trimmed();
    if (location.isEmpty())
        return;
    if (!QFileInfo::exists(location)) {
        Prompter::instance().warn(QStringLiteral("The file \"%1\" does not exist (any more).").arg(location),
                                  QStringLiteral("Open"));
        return;
    }
    shellOpen(this, location);
}

// A wired hook replaces PickerWindow::pick. The current key passed is 0, so "nothing chosen" comes
// back as 0, which every caller rejects with a test of <= 0.
qint64 DocumentEditor::pickForGrid(RecordKind kind, EditGrid *grid)
{
    auto pick = DocumentEditorHooks::instance().pick;
    if (!pick)
        pick = &PickerWindow::pick;
    ReminderPause pause;
    return pick(kind, 0, grid, QStringLiteral("ProjectListMG"));
}

// Checks the hidden key column of every other row. A person already listed is refused, and the
// selection moves to that row.
void DocumentEditor::chooseAssignedPerson(int row)
{
    const qint64 person = pickForGrid(RecordKind::Person, m_assign);
    if (person <= 0)
        return;
    for (int r = 1; r < m_assign->Rows(); ++r) {
        if (r != row && m_assign->TextMatrix(r, AssignColumn::PersonKey).toLongLong() == person) {
            Prompter::instance().message(QStringLiteral("This person is present already"), QString(),
                                         Prompter::Buttons::Ok, Prompter::Icon::None);
            m_assign->setRow(r);
            return;
        }
    }
    DataStatus st;
    const QString name = LinkNames::personPlain(*m_gateway, person, &st);
    // If looking up the name fails, the row is left untouched.
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    m_assign->setTextMatrix(row, AssignColumn::Person, name);
    m_assign->setTextMatrix(row, AssignColumn::PersonKey, QString::number(person));
    // Dates are filled only where empty: the assignment date becomes today and the end date the
    // day after, so dates the user typed are kept.
    const QDate day = today().date();
    if (m_assign->TextMatrix(row, AssignColumn::DateAssign).trimmed().isEmpty())
        m_assign->setTextMatrix(row, AssignColumn::DateAssign, cellDateText(day));
    if (m_assign->TextMatrix(row, AssignColumn::DateEnd).trimmed().isEmpty())
        m_assign->setTextMatrix(row, AssignColumn::DateEnd, cellDateText(day.addDays(1)));
    addRowAfter(m_assign, row);
    m_assignChanged = true;
    markDirty();
}

// The list is reparented to the assignment grid, so x and y are grid coordinates. The row is
// remembered for statusChosen.
void DocumentEditor::showStatusList(int row, int x, int y)
{
    m_statusRow = row;
    m_statusList->setParent(m_assign);
    m_statusList->setGeometry(x, y, 180, 120);
    m_statusList->show();
    m_statusList->raise();
    m_statusList->setFocus();
}

// The list is hidden whatever happens. The row is checked again because the grid may have changed
// while the list was open.
void DocumentEditor::statusChosen()
{
    QListWidgetItem *item = m_statusList->currentItem();
    m_statusList->hide();
    if (!item || m_statusRow <= 0 || m_statusRow >= m_assign->Rows())
        return;
    m_assign->setTextMatrix(m_statusRow, AssignColumn::StatusText, item->text());
    // The visible text goes to StatusText and the item's UserRole value to the Status column.
    m_assign->setTextMatrix(m_statusRow, AssignColumn::Status, item->data(Qt::UserRole).toString());
    m_assignChanged = true;
    markDirty();
}

// Material and money rows share their first columns: date, name, unit or
// currency, planned, actual, planned and actual price or rate.
void DocumentEditor::chooseOrderRow(DocumentStore::Page page, int row)
{
    // The MaterialColumn names below serve both grids because of that shared layout; only the key
    // column differs between them.
    const bool material = page == DocumentStore::Page::Material;
    EditGrid *grid = material ? m_material : m_money;
    const qint64 key = pickForGrid(material ? RecordKind::Material : RecordKind::Account, grid);
    if (key <= 0)
        return;
    QStringList nameAndUnit;
    QVariant price;
    bool found = false;
    const DataStatus st = DocumentStore::orderChoice(*m_gateway, page, key, &nameAndUnit, &price, &found);
    // A read error is reported, but the row is filled only when the chosen record was found.
    if (!st)
        Prompter::instance().failure(st);
    if (!found)
        return;
    using namespace MaterialColumn;
    // The row date is the document's creation date, quantities start at 0, and both estimate and
    // actual price take the record's one price.
    grid->setTextMatrix(row, Date, cellDateText(m_dateCreate->date()));
    grid->setTextMatrix(row, Name, nameAndUnit.value(0));
    grid->setTextMatrix(row, Unit, nameAndUnit.value(1));
    grid->setTextMatrix(row, Estimate, QStringLiteral("0"));
    grid->setTextMatrix(row, Actual, QStringLiteral("0"));
    const QString priceText = gridCellText(price, FieldType::Double);
    grid->setTextMatrix(row, EstPrice, priceText);
    grid->setTextMatrix(row, ActPrice, priceText);
    grid->setTextMatrix(row, material ? MaterialKey : MoneyColumn::AccountKey, QString::number(key));
    addRowAfter(grid, row);
    grid->CalcJob();
    (material ? m_materialChanged : m_moneyChanged) = true;
    markDirty();
}

// Takes the child key from column 0 of the current row and opens that document in a modal editor.
void DocumentEditor::openChild()
{
    const int row = m_children->Row();
    const qint64 key = m_children->TextMatrix(row, 0).toLongLong();
    if (key <= 0)
        return;
    const RecordCommands::ModalResult r = RecordCommands::openModal(RecordKind::Document, key, NewRecordPresets(), this);
    if (!r.edit.saved)
        return;
    // Reloads only after a save. The row with the same key is then selected again; if several rows
    // match, the last one wins.
    loadChildren();
    for (int i = 1; i < m_children->Rows(); ++i)
        if (m_children->TextMatrix(i, 0).toLongLong() == key)
            m_children->setRow(i);
}

// Runs before saving, material first, then money, and stops at the first failure after showing its
// page. Columns 4 to 7 must hold numbers. Rows with an estimate or actual are refused when no kind
// is offered and either the page was edited or a kind was stored at load. An untouched order that
// had no stored kind therefore passes.
bool DocumentEditor::checkCells()
{
    struct Order {
        EditGrid *grid;
        QComboBox *kinds;
        bool changed;
        int kindAtLoad;
        QString page;
        QString noKind;
    };
    const Order orders[] = {
        {m_material, m_materialKind, m_materialChanged, m_store.materialKindAtLoad(), QStringLiteral("Material order"),
         QStringLiteral("The material order has rows, but the document has no sender, recipient or task they could "
                        "go to or come from. Choose one on the General page, or empty the material order.")},
        {m_money, m_moneyKind, m_moneyChanged, m_store.moneyKindAtLoad(), QStringLiteral("Money order"),
         QStringLiteral("The money order has rows, but the document has no sender or recipient they could go to or "
                        "come from. Choose one on the General page, or empty the money order.")},
    };
    for (const Order &o : orders) {
        o.grid->DataGridStaff_LeaveCell();
        const QVector<QStringList> rows = o.grid->dataRows();
        const auto bad = DocumentRows::firstNonNumber(rows, {4, 5, 6, 7}, pageCaptions(o.grid), o.page);
        if (bad) {
            m_tabs->setCurrentWidget(o.grid->parentWidget());
            o.grid->setRow(bad->gridRow);
            o.grid->setCol(bad->column);
            Prompter::instance().warn(bad->message);
            return false;
        }
        // kindAtLoad != 0 keeps a document whose stored kind became impossible from saving its
        // rows unchanged.
        if (o.kinds->count() == 0 && (o.changed || o.kindAtLoad != 0) && DocumentRows::hasOrderRows(rows, 4, 5)) {
            m_tabs->setCurrentWidget(o.grid->parentWidget());
            Prompter::instance().warn(o.noKind);
            return false;
        }
    }
    return true;
}

// Copies the rows of the four writable grids and their change flags; the children grid is not part
// of the pages.
DocumentPages DocumentEditor::shownPages() const
{
    DocumentPages pages;
    for (EditGrid *grid : {m_files, m_assign, m_material, m_money})
        grid->DataGridStaff_LeaveCell();
    pages.files = m_files->dataRows();
    pages.assigned = m_assign->dataRows();
    pages.material = m_material->dataRows();
    pages.money = m_money->dataRows();
    pages.filesChanged = m_filesChanged;
    pages.assignedChanged = m_assignChanged;
    pages.materialChanged = m_materialChanged;
    pages.moneyChanged = m_moneyChanged;
    return pages;
}

} // namespace tess
