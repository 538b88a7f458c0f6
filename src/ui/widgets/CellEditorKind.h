#pragma once

namespace tess {

// What opens when a data cell of a column is entered; stored per column as
// the grid's column data (ColData). Values not listed open nothing.
enum CellEditorKind {
    NoCellEditor = 0,
    PickerCell = 1,      // "..." at the right edge, delete left of it on rows with a key
    SpinCell = 2,        // text box with a spinner
    DateCell = 3,        // date picker
    ActionCell = 4,      // action button at the left edge
    TextCell = 5,        // text box over the whole cell
    TextPickerCell = 6,  // text box, "..." and delete
    MemoCell = 7,        // action button that also opens the memo box
    ActionCellRight = 41 // action button at the right edge
};

inline CellEditorKind cellEditorKind(int columnData)
{
    switch (columnData) {
    case PickerCell:
    case SpinCell:
    case DateCell:
    case ActionCell:
    case TextCell:
    case TextPickerCell:
    case MemoCell:
    case ActionCellRight:
        return static_cast<CellEditorKind>(columnData);
    default:
        return NoCellEditor;
    }
}

inline bool kindHasTextBox(CellEditorKind kind)
{
    return kind == SpinCell || kind == TextCell || kind == TextPickerCell;
}

} // namespace tess
