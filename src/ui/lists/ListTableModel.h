#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <vector>

namespace tess {

class Recordset;

// The list grid's model: a read-only view of the window's recordset, one
// row per visible record, cells formatted only when the view asks for
// them. Column 0 is the key. The model keeps its own row order (a header
// sort reorders positions, never the recordset), so read rows in the order
// shown through the model (keyAt, text, sourceRow).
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
    // The same for a recordset position.
    QString sourceText(int sourceRow, int column) const;
    qint64 keyAt(int row) const;
    // Row showing the record key, -1 when none. Built on first use after
    // each change of rows or order.
    int rowOfKey(qint64 key) const;
    bool isNumericColumn(int column) const;
    bool isDateColumn(int column) const;

    // Shows the rows ordered by "Field asc|desc" (one field); returns
    // false, leaving the order alone, for an unknown field. An empty text
    // returns to the query's order.
    bool sortBy(const QString &sortText);
    QString sortText() const { return m_sortText; }
    // The recordset position (visible row of the recordset) of a grid row.
    int sourceRow(int row) const { return m_order.empty() ? row : m_order[size_t(row)]; }
    // Rewrites one row's values from a fresh read of the same record.
    void replaceRow(int row, const QVector<QVariant> &values);
    // Brings the records `asked` up to date from `fresh`, their rows as the
    // node's query reads them now (same columns): a record found is
    // rewritten or added (at the end, or where the sort puts it), one not
    // found leaves. Views keep their current and selected records.
    void applyRows(const QVector<qint64> &asked, const Recordset &fresh);

    // First row in [from, to] with a cell of columns 1.. that contains
    // `needle` without regard to case, or -1.
    int findText(const QString &needle, int from, int to) const;

    // Tells the views that rows or order changed underneath.
    void refresh();

private:
    void removeRow(int row);
    void appendRow(const QVector<QVariant> &values);

    Recordset *m_rs = nullptr;
    QStringList m_captions;
    QLocale m_locale;
    bool m_dragEnabled = false;
    QString m_sortText;
    std::vector<int> m_order;
    // Formatted texts of number and date columns by recordset position,
    // made on the first Find that needs them.
    mutable QVector<QStringList> m_textCache;
    mutable QHash<qint64, int> m_rowByKey;
    mutable bool m_indexValid = false;
};

} // namespace tess
