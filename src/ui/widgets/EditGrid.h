#pragma once

#include "CellEditorKind.h"

#include "core/data/Recordset.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;

namespace tess {

class CellEditor;
class DataGateway;
class EditGridDelegate;
class EditGridModel;
class EditGridView;
class MemoBox;
struct ReportDestination;

// The editable grid every editor window uses for the rows related to its
// record. It loads itself from a query, opens one in-cell editor per
// column kind (ColData), tells the host what the user does through its
// signals, colours numbers by sign, sums estimate × rate and actual × rate
// under itself and prints itself through the report builder. The host
// reads the cells back and writes the records itself.
//
// Coordinates: rows count the header as row 0, data rows are 1..Rows()-1;
// column 0 holds the row's key and is hidden. Widths (ColWidth, TotalPos)
// are twips; CellLeft/CellTop/CellHeight and the x, y of the click signals
// are pixels inside this control, for placing pop-ups next to a cell.
//
// Keyboard: entering a text, number or date cell puts the keyboard into its
// editor. Enter writes the value into the cell the editor was opened on and
// returns to the grid; Escape drops the typing; Tab, Shift+Tab, Up and Down
// write and move on (Up/Down step a number cell instead). On the grid,
// Enter, F2 or typing reopens the editor, Enter, Space or F4 presses the
// cell's "..." or action button and Delete its delete button.
class EditGrid : public QWidget
{
    Q_OBJECT
public:
    explicit EditGrid(QWidget *parent = nullptr);
    ~EditGrid() override;

    // --- Grid properties ---
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    int RowSel() const;
    void setRowSel(int row); // also switches to free selection
    int ColSel() const;
    void setColSel(int col);
    int TopRow() const;
    void setTopRow(int row);
    bool Redraw() const;
    void setRedraw(bool on);
    // 0 free, 1 by row, 2 by column.
    int SelectionMode() const { return m_selectionMode; }
    void setSelectionMode(int mode);
    int FixedRows() const { return 1; }
    void setFixedRows(int) {}
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int cols) { m_fixedCols = cols; }

    QString TextMatrix(int row, int col) const;
    // The texts of every data row (grid rows 1..Rows()-1), in the order
    // shown: what ChildRowSync writes back. Call DataGridStaff_LeaveCell
    // first so an open editor's typing is in its cell.
    QVector<QStringList> dataRows() const;
    void setTextMatrix(int row, int col, const QString &text);
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // Twips from the grid's left edge to column `col` (hidden columns count 0).
    int ColPos(int col) const;
    // Twips the column needs for its caption (bold, as the header shows it)
    // and, unless captionOnly, its cells' texts.
    int neededWidth(int col, bool captionOnly = false) const;
    // Widens every shown column whose caption would be cut; never narrows
    // one, so a grid's designed layout stays where it fits. Names are left
    // to their designed width so a long one cannot push the numbers away.
    void widenToCaptions();
    int ColData(int col) const;
    void setColData(int col, int kind);

    int CellLeft() const;
    int CellTop() const;
    int CellHeight() const;

    // The text colour of cell (Row(), col): Windows colour values.
    int CellForeColor(int col) const;
    void setCellForeColor(int col, int color);
    int ColForeColor(int col) const;
    void setColForeColor(int col, int color);

    // The text of the open text box.
    QString CellText() const;
    void setCellText(const QString &text);

    int EstNumber() const { return m_estNumber; }
    void setEstNumber(int col) { m_estNumber = col; }
    int EstRateNumber() const { return m_estRateNumber; }
    void setEstRateNumber(int col) { m_estRateNumber = col; }
    int ActNumber() const { return m_actNumber; }
    void setActNumber(int col) { m_actNumber = col; }
    int ActRateNumber() const { return m_actRateNumber; }
    void setActRateNumber(int col) { m_actRateNumber = col; }

    // A locked grid opens no editor and raises no add, delete or action.
    bool CellLocked() const { return m_cellLocked; }
    void setCellLocked(bool locked);
    // Set by the spinner, cleared by loading.
    bool Changed() const { return m_changed; }

    QString Total() const { return m_total; }
    void setTotal(const QString &total) { m_total = total; }
    QString TotalMnog() const { return m_totalMnog; }
    void setTotalMnog(const QString &text) { m_totalMnog = text; }
    bool TotalVisible() const { return m_totalVisible; }
    void setTotalVisible(bool visible);

    int PositiveColor() const { return m_positiveColor; }
    void setPositiveColor(int color) { m_positiveColor = color; }
    int NegativeColor() const { return m_negativeColor; }
    void setNegativeColor(int color) { m_negativeColor = color; }

    // --- Methods ---
    // Loads the grid from a recordset its host read (through a core store
    // or query: the grid reads nothing itself).
    void loadRecordset(const Recordset &recordset);
    void ColName(int col, const QString &name);
    void TotalPos(int x, int width1, int width2, const QString &totalText);
    // The totals boxes under their columns, wherever the widths put them.
    void placeTotalsUnder(int estimateCol, int actualCol, const QString &totalText);
    void CalcJob();
    // Prints the grid through the report builder in a modal preview.
    bool PreviewGrid(const QString &aCaption, const QString &fCaption = QString());
    bool PreviewGrid(const QString &aCaption, const QString &fCaption, const ReportDestination &destination);
    // Writes any open editor into its cell, hides the buttons, recolours,
    // raises LeaveCell and recomputes the totals. Hosts call it before they
    // read the grid back.
    void DataGridStaff_LeaveCell();

    // Parts, for hosts and tests.
    EditGridView *grid() const { return m_view; }
    CellEditor *openEditor() const { return m_editor; }
    MemoBox *memoBox() const { return m_memo; }
    QLineEdit *estimateTotalBox() const { return m_estBox; }
    QLineEdit *actualTotalBox() const { return m_actBox; }
    QLabel *totalCaption() const { return m_totalLabel; }
    const Recordset &ShadowRecordset() const { return m_shadow; }
    // The cell whose editor was opened last (grid row, column).
    int editRow() const { return m_editRow; }
    int editCol() const { return m_editCol; }

signals:
    void DblClick();
    void TextEditDBClick(int colIndex, int rowIndex);
    void LeaveCell(int colIndex, int rowIndex);
    void RowColChange();
    void SelChange();
    void CellChanged(int colIndex, int rowIndex);
    void UpClick(int colIndex, int rowIndex);
    void DownClick(int colIndex, int rowIndex);
    void AddClick(int colIndex, int rowIndex, int x, int y);
    void ActionClick(int colIndex, int rowIndex, int x, int y);
    void DeleteClick(int colIndex, int rowIndex, int x, int y);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Focus { Keep, ToEditor };

    int px(int twips) const;
    int twips(int pixels) const;
    QModelIndex modelIndex(int row, int col) const;
    bool focusIsInside() const;

    void enterCell(const QModelIndex &index, Focus focus);
    void leaveCell();
    bool activate(const QModelIndex &index, const QString &typed);
    bool deleteKey(const QModelIndex &index);
    void doubleClicked(const QModelIndex &index);
    void onScrolled();

    // Writes the open editor's text or date into the edit cell; CellChanged
    // when the cell's text changed. Returns whether the focus was in it.
    // A typed date that is no date: the user is told, naming the column;
    // true when refused.
    bool refuseTypedDate();
    bool writeEditor();
    void closeEditor(bool focusGrid);
    void commitAndClose();
    void cancelEditor();
    void navigateFromEditor(int key);
    void moveCurrent(int key);

    void onAdd();
    void onDelete();
    void onAction();
    void onSpun(int delta);
    QPoint buttonPosition(QWidget *button) const;

    void openMemo();
    void commitMemo(bool focusGrid);
    void cancelMemo();

    void recolorCell(int row, int col);
    void applyColumnWidth(int col);
    void resetTotalsPlacement();
    void layoutControls();
    void applyRowHeight();
    void nameTheGrid();

    EditGridModel *m_model;
    EditGridView *m_view;
    EditGridDelegate *m_delegate;
    QFrame *m_frame;
    MemoBox *m_memo;
    QLineEdit *m_estBox;
    QLineEdit *m_actBox;
    QLabel *m_totalLabel;
    QPointer<CellEditor> m_editor;
    QPersistentModelIndex m_editorIndex;

    Recordset m_shadow;
    QVector<int> m_fieldTypes;
    QVector<int> m_colWidths;  // twips
    QVector<int> m_colColors;  // Windows colours, 0 = none

    int m_editRow = 0;
    int m_editCol = 0;
    int m_memoRow = 0;
    int m_memoCol = 0;
    int m_estNumber = 0;
    int m_estRateNumber = 0;
    int m_actNumber = 0;
    int m_actRateNumber = 0;
    int m_positiveColor = 0;
    int m_negativeColor = 0;
    int m_selectionMode = 0;
    int m_fixedCols = 0;
    int m_estLeft = 1500;
    int m_estWidth = 1500;
    int m_actLeft = 3000;
    int m_actWidth = 1500;
    bool m_cellLocked = false;
    bool m_changed = false;
    bool m_totalVisible = false;
    bool m_loading = false;
    bool m_writing = false;
    bool m_settingWidth = false;
    bool m_redraw = true;
    QString m_total;
    QString m_totalMnog;
};

} // namespace tess
