#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>
#include <QStringList>

namespace tess {

class Recordset;

// The list grid's model: a read-only view of the window's recordset, one
// row per visible record, cells formatted only when the view asks for
// them. Column 0 is the key. Row positions follow the recordset's sort.
class ListTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr const char *RecordMimeType = "application/x-tessarine-record";

    explicit ListTableModel(QObject *parent = nullptr);

    // Shows `rs` (nullptr: nothing); the recordset stays the caller's.
    void setRecordset(Recordset *rs);
    Recordset *recordset() const { return m_rs; }
    // Headings per column: column i of the recordset shows captions[i]
    // when present and not empty, else the field name; `bold` marks the
    // headings that came from the column table.
    void setCaptions(const QStringList &captions);
    // Rows can be dragged onto the tree.
    void setDragEnabled(bool on) { m_dragEnabled = on; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    // The text a cell shows (also what Find compares).
    QString text(int row, int column) const;
    qint64 keyAt(int row) const;
    // Row showing the record key, -1 when none. Built on first use after
    // each change of rows or order.
    int rowOfKey(qint64 key) const;
    bool isNumericColumn(int column) const;
    bool isDateColumn(int column) const;

    // Sorts the recordset by "field asc|desc" and shows the new order.
    // Throws DataError for an unknown field.
    void sortBy(const QString &sortText);
    // Rewrites one row's values from a fresh read of the same record.
    void replaceRow(int row, const QVector<QVariant> &values);

    // First row in [from, to] with a cell of columns 1.. that contains
    // `needle` without regard to case, or -1.
    int findText(const QString &needle, int from, int to) const;

    // Tells the views that rows or order changed underneath.
    void refresh();

private:
    Recordset *m_rs = nullptr;
    QStringList m_captions;
    QLocale m_locale;
    bool m_dragEnabled = false;
    mutable QHash<qint64, int> m_rowByKey;
    mutable bool m_indexValid = false;
};

} // namespace tess
