/*
 * A spreadsheet-style editing control: a table view over EditGridModel, where public row numbers
 * count the caption row as row 0, so data row 1 is model row 0. Entering a cell opens one
 * persistent editor from EditGridDelegate. Leaving the cell writes the editor's text back through
 * the delegate, recolours the cell, emits LeaveCell and recalculates the estimate and actual
 * totals shown in two read-only boxes under the grid. Memo columns edit in a floating MemoBox
 * instead. loadRecordset fills the model and records a typed "shadow" recordset, which PreviewGrid
 * refills from the cells for printing. The flags m_loading, m_writing and m_settingWidth keep
 * signals raised by the grid's own changes from being treated as user actions.
 */
#include "EditGrid.h"

#include "CellEditor.h"
#include "CellEditorKind.h"
#include "EditGridDelegate.h"
#include "EditGridModel.h"
#include "EditGridView.h"
#include "MemoBox.h"

#include "core/app/Prompter.h"
#include "core/data/Recordset.h"
#include "core/reports/CellDate.h"
#include "core/reports/CellNumber.h"
#include "core/reports/GridCellText.h"
#include "core/reports/GridColumns.h"
#include "core/reports/GridTotals.h"
#include "core/reports/ReportData.h"
#include "core/reports/Twips.h"
#include "core/reports/WindowsColor.h"
#include "ui/reports/PrintGridReport.h"
#include "ui/reports/ReportDestination.h"

#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace tess {

namespace {
// Lengths here are in twips; px() turns them into pixels at the widget's logical DPI.
constexpr int MinRowHeightTwips = 315;
constexpr int MemoHeightTwips = 1155;
// A Windows-style colour value, turned into a QColor by colorFromWindows for the total boxes'
// background.
constexpr int TotalsBackColor = 0x00C0FFFF;
// Width for numeric and date columns, and for any column setCols adds or applyColumnWidth has to
// pad in.
constexpr int NumberColumnWidth = 1200;
constexpr int TextColumnWidth = 1700;

// The box is read-only and takes no focus, so Tab passes it by. It shows a formatted zero until
// the first CalcJob.
QLineEdit *makeTotalBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colorFromWindows(TotalsBackColor));
    box->setPalette(p);
    box->setText(formatTotal(0));
    return box;
}

// Reduces a field type to one of the four types the shadow recordset keeps; any other type becomes
// Text, so PreviewGrid stores that column's raw cell text.
int shadowType(int type)
{
    switch (type) {
    case FieldType::Double:
    case FieldType::Integer:
    case FieldType::Date:
        return type;
    default:
        return FieldType::Text;
    }
}

} // namespace

// Starts as two text-width columns and two grid rows: the caption row and one data row.
EditGrid::EditGrid(QWidget *parent)
    : QWidget(parent)
    , m_model(new EditGridModel(this))
{
    setObjectName(QStringLiteral("EditGrid"));
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("FrameStaff"));

    m_view = new EditGridView(m_frame);
    m_view->setModel(m_model);
    m_delegate = new EditGridDelegate(m_model, this);
    m_view->setItemDelegate(m_delegate);
    m_view->verticalHeader()->hide();
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_view->setWordWrap(false);
    m_view->horizontalHeader()->setHighlightSections(false);

    m_memo = new MemoBox(m_frame);
    m_memo->hide();
    m_estBox = makeTotalBox(QStringLiteral("txtEstJob"), m_frame);
    m_estBox->setAccessibleName(QStringLiteral("Estimated total"));
    m_actBox = makeTotalBox(QStringLiteral("txtActJob"), m_frame);
    m_actBox->setAccessibleName(QStringLiteral("Actual total"));
    m_totalLabel = new QLabel(QStringLiteral("Total job,$:"), m_frame);
    m_totalLabel->setObjectName(QStringLiteral("lblTotal"));
    QFont bold = m_totalLabel->font();
    bold.setBold(true);
    m_totalLabel->setFont(bold);
    m_estBox->hide();
    m_actBox->hide();
    m_totalLabel->hide();

    connect(m_view, &EditGridView::leavingCell, this, &EditGrid::leaveCell);
    // Resetting the model moves the current cell, and m_loading keeps that from opening editors or
    // emitting RowColChange. Focus goes into the new editor only when the keyboard focus is
    // already inside the grid, so a host calling setRow does not pull the focus in.
    connect(m_view, &EditGridView::enteredCell, this, [this](const QModelIndex &current) {
        if (m_loading)
            return;
        enterCell(current, focusIsInside() ? Focus::ToEditor : Focus::Keep);
        emit RowColChange();
    });
    // The view asks the grid whether a typed key or Delete was handled; a false return lets the
    // view do its own handling.
    m_view->setActivator([this](const QModelIndex &index, const QString &typed) { return activate(index, typed); });
    m_view->setDeleter([this](const QModelIndex &index) { return deleteKey(index); });
    connect(m_view, &EditGridView::reenterRequested, this,
            [this](const QModelIndex &index) { enterCell(index, Focus::ToEditor); });
    connect(m_view, &EditGridView::cellDoubleClicked, this, &EditGrid::doubleClicked);
    connect(m_view, &EditGridView::scrolled, this, &EditGrid::onScrolled);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_loading)
            emit SelChange();
    });
    // Only user drags are stored, as twips. m_settingWidth skips the resizes applyColumnWidth
    // makes, so a rounded pixel width is never converted back over the stored twips.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (m_settingWidth || col < 0 || col >= m_colWidths.size())
            return;
        m_colWidths[col] = twips(size);
    });
    // Ctrl-style commit puts the focus back on the grid, while losing focus commits and leaves the
    // focus where it went.
    connect(m_memo, &MemoBox::commitRequested, this, [this] { commitMemo(true); });
    connect(m_memo, &MemoBox::focusLeft, this, [this] { commitMemo(false); });
    connect(m_memo, &MemoBox::cancelRequested, this, &EditGrid::cancelMemo);

    m_model->setColumns(2);
    m_model->setGridRows(2);
    m_colWidths = {TextColumnWidth, TextColumnWidth};
    applyColumnWidth(0);
    applyColumnWidth(1);
    applyRowHeight();
}

EditGrid::~EditGrid() = default;

int EditGrid::px(int tw) const
{
    return twipsToPixels(tw, logicalDpiX());
}

int EditGrid::twips(int pixels) const
{
    return pixelsToTwips(pixels, logicalDpiX());
}

// Public row numbers count the caption as row 0. So row 1 is model row 0, and row 0 or less gives
// an invalid index.
QModelIndex EditGrid::modelIndex(int row, int col) const
{
    return m_model->index(row - 1, col);
}

bool EditGrid::focusIsInside() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// --- Grid properties ---------------------------------------------------

int EditGrid::Rows() const
{
    // Counts the caption row, so a grid with three data rows reports 4.
    return m_model->gridRows();
}

void EditGrid::setRows(int rows)
{
    // Never fewer than one row: the caption row alone.
    m_model->setGridRows(qMax(1, rows));
}

int EditGrid::Cols() const
{
    return m_model->columnCount();
}

void EditGrid::setCols(int cols)
{
    // Growing the grid pads the width list with NumberColumnWidth and applies the new widths;
    // shrinking drops the widths of the removed columns.
    const int old = m_model->columnCount();
    m_model->setColumns(qMax(0, cols));
    m_colWidths.resize(qMax(0, cols), NumberColumnWidth);
    for (int c = old; c < cols; ++c)
        applyColumnWidth(c);
}

// Row numbers are 1-based, and 0 means there is no current cell.
int EditGrid::Row() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void EditGrid::setRow(int row)
{
    // Keeps the current column. ClearAndSelect leaves the new cell as the only selected one, and
    // an out-of-range row is ignored.
    const QModelIndex index = modelIndex(row, qMax(0, Col()));
    if (index.isValid())
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

int EditGrid::Col() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.column() : 0;
}

void EditGrid::setCol(int col)
{
    const QModelIndex index = modelIndex(qMax(1, Row()), col);
    if (index.isValid())
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// Gives the row of the last selected index, in selectedIndexes() order, that lies off the current
// row; with only the current row selected it gives Row().
int EditGrid::RowSel() const
{
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    int result = Row();
    for (const QModelIndex &i : selected) {
        if (i.row() + 1 != Row())
            result = i.row() + 1;
    }
    return result;
}

// Returns to cell selection, then selects the rectangle from the current cell down or up to `row`,
// within the current column.
void EditGrid::setRowSel(int row)
{
    setSelectionMode(0);
    const QModelIndex from = modelIndex(Row(), Col());
    const QModelIndex to = modelIndex(row, Col());
    if (from.isValid() && to.isValid())
        m_view->selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
}

// Works like RowSel, for columns.
int EditGrid::ColSel() const
{
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    int result = Col();
    for (const QModelIndex &i : selected) {
        if (i.column() != Col())
            result = i.column();
    }
    return result;
}

void EditGrid::setColSel(int col)
{
    const QModelIndex from = modelIndex(Row(), Col());
    const QModelIndex to = modelIndex(Row(), col);
    if (from.isValid() && to.isValid())
        m_view->selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
}

int EditGrid::TopRow() const
{
    // rowAt(0) gives -1 on an empty view, which is reported as row 1.
    const int row = m_view->rowAt(0);
    return row < 0 ? 1 : row + 1;
}

void EditGrid::setTopRow(int row)
{
    const QModelIndex index = modelIndex(row, qMax(0, Col()));
    if (index.isValid())
        m_view->scrollTo(index, QAbstractItemView::PositionAtTop);
}

bool EditGrid::Redraw() const
{
    return m_redraw;
}

void EditGrid::setRedraw(bool on)
{
    m_redraw = on;
    m_view->setUpdatesEnabled(on);
}

// Mode 1 selects whole rows, mode 2 whole columns, and anything else single cells.
void EditGrid::setSelectionMode(int mode)
{
    m_selectionMode = mode;
    m_view->setSelectionBehavior(mode == 1   ? QAbstractItemView::SelectRows
                                 : mode == 2 ? QAbstractItemView::SelectColumns
                                             : QAbstractItemView::SelectItems);
}

QString EditGrid::TextMatrix(int row, int col) const
{
    return m_model->text(row, col);
}

// Only the data rows, 1 to Rows()-1; the caption row is left out.
QVector<QStringList> EditGrid::dataRows() const
{
    QVector<QStringList> rows;
    rows.reserve(Rows() - 1);
    for (int r = 1; r < Rows(); ++r) {
        QStringList cells;
        cells.reserve(Cols());
        for (int c = 0; c < Cols(); ++c)
            cells << m_model->text(r, c);
        rows.append(cells);
    }
    return rows;
}

void EditGrid::setTextMatrix(int row, int col, const QString &text)
{
    m_model->setText(row, col, text);
    // A host that writes the cell whose text box is open (a picked record)
    // must not be overwritten by the box's older text later.
    if (m_editor && m_editor->hasTextBox() && row == m_editRow && col == m_editCol)
        m_editor->setText(text);
}

// Out-of-range columns report width 0.
int EditGrid::ColWidth(int col) const
{
    return m_colWidths.value(col, 0);
}

void EditGrid::setColWidth(int col, int tw)
{
    if (col < 0 || col >= Cols())
        return;
    m_colWidths[col] = tw;
    applyColumnWidth(col);
}

// A width that isHiddenColumnWidth counts as hidden hides the column instead of sizing it. The
// stored twips stay, so ColPos and the report still see the value. qMax(1, …) keeps a tiny width
// from rounding to a zero-pixel column.
void EditGrid::applyColumnWidth(int col)
{
    if (col >= m_colWidths.size())
        m_colWidths.resize(col + 1, NumberColumnWidth);
    const int tw = m_colWidths.at(col);
    m_settingWidth = true;
    m_view->setColumnHidden(col, isHiddenColumnWidth(tw));
    if (!isHiddenColumnWidth(tw))
        m_view->setColumnWidth(col, qMax(1, px(tw)));
    m_settingWidth = false;
}

// Sums the twips widths of the visible columns left of `col`. With widths 1700, a hidden width and
// 1200, ColPos(2) is 1700 and ColPos(3) is 2900.
int EditGrid::ColPos(int col) const
{
    int pos = 0;
    for (int c = 0; c < col && c < m_colWidths.size(); ++c) {
        if (!isHiddenColumnWidth(m_colWidths.at(c)))
            pos += m_colWidths.at(c);
    }
    return pos;
}

int EditGrid::ColData(int col) const
{
    return m_model->columnData(col);
}

void EditGrid::setColData(int col, int kind)
{
    m_model->setColumnData(col, kind);
}

// Pixel position of the current cell, in this widget's coordinates; the same holds for CellTop.
int EditGrid::CellLeft() const
{
    const QRect r = m_view->visualRect(m_view->currentIndex());
    return m_view->viewport()->mapTo(this, r.topLeft()).x();
}

int EditGrid::CellTop() const
{
    const QRect r = m_view->visualRect(m_view->currentIndex());
    return m_view->viewport()->mapTo(this, r.topLeft()).y();
}

int EditGrid::CellHeight() const
{
    return m_view->visualRect(m_view->currentIndex()).height();
}

// A cell with no colour of its own reports 0.
int EditGrid::CellForeColor(int col) const
{
    const int color = m_model->foreColor(Row(), col);
    return color == EditGridModel::NoColor ? 0 : color;
}

void EditGrid::setCellForeColor(int col, int color)
{
    m_model->setForeColor(Row(), col, color);
}

int EditGrid::ColForeColor(int col) const
{
    return m_colColors.value(col, 0);
}

// Remembers a colour even for a column that does not exist yet, padding with 0, which recolorCell
// reads as "no column colour". Existing columns are recoloured in every data row at once.
void EditGrid::setColForeColor(int col, int color)
{
    if (col < 0)
        return;
    if (col >= m_colColors.size())
        m_colColors.resize(col + 1, 0);
    m_colColors[col] = color;
    if (col < Cols()) {
        for (int row = 1; row < Rows(); ++row)
            m_model->setForeColor(row, col, color);
    }
}

// Reads the open editor, not the model; empty while no editor is open.
QString EditGrid::CellText() const
{
    return m_editor ? m_editor->text() : QString();
}

void EditGrid::setCellText(const QString &text)
{
    if (m_editor)
        m_editor->setText(text);
}

// Locking drops any open editor without writing its text, and hides the memo without committing
// it.
void EditGrid::setCellLocked(bool locked)
{
    m_cellLocked = locked;
    if (locked) {
        closeEditor(false);
        m_memo->hide();
    }
}

void EditGrid::setTotalVisible(bool visible)
{
    m_totalVisible = visible;
    layoutControls();
}

// --- Entering and leaving cells -----------------------------------------

void EditGrid::enterCell(const QModelIndex &index, Focus focus)
{
    // If the editor is already open on this cell, only the focus may move. Otherwise the old
    // editor is closed unwritten, so callers that must keep its typing write it first. m_editRow
    // and m_editCol are set even for a column with no editor, so leaveCell still recolours that
    // cell and reports it.
    if (m_cellLocked || !index.isValid())
        return;
    if (m_editor && m_editorIndex == index) {
        if (focus == Focus::ToEditor)
            m_editor->focusInput();
        return;
    }
    closeEditor(false);
    m_editRow = index.row() + 1;
    m_editCol = index.column();
    if (cellEditorKind(ColData(m_editCol)) == NoCellEditor)
        return;

    // The delegate builds the widget. The cast fails, and the grid stays without an editor, when
    // the delegate made none or made another kind.
    m_view->openPersistentEditor(index);
    m_editor = qobject_cast<CellEditor *>(m_view->indexWidget(index));
    if (!m_editor)
        return;
    m_editorIndex = index;
    m_editor->raise();
    connect(m_editor, &CellEditor::commitRequested, this, &EditGrid::commitAndClose);
    connect(m_editor, &CellEditor::cancelRequested, this, &EditGrid::cancelEditor);
    connect(m_editor, &CellEditor::navigateRequested, this, &EditGrid::navigateFromEditor);
    // m_writing is set while the delegate writes or a warning is shown; both take the focus
    // without the user leaving, so the editor stays open.
    connect(m_editor, &CellEditor::focusLeft, this, [this] {
        if (!m_writing) {
            writeEditor();
            closeEditor(false);
        }
    });
    connect(m_editor, &CellEditor::spun, this, &EditGrid::onSpun);
    connect(m_editor, &CellEditor::addClicked, this, &EditGrid::onAdd);
    connect(m_editor, &CellEditor::deleteClicked, this, &EditGrid::onDelete);
    connect(m_editor, &CellEditor::actionClicked, this, &EditGrid::onAction);
    connect(m_editor, &CellEditor::textDoubleClicked, this, [this] { emit TextEditDBClick(Col(), Row()); });
    if (focus == Focus::ToEditor)
        m_editor->focusInput();
}

// m_editRow below 1 means no cell has been entered since the last load. The order matters: the
// text reaches the model before the recolour, the host's LeaveCell and the totals read it.
void EditGrid::leaveCell()
{
    if (m_editRow < 1)
        return;
    const int row = m_editRow;
    const int col = m_editCol;
    writeEditor();
    closeEditor(false);
    recolorCell(row, col);
    emit LeaveCell(col, row);
    CalcJob();
}

// An open memo is committed first, so its text is in the model before leaveCell recolours the cell
// and recalculates the totals.
void EditGrid::DataGridStaff_LeaveCell()
{
    if (m_memo->isVisible())
        commitMemo(false);
    leaveCell();
}

void EditGrid::onScrolled()
{
    // Scrolling closes the open editor; its text goes to the cell it was
    // opened on, never to whatever cell is current after the scroll.
    if (m_editor)
        leaveCell();
}

// Returns whether the focus was inside the editor. An editor with neither a text box nor a date
// picker has nothing to write. CellChanged is emitted only when the model's text actually differs
// afterwards.
bool EditGrid::writeEditor()
{
    if (!m_editor || !m_editorIndex.isValid())
        return false;
    const bool hadFocus = m_editor->isAncestorOf(QApplication::focusWidget());
    if (!m_editor->hasTextBox() && !m_editor->hasDatePicker())
        return hadFocus;
    if (refuseTypedDate())
        return hadFocus; // the cell keeps its value
    const int row = m_editorIndex.row() + 1;
    const int col = m_editorIndex.column();
    const QString before = m_model->text(row, col);
    m_writing = true;
    m_delegate->setModelData(m_editor, m_model, m_editorIndex);
    m_writing = false;
    if (m_model->text(row, col) != before)
        emit CellChanged(col, row);
    return hadFocus;
}

// m_editor is cleared and disconnected before closing, so signals sent while the widget closes,
// such as focusLeft, find no editor. The focus moves to the view first, so it does not fall to an
// unrelated widget. A persistent editor can only be closed through a valid index, so an editor
// whose index went invalid is deleted instead.
void EditGrid::closeEditor(bool focusGrid)
{
    if (m_editor) {
        CellEditor *editor = m_editor;
        m_editor = nullptr;
        editor->disconnect(this);
        const bool hadFocus = editor->isAncestorOf(QApplication::focusWidget());
        if (hadFocus || focusGrid)
            m_view->setFocus(Qt::OtherFocusReason);
        if (m_editorIndex.isValid())
            m_view->closePersistentEditor(m_editorIndex);
        else
            editor->deleteLater();
    } else if (focusGrid) {
        m_view->setFocus(Qt::OtherFocusReason);
    }
    m_editorIndex = QPersistentModelIndex();
}

// True, after showing the editor's reason, when its typed date cannot be stored; callers then keep
// the editor open.
bool EditGrid::refuseTypedDate()
{
    const QString why = m_editor ? m_editor->dateRefusal() : QString();
    if (why.isEmpty())
        return false;
    m_writing = true; // the message takes the focus: that is no leaving
    Prompter::instance().warn(why);
    m_writing = false;
    return true;
}

void EditGrid::commitAndClose()
{
    // Enter on a date that is no date keeps the box open for correcting.
    if (refuseTypedDate()) {
        m_editor->focusInput();
        return;
    }
    // Writes the text and closes with the focus back on the grid.
    writeEditor();
    closeEditor(true);
}

void EditGrid::cancelEditor()
{
    closeEditor(true);
}

// Same refusal check as commitAndClose, then the text is written, the editor closed and the
// current cell moved.
void EditGrid::navigateFromEditor(int key)
{
    if (refuseTypedDate()) {
        m_editor->focusInput();
        return;
    }
    writeEditor();
    closeEditor(true);
    moveCurrent(key);
}

// Up and Down stop at the first and last data rows. Tab and Backtab step through the columns,
// skipping hidden ones and wrapping into the next or previous row. With three columns and column 2
// hidden, Tab from column 1 of row 0 reaches column 0 of row 1.
void EditGrid::moveCurrent(int key)
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    int row = current.row();
    int col = current.column();
    const auto visible = [this](int c) { return c >= 0 && c < Cols() && !m_view->isColumnHidden(c); };
    switch (key) {
    case Qt::Key_Up:
        row = qMax(0, row - 1);
        break;
    case Qt::Key_Down:
        row = qMin(m_model->rowCount() - 1, row + 1);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const int step = key == Qt::Key_Tab ? 1 : -1;
        do {
            col += step;
            if (col >= Cols()) {
                col = 0;
                ++row;
            } else if (col < 0) {
                col = Cols() - 1;
                --row;
            }
        } while (row >= 0 && row < m_model->rowCount() && !visible(col));
        if (row < 0 || row >= m_model->rowCount()) {
            // Past the last cell the keyboard goes on to the next control.
            m_view->setFocus(Qt::OtherFocusReason);
            focusNextPrevChild(key == Qt::Key_Tab);
            return;
        }
        break;
    }
    default:
        return;
    }
    const QModelIndex next = m_model->index(row, col);
    // A move stopped at an edge (Up on the first row) leaves the cell unchanged. closeEditor has
    // already moved the focus to the grid, so the editor is reopened with the focus in it.
    if (next == current) {
        enterCell(current, Focus::ToEditor);
        return;
    }
    m_view->selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
}

// A typed character goes into a text box. For a date picker, a blank key such as Space only
// focuses it. Other editors react only to Enter (empty text) or Space, opening the picker through
// onAdd, or else the action through onAction. False lets the view handle the key.
bool EditGrid::activate(const QModelIndex &index, const QString &typed)
{
    if (m_cellLocked || !index.isValid())
        return false;
    if (!m_editor || m_editorIndex != index)
        enterCell(index, Focus::Keep);
    if (!m_editor)
        return false;
    if (m_editor->hasTextBox()) {
        if (typed.isEmpty())
            m_editor->focusInput();
        else
            m_editor->typeText(typed);
        return true;
    }
    if (m_editor->hasDatePicker()) {
        if (typed.trimmed().isEmpty())
            m_editor->focusInput();
        else
            m_editor->typeText(typed);
        return true;
    }
    if (!typed.isEmpty() && typed != QLatin1String(" "))
        return false;
    if (m_editor->pickerButton()) {
        onAdd();
        return true;
    }
    if (m_editor->actionButton()) {
        onAction();
        return true;
    }
    return false;
}

// Delete counts as handled only when the cell's editor shows a delete button.
bool EditGrid::deleteKey(const QModelIndex &index)
{
    if (m_cellLocked || !index.isValid())
        return false;
    if (!m_editor || m_editorIndex != index)
        enterCell(index, Focus::Keep);
    if (!m_editor || !m_editor->deleteShown())
        return false;
    onDelete();
    return true;
}

void EditGrid::doubleClicked(const QModelIndex &index)
{
    enterCell(index, Focus::ToEditor);
    emit DblClick();
}

// --- Buttons and spinner -------------------------------------------------

QPoint EditGrid::buttonPosition(QWidget *button) const
{
    return button ? button->mapTo(this, QPoint(0, 0)) : QPoint();
}

// The button position lets the host place its picker next to the cell.
void EditGrid::onAdd()
{
    if (m_cellLocked || !m_editor)
        return;
    const QPoint at = buttonPosition(m_editor->pickerButton());
    emit AddClick(Col(), Row(), at.x(), at.y());
}

// The host's DeleteClick handler may close the editor, so m_editor is checked again before the
// text is cleared and the button hidden.
void EditGrid::onDelete()
{
    if (m_cellLocked || !m_editor)
        return;
    const QPoint at = buttonPosition(m_editor->deleteButton());
    emit DeleteClick(Col(), Row(), at.x(), at.y());
    if (m_editor) {
        m_editor->setText(QString());
        if (m_editor->deleteButton())
            m_editor->deleteButton()->hide();
    }
}

void EditGrid::onAction()
{
    if (m_cellLocked || !m_editor)
        return;
    const QPoint at = buttonPosition(m_editor->actionButton());
    // A memo column opens its memo box before the host hears ActionClick.
    if (cellEditorKind(ColData(m_editCol)) == MemoCell)
        openMemo();
    emit ActionClick(Col(), Row(), at.x(), at.y());
}

// A positive delta is an up step. Each step marks the grid changed.
void EditGrid::onSpun(int delta)
{
    m_changed = true;
    if (delta > 0)
        emit UpClick(Col(), Row());
    else
        emit DownClick(Col(), Row());
}

// --- Memo box -----------------------------------------------------------

void EditGrid::openMemo()
{
    // The memo covers the cell's column. It opens below a cell in the upper half of the grid and
    // above one in the lower half, so it stays over the grid; its height of 1155 twips is 77 px at
    // 96 DPI. Its width is at least 40 px, and the column caption names it for screen readers.
    const QModelIndex index = modelIndex(m_editRow, m_editCol);
    if (!index.isValid())
        return;
    m_memoRow = m_editRow;
    m_memoCol = m_editCol;
    const QRect cell = m_view->visualRect(index);
    const QPoint topLeft = m_view->viewport()->mapTo(m_frame, cell.topLeft());
    const int height = px(MemoHeightTwips);
    const int gridMiddle = m_view->geometry().top() + m_view->height() / 2;
    const int top = topLeft.y() > gridMiddle ? topLeft.y() - height : topLeft.y();
    m_memo->setGeometry(topLeft.x(), top, qMax(px(ColWidth(m_memoCol)), 40), height);
    m_memo->setPlainText(m_model->text(m_memoRow, m_memoCol));
    m_memo->setAccessibleName(m_model->text(0, m_memoCol));
    m_memo->show();
    m_memo->raise();
    m_memo->setFocus(Qt::OtherFocusReason);
}

// m_memoRow is cleared before the focus moves and the box hides. The focusLeft these cause then
// finds nothing to commit, so the text is written only once.
void EditGrid::commitMemo(bool focusGrid)
{
    if (!m_memo->isVisible() || m_memoRow < 1)
        return;
    const int row = m_memoRow;
    const int col = m_memoCol;
    m_memoRow = 0;
    const QString before = m_model->text(row, col);
    m_model->setText(row, col, m_memo->toPlainText());
    if (focusGrid)
        m_view->setFocus(Qt::OtherFocusReason);
    m_memo->hide();
    if (m_model->text(row, col) != before)
        emit CellChanged(col, row);
}

// Hides the memo and drops its text; the cell keeps its value.
void EditGrid::cancelMemo()
{
    m_memoRow = 0;
    m_view->setFocus(Qt::OtherFocusReason);
    m_memo->hide();
}

// --- Colours and totals -------------------------------------------------

void EditGrid::recolorCell(int row, int col)
{
    // A cell whose number is zero or that holds no number keeps its colour. A positive value takes
    // the column colour when one is set, otherwise m_positiveColor.
    const double value = cellNumberOrZero(m_model->text(row, col));
    if (value > 0) {
        const int columnColor = ColForeColor(col);
        m_model->setForeColor(row, col, columnColor != 0 ? columnColor : m_positiveColor);
    } else if (value < 0) {
        m_model->setForeColor(row, col, m_negativeColor);
    }
}

void EditGrid::CalcJob()
{
    // The totals come from the estimate and actual quantity and rate columns named by the four
    // m_*Number members, read over all rows as text.
    const GridTotals totals = computeGridTotals(
        Rows(), {m_estNumber, m_estRateNumber, m_actNumber, m_actRateNumber},
        [this](int row, int col) { return m_model->text(row, col); });
    m_estBox->setText(formatTotal(totals.estimate));
    m_actBox->setText(formatTotal(totals.actual));
}

// --- Loading ------------------------------------------------------------

void EditGrid::loadRecordset(const Recordset &rs)
{
    // Any open editor is closed unwritten, so typing not yet committed is dropped. The current
    // cell is restored afterwards, clamped to the new size.
    const int oldRow = Row();
    const int oldCol = Col();
    closeEditor(false);
    m_memo->hide();
    m_memoRow = 0;
    m_editRow = 0;

    const int fields = rs.fieldCount();
    QStringList header;
    m_fieldTypes.clear();
    for (int f = 0; f < fields; ++f) {
        header << rs.field(f).name;
        m_fieldTypes << rs.field(f).type;
    }
    // An empty result still shows one (blank) row to type into.
    const int records = rs.recordCount();
    // There is always at least one row, so an empty result still has a blank row to type into.
    QVector<QVector<QString>> cells(qMax(1, records), QVector<QString>(fields));
    for (int r = 0; r < records; ++r) {
        for (int f = 0; f < fields; ++f)
            cells[r][f] = gridCellText(rs.valueAt(r, f), m_fieldTypes.at(f));
    }
    if (records == 0) {
        // The blank row shows what gridCellText makes of a null value for each field type.
        for (int f = 0; f < fields; ++f)
            cells[0][f] = gridCellText(QVariant(), m_fieldTypes.at(f));
    }

    // An empty in-memory table with the field names and reduced types; PreviewGrid fills it from
    // the cells.
    m_shadow = Recordset();
    for (int f = 0; f < fields; ++f)
        m_shadow.appendField(header.at(f), shadowType(m_fieldTypes.at(f)));
    m_shadow.openInMemory();

    // m_loading covers the model reset and the cell restore, so these neither open an editor nor
    // emit RowColChange or SelChange.
    m_loading = true;
    m_model->reset(header, std::move(cells));
    m_colWidths.resize(fields);
    for (int f = 0; f < fields; ++f) {
        m_colWidths[f] = FieldType::isNumeric(m_fieldTypes.at(f)) || m_fieldTypes.at(f) == FieldType::Date
                             ? NumberColumnWidth
                             : TextColumnWidth;
        applyColumnWidth(f);
    }
    for (int row = 1; row < Rows(); ++row) {
        // Column 0 is never coloured. Unlike recolorCell, a zero here takes the positive or column
        // colour.
        for (int col = 1; col < fields; ++col) {
            if (m_fieldTypes.at(col) != FieldType::Double)
                continue;
            const double value = cellNumberOrZero(m_model->text(row, col));
            const int columnColor = ColForeColor(col);
            m_model->setForeColor(row, col,
                                  value < 0 ? m_negativeColor : (columnColor != 0 ? columnColor : m_positiveColor));
        }
    }
    // Clamps the old position to the new grid. Old row 7 with three records becomes model row 2,
    // the last one.
    const QModelIndex restore = m_model->index(qBound(0, oldRow - 1, m_model->rowCount() - 1),
                                               qBound(0, oldCol, qMax(0, fields - 1)));
    if (restore.isValid())
        m_view->selectionModel()->setCurrentIndex(restore, QItemSelectionModel::ClearAndSelect);
    m_loading = false;

    // The totals go back to their default placement. m_changed is cleared last, because loading is
    // not an edit.
    resetTotalsPlacement();
    layoutControls();
    CalcJob();
    m_changed = false;
}

void EditGrid::ColName(int col, const QString &name)
{
    m_model->setText(0, col, name);
}

// The widest of the bold caption and, unless captionOnly, every data cell, plus the header margins
// and 8 px, in twips. A logical DPI of 0 is treated as 96.
int EditGrid::neededWidth(int col, bool captionOnly) const
{
    QFont bold = m_view->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics header(bold);
    const QFontMetrics cells(m_view->font());
    int widest = header.horizontalAdvance(m_model->text(0, col));
    for (int r = 1; !captionOnly && r < Rows(); ++r)
        widest = std::max(widest, cells.horizontalAdvance(m_model->text(r, col)));
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_view) + 8;
    return pixelsToTwips(widest + margin, logicalDpiX() > 0 ? logicalDpiX() : 96);
}

void EditGrid::widenToCaptions()
{
    // A date column shows a whole date, and its editor a whole date beside
    // the calendar button: the stored widths were made for a smaller font.
    const QFontMetrics cells(m_view->font());
    const int dateMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_view) + 8
                           + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // The width of a whole date is measured on one fixed date's text, as cellDateText shows it.
    const int wholeDate =
        pixelsToTwips(cells.horizontalAdvance(cellDateText(QDate(2026, 12, 28))) + dateMargin, dpi);
    for (int c = 0; c < Cols(); ++c) {
        const int width = ColWidth(c);
        int needed = neededWidth(c, true);
        if (cellEditorKind(ColData(c)) == DateCell)
            needed = std::max(needed, wholeDate);
        // Only widens, never narrows, and leaves hidden columns hidden.
        if (!isHiddenColumnWidth(width) && needed > width)
            setColWidth(c, needed);
    }
}

void EditGrid::placeTotalsUnder(int estimateCol, int actualCol, const QString &totalText)
{
    TotalPos(ColPos(estimateCol), ColWidth(estimateCol), ColWidth(actualCol), totalText);
}

// --- Report -------------------------------------------------------------

bool EditGrid::PreviewGrid(const QString &aCaption, const QString &fCaption)
{
    // Shows the report as a modal preview over this window.
    ReportDestination destination;
    destination.kind = ReportDestination::Kind::PreviewModal;
    destination.parent = window();
    return PreviewGrid(aCaption, fCaption, destination);
}

bool EditGrid::PreviewGrid(const QString &aCaption, const QString &fCaption, const ReportDestination &destination)
{
    // Typing still in a text box belongs in the printed copy.
    writeEditor();

    // A grid that was never loaded gets one text field per column, named Field0, Field1 and so on.
    if (!m_shadow.isOpen() || m_shadow.fieldCount() == 0) {
        m_shadow = Recordset();
        for (int col = 0; col < Cols(); ++col)
            m_shadow.appendField(QStringLiteral("Field%1").arg(col), FieldType::Text);
        m_shadow.openInMemory();
    }
    // Each call builds a fresh table from the shadow's field list and fills it from the data rows.
    // A cell that does not parse for its type stays null. Integer cells round half away from zero,
    // so 2.5 becomes 3. Dates become midnight date-times, and columns past Cols() are ignored.
    Recordset filled;
    for (int f = 0; f < m_shadow.fieldCount(); ++f)
        filled.appendField(m_shadow.field(f).name, m_shadow.field(f).type);
    filled.openInMemory();
    const int fields = qMin(filled.fieldCount(), Cols());
    for (int row = 1; row < Rows(); ++row) {
        filled.addNew();
        for (int f = 0; f < fields; ++f) {
            const QString text = m_model->text(row, f);
            QVariant value;
            switch (filled.field(f).type) {
            case FieldType::Double:
                if (const auto n = cellNumber(text))
                    value = *n;
                break;
            case FieldType::Integer:
                if (const auto n = cellNumber(text))
                    value = static_cast<qint64>(std::llround(*n));
                break;
            case FieldType::Date: {
                const QDate date = cellDate(text);
                if (date.isValid())
                    value = QDateTime(date, QTime(0, 0));
                break;
            }
            default:
                value = text;
                break;
            }
            if (!value.isNull())
                filled.setValue(f, value);
        }
    }
    // The filled table becomes the shadow, so its field list serves the next call.
    m_shadow = std::move(filled);

    // Four parts joined by ';': the estimate column's number counting only visible columns, the
    // estimate total's text, then the same two for the actual column. Without both an estimate and
    // a rate column, the previous value stays.
    if (m_estNumber > 0 && m_estRateNumber > 0) {
        m_totalMnog = QStringList{QString::number(columnNumberWithoutHidden(m_estNumber, m_colWidths)),
                                  m_estBox->text(),
                                  QString::number(columnNumberWithoutHidden(m_actNumber, m_colWidths)),
                                  m_actBox->text()}
                          .join(QLatin1Char(';'));
    }

    QStringList captions;
    for (int col = 0; col < Cols(); ++col)
        captions << m_model->text(0, col);
    return PrintGridReport(captions, m_colWidths, aCaption, m_shadow, m_total, m_totalMnog, fCaption, destination);
}

// --- Layout -------------------------------------------------------------

void EditGrid::resetTotalsPlacement()
{
    // Default total box placement, in twips.
    m_estLeft = 1500;
    m_estWidth = 1500;
    m_actLeft = 3000;
    m_actWidth = 1500;
}

// x and the widths are in twips. The actual box starts 10 twips past the end of the estimate box.
void EditGrid::TotalPos(int x, int width1, int width2, const QString &totalText)
{
    m_estLeft = x;
    m_estWidth = width1;
    m_actLeft = x + width1 + 10;
    m_actWidth = width2;
    m_totalLabel->setText(totalText);
    layoutControls();
}

void EditGrid::layoutControls()
{
    // The frame fills the widget. With totals shown, the grid gives up 80 twips plus one box
    // height; the boxes sit 30 twips below the grid, and the label ends 300 twips left of the
    // estimate box, never left of 0.
    m_frame->setGeometry(rect());
    const int boxHeight = m_estBox->sizeHint().height();
    int gridHeight = height();
    if (m_totalVisible)
        gridHeight = height() - px(80) - boxHeight;
    m_view->setGeometry(0, 0, width(), qMax(0, gridHeight));

    m_estBox->setVisible(m_totalVisible);
    m_actBox->setVisible(m_totalVisible);
    m_totalLabel->setVisible(m_totalVisible);
    if (!m_totalVisible)
        return;
    const int top = gridHeight + px(30);
    m_estBox->setGeometry(px(m_estLeft), top, px(m_estWidth), boxHeight);
    m_actBox->setGeometry(px(m_actLeft), top, px(m_actWidth), boxHeight);
    m_totalLabel->adjustSize();
    m_totalLabel->move(qMax(0, px(m_estLeft) - m_totalLabel->width() - px(300)), top + px(10));
}

void EditGrid::applyRowHeight()
{
    // Rows are at least MinRowHeightTwips tall, or the font height plus 6 px when that is taller.
    // The delegate's inset is 10 twips, at least 1 px.
    const int minimum = px(MinRowHeightTwips);
    const int fontHeight = m_view->fontMetrics().height() + 6;
    m_view->verticalHeader()->setMinimumSectionSize(minimum);
    m_view->verticalHeader()->setDefaultSectionSize(qMax(minimum, fontHeight));
    m_delegate->setInset(qMax(1, px(10)));
}

void EditGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void EditGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The name is found on show, after the host has set its labels' buddies.
    nameTheGrid();
}

void EditGrid::nameTheGrid()
{
    // A host names the control (a label's buddy, or setAccessibleName); the
    // grid inside is what a screen reader meets, so it carries that name.
    QString name = accessibleName();
    if (name.isEmpty() && parentWidget()) {
        for (QLabel *label : parentWidget()->findChildren<QLabel *>()) {
            if (label->buddy() == this) {
                name = label->text();
                // Drops each '&' that marks a mnemonic, while '&&' keeps one '&': "&Staff" becomes
                // "Staff" and "A && B" becomes "A & B".
                name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
                break;
            }
        }
    }
    if (name.isEmpty())
        name = objectName();
    m_view->setAccessibleName(name);
}

void EditGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new font changes the text height, so the row heights are worked out again.
    if (event->type() == QEvent::FontChange)
        applyRowHeight();
}

} // namespace tess
