/*
 * A modal dialog for editing the dated detail rows behind one task line: a person's or a
 * material's estimate or actual. open checks the keys and builds the dialog. load takes the rows
 * from the pending set for the request's kind, setUpGrid lays them out with an entry row below,
 * and the size is restored and the dialog placed before exec. Accepting checks the cells, turns
 * them back into rows, totals them and stores them in the pending set, and the quantity and
 * average rate become the Result. Cancelling leaves the Result not ok, and both paths remember the
 * window size per kind in settings, in twips.
 */
#include "WorkDetailDialog.h"

#include "ui/app/FormFont.h"
#include "core/app/Prompter.h"
#include "core/app/settings/Settings.h"
#include "core/app/settings/WindowPlacement.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/work/PendingWorkRows.h"
#include "core/editors/work/WorkDetailRows.h"
#include "core/editors/work/WorkLookups.h"
#include "core/editors/work/WorkTotals.h"
#include "ui/lists/ListWindowHooks.h"
#include "core/reports/CellDate.h"
#include "core/reports/CellNumber.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/CellEditorKind.h"
#include "ui/widgets/EditGrid.h"

#include <QPushButton>
#include <QScreen>

namespace tess {

namespace {

// All sizes here are in twips and go through px before reaching Qt.
constexpr int ColumnWidthTwips = 1200;
constexpr int DefaultHeightTwips = 3500;
constexpr int DefaultWidthTwips = 4500;

// Uses 96 DPI when there is no widget or it reports no positive DPI.
double dpiOf(const QWidget *w)
{
    return w && w->logicalDpiY() > 0 ? w->logicalDpiY() : 96;
}

int px(const QWidget *w, int twips)
{
    return twipsToPixels(twips, dpiOf(w));
}

int twipsOf(const QWidget *w, int pixels)
{
    return pixelsToTwips(pixels, dpiOf(w));
}

// Only a positive whole number counts, so an empty, zero or non-numeric value in the first section
// falls through to the fallback section, then to the default.
int sizeSetting(const QString &section, const QString &fallbackSection, const QString &key, int fallback)
{
    bool ok = false;
    int v = readSetting(section, key).trimmed().toInt(&ok);
    if (ok && v > 0)
        return v;
    v = readSetting(fallbackSection, key).trimmed().toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

} // namespace

WorkDetailDialog::WorkDetailDialog(PendingWorkRows &pending, DataGateway &gateway, QWidget *parent)
    : QDialog(parent), m_pending(pending), m_gateway(gateway)
{
    setObjectName(QStringLiteral("frmActual"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    buildUi();
}

WorkDetailDialog::~WorkDetailDialog() = default;

// This section is both read and written. fallbackSizeSection, with the two parts in the other
// order, is only ever read.
QString WorkDetailDialog::sizeSection(WorkRowKind kind)
{
    return WorkRowKinds::mode(kind) + QStringLiteral("Actual");
}

QString WorkDetailDialog::fallbackSizeSection(WorkRowKind kind)
{
    return QStringLiteral("Actual") + WorkRowKinds::mode(kind);
}

void WorkDetailDialog::buildUi()
{
    m_grid = new EditGrid(this);
    m_grid->setObjectName(QStringLiteral("DataGridStaff"));
    m_grid->setAccessibleName(QStringLiteral("Rows"));
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_ok, &QPushButton::clicked, this, &WorkDetailDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &WorkDetailDialog::reject);
    connect(m_grid, &EditGrid::CellChanged, this, &WorkDetailDialog::onCellChanged);
    connect(m_grid, &EditGrid::LeaveCell, this, &WorkDetailDialog::onLeaveCell);
    // A default size until restoreSize applies the remembered one.
    resize(px(this, DefaultWidthTwips), px(this, DefaultHeightTwips));
}

bool WorkDetailDialog::load(const Request &request)
{
    m_request = request;
    // The Result starts not ok, with zero quantity and the previous cost, so any early return
    // reports nothing changed.
    m_result = Result{false, 0, request.previousCost};
    setWindowTitle(request.caption);
    WorkRows rows;
    const DataStatus st =
        m_pending.set(request.kind).load(m_gateway, request.task, request.other, &rows);
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    // The loaded rows are kept so accept can pair the edited cells with them in fromCells.
    m_shown = rows;
    setUpGrid(rows);
    applyFormFont(this);
    return true;
}

// Builds an empty in-memory recordset only to give the grid its columns. Field 0 is the hidden
// key, and the date fields are the first header for materials and the first two for persons.
void WorkDetailDialog::setUpGrid(const WorkRows &rows)
{
    const WorkRowKind kind = m_request.kind;
    const bool material = WorkRowKinds::isMaterial(kind);
    Recordset empty;
    empty.appendField(QStringLiteral("PKey"), FieldType::Integer);
    const QStringList names = WorkDetailRows::headers(kind);
    for (int i = 0; i < names.size(); ++i) {
        const bool date = material ? i == 0 : i < 2;
        empty.appendField(names.at(i), date ? FieldType::Date : FieldType::Double);
    }
    empty.openInMemory();
    m_grid->loadRecordset(empty);
    m_grid->setColWidth(0, 0);
    for (int c = 0; c < m_grid->Cols(); ++c)
        m_grid->setTextMatrix(1, c, QString()); // an empty load shows "0" in number cells
    // Grid column c shows header c-1, because column 0 is the key; for a person, columns 1 and 2
    // become date cells and the rest spin cells.
    for (int c = 1; c <= names.size(); ++c) {
        m_grid->ColName(c, names.at(c - 1));
        m_grid->setColWidth(c, ColumnWidthTwips);
        const bool date = material ? c == 1 : c <= 2;
        m_grid->setColData(c, date ? DateCell : SpinCell);
    }
    // One row per loaded row plus row 0, so loaded row r lands on grid row r+1.
    m_grid->setRows(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = WorkDetailRows::cells(kind, rows.at(r));
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setTextMatrix(r + 1, c, cells.at(c));
    }
    appendEntryRow();
}

// The last row is the entry row: blank but for the dates offered.
void WorkDetailDialog::appendEntryRow()
{
    // last must be at least 1 so row 0 is never taken as the entry row. A blank last row is
    // reused, otherwise a row is appended.
    int last = m_grid->Rows() - 1;
    bool blank = last >= 1;
    for (int c = 0; blank && c < m_grid->Cols(); ++c)
        blank = m_grid->TextMatrix(last, c).isEmpty();
    if (!blank) {
        m_grid->setRows(m_grid->Rows() + 1);
        last = m_grid->Rows() - 1;
    }
    // Missing request dates fall back to today; materials get only a start date.
    const QDate start = (m_request.start.isValid() ? m_request.start : today()).date();
    const QDate end = (m_request.end.isValid() ? m_request.end : today()).date();
    m_grid->setTextMatrix(last, 1, cellDateText(start));
    if (!WorkRowKinds::isMaterial(m_request.kind))
        m_grid->setTextMatrix(last, 2, cellDateText(end));
}

void WorkDetailDialog::onCellChanged(int col, int row)
{
    const WorkRowKind kind = m_request.kind;
    // Only quantity edits matter, and a rate is filled in only when the rate cell is blank, so a
    // rate the user typed stays.
    if (col != WorkDetailRows::quantityColumn(kind))
        return;
    const int rateCol = WorkDetailRows::rateColumn(kind);
    if (!m_grid->TextMatrix(row, rateCol).trimmed().isEmpty())
        return;
    const double rate = WorkRowKinds::isMaterial(kind) ? WorkLookups::materialUnitCost(m_gateway, m_request.other)
                                                       : WorkLookups::personHourlyRate(m_gateway, m_request.other);
    m_grid->setTextMatrix(row, rateCol, QString::number(rate, 'g', 15));
}

void WorkDetailDialog::onLeaveCell(int, int)
{
    const int last = m_grid->Rows() - 1;
    // A nonzero quantity in the entry row makes it a data row. The grid grows by one, and
    // appendEntryRow then finds that new blank row and writes its dates.
    if (cellNumberOrZero(m_grid->TextMatrix(last, WorkDetailRows::quantityColumn(m_request.kind))) != 0) {
        m_grid->setRows(last + 2);
        appendEntryRow();
    }
}

QVector<QStringList> WorkDetailDialog::gridRows() const
{
    return m_grid->dataRows();
}

void WorkDetailDialog::accept()
{
    // Leaving the cell first makes the cell being edited count in the check and the rows.
    m_grid->DataGridStaff_LeaveCell();
    // A refusal keeps the dialog open with nothing stored.
    if (const QString why = WorkDetailRows::numbersRefusal(m_request.kind, gridRows()); !why.isEmpty()) {
        Prompter::instance().warn(why);
        return;
    }
    const WorkRows rows =
        WorkDetailRows::fromCells(m_request.kind, gridRows(), m_shown, QDate::currentDate());
    const WorkTotals totals = WorkTotals::of(rows);
    m_result.quantity = totals.quantity;
    // averageRate receives the previous cost to fall back on.
    m_result.cost = totals.averageRate(m_request.previousCost);
    m_result.ok = true;
    // The pending set is replaced only here, so cancelling leaves it as load found it.
    m_pending.set(m_request.kind).replace(m_request.task, m_request.other, rows);
    saveSize();
    QDialog::accept();
}

void WorkDetailDialog::reject()
{
    // The size is remembered on cancel too.
    m_result.ok = false;
    saveSize();
    QDialog::reject();
}

void WorkDetailDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int gap = px(this, 20);
    const QSize okSize = m_ok->sizeHint();
    const QSize cancelSize = m_cancel->sizeHint();
    // The buttons sit at the bottom right and the grid fills the space above them; qMax keeps its
    // height from going negative in a very small window.
    const int buttonsTop = height() - cancelSize.height() - gap;
    m_grid->setGeometry(0, 0, width(), qMax(0, buttonsTop - gap));
    const int cancelLeft = width() - px(this, 150) - cancelSize.width();
    m_cancel->setGeometry(cancelLeft, buttonsTop, cancelSize.width(), cancelSize.height());
    m_ok->setGeometry(cancelLeft - px(this, 100) - okSize.width(), buttonsTop, okSize.width(), okSize.height());
}

void WorkDetailDialog::restoreSize()
{
    const QString section = sizeSection(m_request.kind);
    const QString fallback = fallbackSizeSection(m_request.kind);
    // Every column in view when the window opens (the rates sit at the
    // right end); a remembered size that is wider stays.
    int columnsTwips = 0;
    // ColWidth is read in twips, matching the widths set in setUpGrid. For example, a hidden key
    // column and four 1200-twip columns make 4800, so the least width is 5400 and beats the
    // default of 4500.
    for (int c = 0; c < m_grid->Cols(); ++c)
        columnsTwips += qMax(0, m_grid->ColWidth(c));
    const int least = columnsTwips + 600; // the row marks, frame and scroll bar
    resize(px(this, qMax(least, sizeSetting(section, fallback, QStringLiteral("MWidth"), DefaultWidthTwips))),
           px(this, sizeSetting(section, fallback, QStringLiteral("MHeight"), DefaultHeightTwips)));
}

void WorkDetailDialog::saveSize()
{
    const QString section = sizeSection(m_request.kind);
    // Stored in twips, so a size saved at one DPI restores to the same physical size at another.
    writeSetting(section, QStringLiteral("MHeight"), QString::number(twipsOf(this, height())));
    writeSetting(section, QStringLiteral("MWidth"), QString::number(twipsOf(this, width())));
}

WorkDetailDialog::Result WorkDetailDialog::open(PendingWorkRows &pending, DataGateway &gateway, const Request &request,
                                                QWidget *parent, const QPoint &cellTopLeft)
{
    Result none{false, 0, request.previousCost};
    // A missing task or record key returns the unchanged Result without building a dialog.
    if (request.task <= 0 || request.other <= 0)
        return none;
    WorkDetailDialog dialog(pending, gateway, parent);
    if (!dialog.load(request))
        return none;
    dialog.restoreSize();
    // A cell in the lower half of the screen puts the dialog above it, otherwise below. Both
    // coordinates are then clamped into the available area, and qMax keeps each bound valid when
    // the dialog is larger than the area.
    if (!cellTopLeft.isNull()) {
        QScreen *screen = parent ? parent->screen() : dialog.screen();
        // A fixed area is used when neither the parent nor the dialog has a screen.
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
        int y = cellTopLeft.y() > area.center().y() ? cellTopLeft.y() - dialog.height() + px(&dialog, 300)
                                                    : cellTopLeft.y() + px(&dialog, 570);
        int x = cellTopLeft.x() - px(&dialog, 1500);
        x = qBound(area.left(), x, qMax(area.left(), area.right() - dialog.width()));
        y = qBound(area.top(), y, qMax(area.top(), area.bottom() - dialog.height()));
        dialog.move(x, y);
    }
    {
        // The pause lives only in this block, so it covers exactly the time exec runs.
        ReminderPause pause;
        dialog.exec();
    }
    return dialog.result();
}

} // namespace tess
