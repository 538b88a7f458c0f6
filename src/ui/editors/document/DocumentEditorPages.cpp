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
#include "core/editors/LatestCurrencyRate.h"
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
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace tess {

namespace {

constexpr int kWindowsRed = 0x0000FF;
constexpr int kWindowsBlue = 0xFF0000;

const QString kKindDocument = QStringLiteral("Document");

QString keyText(qint64 key) { return QString::number(key > 0 ? key : -99); }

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

void DocumentEditor::loadPages()
{
    loadFiles();
    loadAssigned();
    loadMaterial();
    loadMoney();
    loadChildren();
    m_filesChanged = m_assignChanged = m_materialChanged = m_moneyChanged = false;
    rebuildKinds();
    const DocumentParties p = parties();
    m_materialPartyAtLoad = OrderKinds::materialParty(m_materialKindAtLoad, p);
    m_moneyPartyAtLoad = OrderKinds::moneyParty(m_moneyKindAtLoad, p);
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
            chooseMaterial(row);
    });
    connect(m_money, &EditGrid::AddClick, this, [this](int col, int row) {
        if (col == MoneyColumn::Account)
            chooseAccount(row);
    });
    connect(m_children, &EditGrid::DblClick, this, &DocumentEditor::openChild);
    const auto track = [this](EditGrid *grid, bool *changed) {
        const auto mark = [this, grid, changed](int, int row) {
            *changed = true;
            addRowAfter(grid, row);
            markDirty();
        };
        connect(grid, &EditGrid::CellChanged, this, mark);
        connect(grid, &EditGrid::UpClick, this, mark);
        connect(grid, &EditGrid::DownClick, this, mark);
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
    connect(m_materialKind, &QComboBox::activated, this, [this] { m_materialKindWanted = int(m_materialKind->currentData().toInt()); });
    connect(m_moneyKind, &QComboBox::activated, this, [this] { m_moneyKindWanted = int(m_moneyKind->currentData().toInt()); });
}

bool DocumentEditor::loadGrid(EditGrid *grid, const QString &sql)
{
    Recordset rs;
    const DataStatus st = m_gateway->openRecordset(rs, sql);
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    showRows(grid, rs);
    return true;
}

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
    // Named columns: the grid's positions are fixed whatever the table's order.
    if (!loadGrid(m_files, QStringLiteral("select PKey, FileLocation, Notes, DocumentKey from DocumentFiles where DocumentKey=")
                               + keyText(m_request.key)))
        return;
    applyPageColumns(m_files, {{FileColumn::Location, QStringLiteral("File location"), 3500, TextPickerCell},
                               {FileColumn::Comments, QStringLiteral("Comments"), 3500, TextCell}});
}

void DocumentEditor::loadAssigned()
{
    if (!loadGrid(m_assign, QStringLiteral("select * from DocumentAssignList where DocumentKey=") + keyText(m_request.key)))
        return;
    applyPageColumns(m_assign, {{AssignColumn::Person, QStringLiteral("Person"), 2300, PickerCell},
                                {AssignColumn::DateAssign, QStringLiteral("Date Assign"), 1000, DateCell},
                                {AssignColumn::DateEnd, QStringLiteral("Date End"), 1000, DateCell},
                                {AssignColumn::Resolution, QStringLiteral("Resolution"), 2200, MemoCell},
                                {AssignColumn::Notes, QStringLiteral("Notes"), 2000, MemoCell},
                                {AssignColumn::StatusText, QStringLiteral("Execution Status"), 1400, ActionCellRight}});
}

void DocumentEditor::loadMaterial()
{
    setOrderTotals(m_material);
    Recordset rs;
    const DataStatus st = m_gateway->openRecordset(
        rs, QStringLiteral("select * from MaterialDocument where DocumentKey=") + keyText(m_request.key));
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    // Outgoing quantities are stored negative and read as positive.
    m_materialKindAtLoad = wholeOrZero(m_rs.value(QStringLiteral("TypeMatOp")));
    m_materialKindWanted = m_materialKindAtLoad;
    if (m_materialKindAtLoad == 2 || m_materialKindAtLoad == 3) {
        for (int i = 1; i <= rs.recordCount(); ++i) {
            rs.setAbsolutePosition(i);
            for (const char *field : {"EstQuantity", "Quantity"}) {
                const QVariant v = rs.value(QString::fromLatin1(field));
                if (!v.isNull())
                    rs.setValue(QString::fromLatin1(field), -v.toDouble());
            }
        }
    }
    showRows(m_material, rs);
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
    m_moneyKindAtLoad = wholeOrZero(m_rs.value(QStringLiteral("TypeMonOp")));
    m_moneyKindWanted = m_moneyKindAtLoad;
    if (!loadGrid(m_money, QStringLiteral("select * from MonAccountDocument where DocumentKey=") + keyText(m_request.key)))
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

void DocumentEditor::loadChildren()
{
    m_children->setCellLocked(true);
    if (!loadGrid(m_children, QStringLiteral("select PKey,DocumentName,DateCreate,DateRepl,CompanyToN,PersonToN,StatusDesc "
                                             "from DocumentList where ParentD=")
                                  + keyText(m_request.key)))
        return;
    applyPageColumns(m_children, {{1, QStringLiteral("Child document"), 2500, 0},
                                  {2, QStringLiteral("Date create"), 1000, 0},
                                  {3, QStringLiteral("Date reply"), 1000, 0},
                                  {4, QStringLiteral("To Company"), 1800, 0},
                                  {5, QStringLiteral("To Person"), 1800, 0},
                                  {6, QStringLiteral("Status"), 1100, 0}});
}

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
    if (m_loaded && (materialBefore != comboValue(m_materialKind) || moneyBefore != comboValue(m_moneyKind)))
        markDirty();
}

void DocumentEditor::clearRow(EditGrid *grid, int row)
{
    if (row <= 0 || row >= grid->Rows())
        return;
    for (int col = 0; col < grid->Cols(); ++col)
        grid->setTextMatrix(row, col, col == 0 ? grid->TextMatrix(row, 0) : QString());
    grid->CalcJob();
}

void DocumentEditor::addRowAfter(EditGrid *grid, int row)
{
    if (row >= grid->Rows() - 1)
        grid->setRows(grid->Rows() + 1);
}

QStringList DocumentEditor::fileLocations() const
{
    m_files->DataGridStaff_LeaveCell();
    QStringList locations;
    for (const QStringList &row : m_files->dataRows())
        locations << row.value(FileColumn::Location);
    return locations;
}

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

qint64 DocumentEditor::pickForGrid(const QString &kind, EditGrid *grid)
{
    auto pick = DocumentEditorHooks::instance().pick;
    if (!pick)
        pick = &PickerWindow::pick;
    ReminderPause pause;
    return pick(kind, 0, grid, QStringLiteral("ProjectListMG"));
}

void DocumentEditor::chooseAssignedPerson(int row)
{
    const qint64 person = pickForGrid(QStringLiteral("Person"), m_assign);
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
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    m_assign->setTextMatrix(row, AssignColumn::Person, name);
    m_assign->setTextMatrix(row, AssignColumn::PersonKey, QString::number(person));
    const QDate day = today().date();
    if (m_assign->TextMatrix(row, AssignColumn::DateAssign).trimmed().isEmpty())
        m_assign->setTextMatrix(row, AssignColumn::DateAssign, cellDateText(day));
    if (m_assign->TextMatrix(row, AssignColumn::DateEnd).trimmed().isEmpty())
        m_assign->setTextMatrix(row, AssignColumn::DateEnd, cellDateText(day.addDays(1)));
    addRowAfter(m_assign, row);
    m_assignChanged = true;
    markDirty();
}

void DocumentEditor::showStatusList(int row, int x, int y)
{
    m_statusRow = row;
    m_statusList->setParent(m_assign);
    m_statusList->setGeometry(x, y, 180, 120);
    m_statusList->show();
    m_statusList->raise();
    m_statusList->setFocus();
}

void DocumentEditor::statusChosen()
{
    QListWidgetItem *item = m_statusList->currentItem();
    m_statusList->hide();
    if (!item || m_statusRow <= 0 || m_statusRow >= m_assign->Rows())
        return;
    m_assign->setTextMatrix(m_statusRow, AssignColumn::StatusText, item->text());
    m_assign->setTextMatrix(m_statusRow, AssignColumn::Status, item->data(Qt::UserRole).toString());
    m_assignChanged = true;
    markDirty();
}

bool DocumentEditor::pickOrderRecord(const QString &kind, EditGrid *grid, const QString &select, Recordset &rs,
                                     qint64 *key)
{
    *key = pickForGrid(kind, grid);
    if (*key <= 0)
        return false;
    const DataStatus st = m_gateway->openRecordset(rs, select + QString::number(*key));
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    if (rs.recordCount() == 0)
        return false;
    rs.moveFirst();
    return true;
}

// Material and money rows share their first columns: date, name, unit or
// currency, planned, actual, planned and actual price or rate.
void DocumentEditor::fillOrderRow(EditGrid *grid, int row, const QStringList &nameAndUnit, const QString &price,
                                  int keyColumn, qint64 key, bool *changed)
{
    using namespace MaterialColumn;
    grid->setTextMatrix(row, Date, cellDateText(m_dateCreate->date()));
    grid->setTextMatrix(row, Name, nameAndUnit.value(0));
    grid->setTextMatrix(row, Unit, nameAndUnit.value(1));
    grid->setTextMatrix(row, Estimate, QStringLiteral("0"));
    grid->setTextMatrix(row, Actual, QStringLiteral("0"));
    grid->setTextMatrix(row, EstPrice, price);
    grid->setTextMatrix(row, ActPrice, price);
    grid->setTextMatrix(row, keyColumn, QString::number(key));
    addRowAfter(grid, row);
    grid->CalcJob();
    *changed = true;
    markDirty();
}

void DocumentEditor::chooseMaterial(int row)
{
    Recordset rs;
    qint64 material = 0;
    if (!pickOrderRecord(QStringLiteral("Material"), m_material,
                         QStringLiteral("select PKey,MaterialName,MUnit,Cost from Material where PKey="), rs, &material))
        return;
    fillOrderRow(m_material, row,
                 {nullToEmpty(rs.value(QStringLiteral("MaterialName"))), nullToEmpty(rs.value(QStringLiteral("MUnit")))},
                 gridCellText(rs.value(QStringLiteral("Cost")), FieldType::Double), MaterialColumn::MaterialKey, material,
                 &m_materialChanged);
}

void DocumentEditor::chooseAccount(int row)
{
    Recordset rs;
    qint64 account = 0;
    if (!pickOrderRecord(QStringLiteral("Account"), m_money,
                         QStringLiteral("select AccountName,CurrencyName from MonAccount where PKey="), rs, &account))
        return;
    DataStatus st;
    const QString rate = gridCellText(latestCurrencyRate(*m_gateway, int(account), &st), FieldType::Double);
    if (!st)
        Prompter::instance().failure(st);
    fillOrderRow(m_money, row,
                 {nullToEmpty(rs.value(QStringLiteral("AccountName"))), nullToEmpty(rs.value(QStringLiteral("CurrencyName")))},
                 rate, MoneyColumn::AccountKey, account, &m_moneyChanged);
}

void DocumentEditor::openChild()
{
    const int row = m_children->Row();
    const qint64 key = m_children->TextMatrix(row, 0).toLongLong();
    if (key <= 0)
        return;
    const RecordCommands::ModalResult r = RecordCommands::openModal(RecordKind::Document, key, NewRecordPresets(), this);
    if (!r.edit.saved)
        return;
    loadChildren();
    for (int i = 1; i < m_children->Rows(); ++i)
        if (m_children->TextMatrix(i, 0).toLongLong() == key)
            m_children->setRow(i);
}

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
        {m_material, m_materialKind, m_materialChanged, m_materialKindAtLoad, QStringLiteral("Material order"),
         QStringLiteral("The material order has rows, but the document has no sender, recipient or task they could "
                        "go to or come from. Choose one on the General page, or empty the material order.")},
        {m_money, m_moneyKind, m_moneyChanged, m_moneyKindAtLoad, QStringLiteral("Money order"),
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
        if (o.kinds->count() == 0 && (o.changed || o.kindAtLoad != 0) && DocumentRows::hasOrderRows(rows, 4, 5)) {
            m_tabs->setCurrentWidget(o.grid->parentWidget());
            Prompter::instance().warn(o.noKind);
            return false;
        }
    }
    return true;
}

DataStatus DocumentEditor::writePages(qint64 key, int userKey)
{
    const QString owner = QString::number(key);
    const auto write = [this, &owner](const QString &table,
                                      const std::function<ChildRowSync::Result(Recordset &)> &apply) {
        Recordset stored;
        DataStatus st = m_gateway->openRecordset(stored, QStringLiteral("select * from ") + table
                                                             + QStringLiteral(" where DocumentKey=") + owner);
        if (!st)
            return st;
        const ChildRowSync::Result r = apply(stored);
        if (!r.status)
            return r.status;
        return stored.hasPendingChanges() ? m_gateway->saveRecordset(stored) : DataStatus::success();
    };
    DataStatus st;
    if (m_filesChanged) {
        m_files->DataGridStaff_LeaveCell();
        st = write(QStringLiteral("DocumentFiles"),
                   [&](Recordset &rs) { return DocumentRows::applyFiles(m_files->dataRows(), key, rs); });
        if (!st)
            return st;
    }
    if (m_assignChanged) {
        m_assign->DataGridStaff_LeaveCell();
        st = write(QStringLiteral("DocumentAssign"),
                   [&](Recordset &rs) { return DocumentRows::applyAssigned(m_assign->dataRows(), key, today(), rs); });
        if (!st)
            return st;
    }
    const RowStamp stamp{userKey, QDateTime::currentDateTime()};
    const DocumentParties p = parties();
    const int materialKind = int(comboValue(m_materialKind));
    const OrderParty material = OrderKinds::materialParty(materialKind, p);
    // Rows follow the kind: a new kind or party rewrites every row.
    if (materialKind != 0 && (m_materialChanged || materialKind != m_materialKindAtLoad || !(material == m_materialPartyAtLoad))) {
        st = write(QStringLiteral("MaterialAction"), [&](Recordset &rs) {
            return DocumentRows::applyMaterial(m_material->dataRows(), key, material, stamp, rs);
        });
        if (!st)
            return st;
    }
    const int moneyKind = int(comboValue(m_moneyKind));
    const OrderParty money = OrderKinds::moneyParty(moneyKind, p);
    if (moneyKind != 0 && (m_moneyChanged || moneyKind != m_moneyKindAtLoad || !(money == m_moneyPartyAtLoad))) {
        st = write(QStringLiteral("MonAccountAction"), [&](Recordset &rs) {
            return DocumentRows::applyMoney(m_money->dataRows(), key, money, stamp, rs);
        });
        if (!st)
            return st;
    }
    return st;
}

} // namespace tess
