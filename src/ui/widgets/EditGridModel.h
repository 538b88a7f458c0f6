#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

namespace tess {

// The cells of an editable grid as texts, with a text colour per cell and a
// column data value per column. Grid row 0 is the header; model row r is
// grid row r + 1.
class EditGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int NoColor = -1;

    explicit EditGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Grid rows including the header row.
    int gridRows() const { return m_cells.size() + 1; }
    void setGridRows(int rows);
    void setColumns(int columns);

    // Grid coordinates: row 0 is the header.
    QString text(int gridRow, int column) const;
    void setText(int gridRow, int column, const QString &text);
    // Windows colour, NoColor when the cell keeps the grid's text colour.
    int foreColor(int gridRow, int column) const;
    void setForeColor(int gridRow, int column, int color);

    int columnData(int column) const;
    void setColumnData(int column, int value);

    // Replaces everything at once (loading).
    void reset(const QStringList &header, QVector<QVector<QString>> cells);

private:
    bool validCell(int gridRow, int column) const;

    QStringList m_header;
    QVector<QVector<QString>> m_cells;
    QVector<QVector<int>> m_colors;
    QVector<int> m_columnData;
};

} // namespace tess
