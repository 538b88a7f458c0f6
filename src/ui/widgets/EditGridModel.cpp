/*
 * Holds an editable grid's contents as a table of strings, with a parallel table of per-cell
 * Windows colours and one data value per column, and serves them to the view as a
 * QAbstractTableModel. The header lives apart in m_header, so model rows are data rows only. Every
 * grid-coordinate accessor therefore subtracts one, and grid row 0 reads or writes the header.
 * Resizing and loading keep both tables as wide as the header, and each change emits the matching
 * insert, remove, reset or dataChanged notice.
 */
#include "EditGridModel.h"

#include "core/reports/CellNumber.h"
#include "core/reports/WindowsColor.h"

#include <QBrush>

namespace tess {

EditGridModel::EditGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int EditGridModel::rowCount(const QModelIndex &parent) const
{
    // Only the root has rows, as in any flat table, and the header is not counted.
    return parent.isValid() ? 0 : m_cells.size();
}

int EditGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_header.size();
}

QVariant EditGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString &cell = m_cells.at(index.row()).at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell;
    case Qt::ForegroundRole: {
        const int color = m_colors.at(index.row()).at(index.column());
        // NoColor returns an empty variant, so the view falls back to its palette's text colour.
        return color == NoColor ? QVariant() : QVariant(QBrush(colorFromWindows(color)));
    }
    case Qt::TextAlignmentRole:
        // Numbers to the right and text to the left, as a general grid does.
        return int((cellNumber(cell) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool EditGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The view's index is a model row and setText wants a grid row, hence + 1.
    setText(index.row() + 1, index.column(), value.toString());
    return true;
}

QVariant EditGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_header.size())
        return m_header.at(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags EditGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void EditGridModel::setGridRows(int rows)
{
    // rows counts the header. setGridRows(5) on 2 model rows wants 4, so it inserts model rows 2
    // and 3 with empty texts and NoColor. An argument of 1 or less leaves no data rows.
    const int wanted = qMax(0, rows - 1);
    const int have = m_cells.size();
    if (wanted > have) {
        beginInsertRows({}, have, wanted - 1);
        m_cells.resize(wanted, QVector<QString>(m_header.size()));
        m_colors.resize(wanted, QVector<int>(m_header.size(), NoColor));
        endInsertRows();
    } else if (wanted < have) {
        beginRemoveRows({}, wanted, have - 1);
        m_cells.resize(wanted);
        m_colors.resize(wanted);
        endRemoveRows();
    }
}

void EditGridModel::setColumns(int columns)
{
    const int wanted = qMax(0, columns);
    const int have = m_header.size();
    if (wanted == have)
        return;
    if (wanted > have)
        beginInsertColumns({}, have, wanted - 1);
    else
        beginRemoveColumns({}, wanted, have - 1);
    // Between the begin and end notices every row is resized so it stays as wide as the header;
    // new colour cells start as NoColor.
    m_header.resize(wanted);
    for (auto &row : m_cells)
        row.resize(wanted);
    for (auto &row : m_colors)
        row.resize(wanted, NoColor);
    if (wanted > have)
        endInsertColumns();
    else
        endRemoveColumns();
}

bool EditGridModel::validCell(int gridRow, int column) const
{
    return gridRow >= 1 && gridRow <= m_cells.size() && column >= 0 && column < m_header.size();
}

QString EditGridModel::text(int gridRow, int column) const
{
    if (gridRow == 0)
        return m_header.value(column);
    return validCell(gridRow, column) ? m_cells.at(gridRow - 1).at(column) : QString();
}

void EditGridModel::setText(int gridRow, int column, const QString &text)
{
    if (gridRow == 0 && column >= 0 && column < m_header.size()) {
        m_header[column] = text;
        emit headerDataChanged(Qt::Horizontal, column, column);
        return;
    }
    if (!validCell(gridRow, column))
        return;
    QString &cell = m_cells[gridRow - 1][column];
    // An unchanged text emits nothing, so rewriting a cell with its own value triggers no repaint
    // and no dataChanged listener.
    if (cell == text)
        return;
    cell = text;
    const QModelIndex i = index(gridRow - 1, column);
    // The alignment role is included because alignment follows whether the new text reads as a
    // number.
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole, Qt::TextAlignmentRole});
}

int EditGridModel::foreColor(int gridRow, int column) const
{
    return validCell(gridRow, column) ? m_colors.at(gridRow - 1).at(column) : NoColor;
}

void EditGridModel::setForeColor(int gridRow, int column, int color)
{
    if (!validCell(gridRow, column))
        return;
    int &cell = m_colors[gridRow - 1][column];
    if (cell == color)
        return;
    cell = color;
    const QModelIndex i = index(gridRow - 1, column);
    emit dataChanged(i, i, {Qt::ForegroundRole});
}

int EditGridModel::columnData(int column) const
{
    // Columns never given a value read 0.
    return m_columnData.value(column, 0);
}

void EditGridModel::setColumnData(int column, int value)
{
    if (column < 0)
        return;
    // Setting column 5 first grows the vector to 6 entries, with the skipped ones set to 0.
    if (column >= m_columnData.size())
        m_columnData.resize(column + 1, 0);
    m_columnData[column] = value;
}

void EditGridModel::reset(const QStringList &header, QVector<QVector<QString>> cells)
{
    beginResetModel();
    m_header = header;
    m_cells = std::move(cells);
    // Colours are all cleared to NoColor, and each row is padded or cut to the header's width
    // whatever the loaded rows held.
    m_colors = QVector<QVector<int>>(m_cells.size(), QVector<int>(m_header.size(), NoColor));
    for (auto &row : m_cells)
        row.resize(m_header.size());
    endResetModel();
}

} // namespace tess
