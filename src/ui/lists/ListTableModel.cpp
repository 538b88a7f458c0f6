/*
 * Presents a Recordset to the grid's views without copying its values. Rows map to recordset
 * positions through m_order, where an empty order means the query's own order. The key in column 0
 * drives dragging, rowOfKey lookups and live updates. Sorting, row removal and appends keep
 * m_order, the key index and the Find text cache in step, dropping the index and the cache
 * whenever rows move. applyRows is the path for changed records: it removes, rewrites and appends
 * rows one at a time so that views keep their current and selected records, and then sorts again
 * when a sort is in force.
 */
#include "ListTableModel.h"

#include "core/data/Recordset.h"
#include "core/lists/RowOrder.h"
#include "core/reports/ListCellText.h"

#include <QDateTime>
#include <QFont>
#include <QMimeData>

namespace tess {

ListTableModel::ListTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Numbers are formatted without group separators, so 12345 shows as 12345 whatever the
    // locale's thousands mark.
    m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
}

void ListTableModel::setRecordset(Recordset *rs)
{
    // Every cache belongs to the old recordset, so the order, the sort text and both indexes start
    // empty for the new one.
    beginResetModel();
    m_rs = rs;
    m_order.clear();
    m_sortText.clear();
    m_textCache.clear();
    m_indexValid = false;
    endResetModel();
}

void ListTableModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ListTableModel::refresh()
{
    beginResetModel();
    m_indexValid = false;
    m_textCache.clear();
    endResetModel();
}

int ListTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rs || !m_rs->isOpen())
        return 0;
    return m_rs->recordCount();
}

int ListTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rs || !m_rs->isOpen())
        return 0;
    return m_rs->fieldCount();
}

bool ListTableModel::isNumericColumn(int column) const
{
    return m_rs && column >= 0 && column < m_rs->fieldCount() && FieldType::isNumeric(m_rs->field(column).type);
}

bool ListTableModel::isDateColumn(int column) const
{
    return m_rs && column >= 0 && column < m_rs->fieldCount() && m_rs->field(column).type == FieldType::Date;
}

QString ListTableModel::text(int row, int column) const { return sourceText(sourceRow(row), column); }

QString ListTableModel::sourceText(int row, int column) const
{
    // The empty row an empty list shows its columns with is no record: no
    // "0" in its number columns (its hidden key stays 0).
    if (column > 0 && row >= 0 && size_t(row) < m_rs->rows().size()
        && m_rs->rows()[size_t(row)].state == RowState::New)
        return {};
    return listCellText(m_rs->valueAt(row, column), m_rs->field(column).type, m_locale);
}

QVariant ListTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_rs)
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && isNumericColumn(index.column()))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, a model with no recordset and sections outside the columns fall back to
    // the base class.
    if (orientation != Qt::Horizontal || !m_rs || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // A caption counts only when present and not empty; only then is the heading bold, and
    // otherwise the field name shows in the plain font.
    const bool captioned = section < m_captions.size() && !m_captions[section].isEmpty();
    if (role == Qt::DisplayRole)
        return captioned ? m_captions[section] : m_rs->field(section).name;
    if (role == Qt::FontRole && captioned) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

Qt::ItemFlags ListTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Key 0 marks the blank row of an empty node, so that row can never be dragged onto the tree.
    if (m_dragEnabled && index.isValid() && keyAt(index.row()) > 0)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList ListTableModel::mimeTypes() const { return {QString::fromLatin1(RecordMimeType)}; }

QMimeData *ListTableModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    // Only the first index's record travels, even when several rows are selected; the payload is
    // its key as decimal text.
    mime->setData(QString::fromLatin1(RecordMimeType), QByteArray::number(keyAt(indexes.first().row())));
    return mime;
}

qint64 ListTableModel::keyAt(int row) const
{
    // Out-of-range rows and a recordset without fields give 0, the same value as the blank row's
    // key.
    if (!m_rs || row < 0 || row >= rowCount() || m_rs->fieldCount() == 0)
        return 0;
    const QVariant &v = m_rs->valueAt(sourceRow(row), 0);
    return v.isNull() ? 0 : v.toLongLong();
}

int ListTableModel::rowOfKey(qint64 key) const
{
    // The index is built lazily and dropped by every change of rows or order. Walking from the
    // last row to the first lets earlier rows overwrite later ones.
    if (!m_indexValid) {
        m_rowByKey.clear();
        const int rows = rowCount();
        m_rowByKey.reserve(rows);
        for (int r = rows - 1; r >= 0; --r)
            m_rowByKey.insert(keyAt(r), r); // the first row wins
        m_indexValid = true;
    }
    return m_rowByKey.value(key, -1);
}

bool ListTableModel::sortBy(const QString &sortText)
{
    if (!m_rs || !m_rs->isOpen())
        return false;
    // An empty or unparsable text gives an invalid request, which returns to the query's order. A
    // valid request naming no field of the recordset returns false before anything has changed.
    const RowOrder::SortRequest request = RowOrder::SortRequest::parse(sortText);
    const int column = request.isValid() ? m_rs->fieldIndex(request.field) : -1;
    if (request.isValid() && column < 0)
        return false;
    emit layoutAboutToBeChanged();
    // Persistent indexes are first turned into recordset positions and then mapped back through
    // the inverse of the new order. With the query's order and a new order of [2,0,1], source 0
    // now sits at row 1, so a current index on row 0 moves to row 1.
    const QModelIndexList before = persistentIndexList();
    QVector<int> sources;
    sources.reserve(before.size());
    for (const QModelIndex &i : before)
        sources << sourceRow(i.row());
    if (request.isValid()) {
        m_order = RowOrder::sorted(*m_rs, column, request.descending);
        // The stored text uses the field's own name, so fillGrid can sort a fresh recordset again
        // by it.
        m_sortText = m_rs->field(column).name + (request.descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
    } else {
        m_order.clear();
        m_sortText.clear();
    }
    // Persistent indexes (current cell, selection) follow their records.
    std::vector<int> rowOfSource(static_cast<size_t>(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        rowOfSource[size_t(sourceRow(r))] = r;
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i)
        after << index(rowOfSource[size_t(sources[i])], before[i].column());
    changePersistentIndexList(before, after);
    m_indexValid = false;
    emit layoutChanged();
    return true;
}

void ListTableModel::replaceRow(int row, const QVector<QVariant> &values)
{
    if (!m_rs || row < 0 || row >= rowCount())
        return;
    const int pos = m_rs->absolutePosition();
    // Absolute positions count from 1, hence the +1. The position held before is restored
    // afterwards unless there was none (0 or less).
    m_rs->setAbsolutePosition(sourceRow(row) + 1);
    for (int c = 0; c < values.size() && c < m_rs->fieldCount(); ++c)
        m_rs->setValue(c, values[c]);
    // The list's recordset is never saved: the rewritten row is display only.
    m_rs->acceptChanges();
    m_textCache.clear();
    if (pos > 0)
        m_rs->setAbsolutePosition(pos);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ListTableModel::applyRows(const QVector<qint64> &asked, const Recordset &fresh)
{
    // Rows of another shape are ignored: values are copied column by column, so the fresh read
    // must have the same field count.
    if (!m_rs || !m_rs->isOpen() || fresh.fieldCount() != m_rs->fieldCount())
        return;
    QHash<qint64, int> found;
    // The fresh rows are indexed by key so that each asked key can be tested once.
    for (int r = 0; r < fresh.recordCount(); ++r)
        found.insert(fresh.valueAt(r, 0).toLongLong(), r);
    for (qint64 key : asked) {
        if (found.contains(key))
            continue;
        // A key that was asked for and not read back has left the node. Every row showing it is
        // removed, and rowOfKey is rebuilt after each removal.
        for (int row = rowOfKey(key); row >= 0; row = rowOfKey(key))
            removeRow(row);
    }
    if (!found.isEmpty()) {
        // The blank row of an empty node gives way to the first record.
        for (int row = rowOfKey(0); row >= 0; row = rowOfKey(0))
            removeRow(row);
    }
    // Each fresh record rewrites the row already showing its key or is appended at the end.
    for (int r = 0; r < fresh.recordCount(); ++r) {
        QVector<QVariant> values;
        values.reserve(fresh.fieldCount());
        for (int c = 0; c < fresh.fieldCount(); ++c)
            values << fresh.valueAt(r, c);
        const int row = rowOfKey(values[0].toLongLong());
        if (row >= 0)
            replaceRow(row, values);
        else
            appendRow(values);
    }
    if (rowCount() == 0)
        appendRow(QVector<QVariant>(m_rs->fieldCount())); // the blank row an empty node shows
    // Changed and new records go where the sort puts them.
    if (!m_sortText.isEmpty())
        sortBy(m_sortText);
}

void ListTableModel::removeRow(int row)
{
    // The source is looked up before removal because m_order is indexed by grid row. Later source
    // positions above the removed one drop by one: order [1,3,0,2] with row 0 (source 1) removed
    // becomes [3,0,2], then [2,0,1].
    const int source = sourceRow(row);
    beginRemoveRows({}, row, row);
    // Absolute positions count from 1.
    m_rs->setAbsolutePosition(source + 1);
    m_rs->deleteCurrent();
    m_rs->acceptChanges(); // display only: the list's recordset is never saved
    if (!m_order.empty()) {
        m_order.erase(m_order.begin() + row);
        for (int &s : m_order)
            if (s > source)
                --s;
    }
    m_indexValid = false;
    m_textCache.clear();
    endRemoveRows();
}

void ListTableModel::appendRow(const QVector<QVariant> &values)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_rs->addNew();
    for (int c = 0; c < values.size() && c < m_rs->fieldCount(); ++c)
        m_rs->setValue(c, values[c]);
    m_rs->acceptChanges();
    // With an order in force, the new record's position is appended so that sourceRow stays valid.
    // applyRows sorts afterwards to put the record in place.
    if (!m_order.empty() || !m_sortText.isEmpty())
        m_order.push_back(m_rs->recordCount() - 1);
    m_indexValid = false;
    m_textCache.clear();
    endInsertRows();
}

int ListTableModel::findText(const QString &needle, int from, int to) const
{
    const int cols = columnCount();
    const int rows = rowCount();
    // One text list per column, each filled on demand; a change in the column count starts them
    // all afresh.
    if (m_textCache.size() != cols)
        m_textCache = QVector<QStringList>(cols);
    // Number and date cells are formatted once; text cells are read as is.
    for (int c = 1; c < cols; ++c) {
        // A cached column is rebuilt when its length no longer matches the row count. Text columns
        // stay empty and are read directly below.
        if ((isNumericColumn(c) || isDateColumn(c)) && m_textCache[c].size() != rows) {
            QStringList &texts = m_textCache[c];
            texts.clear();
            texts.reserve(rows);
            for (int r = 0; r < rows; ++r)
                texts << sourceText(r, c);
        }
    }
    // Rows are scanned in shown order, but cells are read by recordset position, which is how the
    // cache is indexed. Column 0, the key, is never searched.
    for (int r = qMax(0, from); r <= to && r < rows; ++r) {
        const int source = sourceRow(r);
        for (int c = 1; c < cols; ++c) {
            if (!m_textCache[c].isEmpty()) {
                if (m_textCache[c][source].contains(needle, Qt::CaseInsensitive))
                    return r;
                continue;
            }
            const QVariant &v = m_rs->valueAt(source, c);
            if (v.isNull())
                continue;
            // String values are searched through constData; other types are turned into text with
            // toString first. Null cells never match.
            if (v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData())->contains(needle, Qt::CaseInsensitive)
                                                 : v.toString().contains(needle, Qt::CaseInsensitive))
                return r;
        }
    }
    return -1;
}

} // namespace tess
