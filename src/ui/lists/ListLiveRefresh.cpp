/*
 * Applies live change entries to a loaded list window. take() gathers them into PendingListChanges
 * together with the tables the window reads. tryApply() runs them once the window is visible and
 * mayRefreshNow() allows, and otherwise retries every half second. apply() picks the smallest
 * update: rebuild the tree, reread the whole node, or reread only the changed keys. GridPlace
 * records the current row, top row and selection by record key, so they land on the same records
 * after a read.
 */
#include "ListLiveRefresh.h"

#include "ListAutoRefresh.h"
#include "ListTableModel.h"
#include "ListWindow.h"

#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "core/lists/ListQueries.h"
#include "core/lists/NodeKey.h"
#include "core/live/LiveChanges.h"

#include <QEvent>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTableView>

#include <utility>

namespace tess {

namespace {

// Where the user is in the grid, by record, so that it survives a new read.
struct GridPlace {
    qint64 current = 0;
    int currentRow = 0;
    qint64 top = 0;
    int topRow = 0;
    QList<qint64> selected;

    static GridPlace of(const ListWindow &list)
    {
        GridPlace p;
        p.current = list.currentKey();
        p.currentRow = list.currentRow();
        p.topRow = list.topRow();
        // List rows are 1-based, so the model row is one less, and rowOfKey results get the one
        // back on restore.
        p.top = list.gridModel()->keyAt(p.topRow - 1);
        for (const QModelIndex &i : list.grid()->selectionModel()->selectedRows())
            p.selected << list.gridModel()->keyAt(i.row());
        return p;
    }

    void restoreTop(ListWindow &list) const
    {
        const int row = top > 0 ? list.gridModel()->rowOfKey(top) : -1;
        // Example: the top was key 42 at list row 5; if 42 is now model row 7, row 8 becomes the
        // top; if 42 is gone, row 5 is kept, capped at the new row count.
        list.setTopRow(row >= 0 ? row + 1 : qMin(topRow, list.rowCount()));
    }

    void restore(ListWindow &list) const
    {
        ListTableModel *model = list.gridModel();
        // Keys of 0 or less mean no record, so the old row number is used instead.
        const int row = current > 0 ? model->rowOfKey(current) : -1;
        list.setCurrentRow(row >= 0 ? row + 1 : qMin(currentRow, list.rowCount()));
        QItemSelection selection;
        for (qint64 key : selected) {
            const int r = key > 0 ? model->rowOfKey(key) : -1;
            if (r >= 0)
                selection.select(model->index(r, 0), model->index(r, model->columnCount() - 1));
        }
        // If no selected record survives the read, the selection is left as the read left it.
        if (!selection.isEmpty())
            list.grid()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        restoreTop(list);
        list.updateCounter();
    }
};

} // namespace

ListLiveRefresh::ListLiveRefresh(ListWindow *list) : QObject(list), m_list(list)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(500);
    connect(&m_retry, &QTimer::timeout, this, &ListLiveRefresh::tryApply);
    connect(&LiveChanges::instance(), &LiveChanges::changed, this, &ListLiveRefresh::take);
    list->installEventFilter(this);
}

bool ListLiveRefresh::eventFilter(QObject *watched, QEvent *event)
{
    // After the window's own show handling (its first load among it).
    if (watched == m_list && event->type() == QEvent::Show && hasPending())
        QMetaObject::invokeMethod(this, &ListLiveRefresh::tryApply, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void ListLiveRefresh::take(const ChangeEntries &entries)
{
    // A window not loaded yet reads everything when it is.
    if (!m_list->isLoaded())
        return;
    // The tables depend on the current group and tree mode, so they are worked out on every call.
    m_pending.take(entries, PendingListChanges::tablesOf(m_list->info(), m_list->groupMode(), m_list->treeMode()));
    tryApply();
}

void ListLiveRefresh::tryApply()
{
    if (!hasPending() || !m_list->isVisible())
        return;
    if (!ListAutoRefresh::mayRefreshNow(m_list)) {
        m_retry.start();
        return;
    }
    apply();
}

void ListLiveRefresh::apply()
{
    // m_pending is emptied before any reading, so changes that arrive during the reread wait for
    // the next round instead of being lost.
    const PendingListChanges pending = std::exchange(m_pending, {});
    const bool tree = pending.tree();
    const bool whole = pending.wholeNode();
    if (tree) {
        const QString node = m_list->selectedNodeKey();
        m_list->refreshTree();
        // The node was read anew if it had to give way to an ancestor.
        if (m_list->selectedNodeKey() != node)
            return;
        reloadNode();
        return;
    }
    // With a chart shown, no keyed update is tried; the whole node is reread.
    if (whole || m_list->isChartOn()) {
        reloadNode();
        return;
    }
    if (!applyKeyed(pending.keys()))
        reloadNode();
}

bool ListLiveRefresh::applyKeyed(const QVector<qint64> &keys)
{
    DataGateway *gw = m_list->gateway();
    Recordset *shown = m_list->recordset();
    // Without an open recordset or a selected node there is nothing to patch; false makes apply()
    // reread the whole node.
    if (!gw || !shown || !shown->isOpen() || m_list->selectedNodeKey().isEmpty())
        return false;
    Recordset fresh;
    const DataStatus st = ListQueries::openRowsOfKeys(*gw, m_list->selectPart(), m_list->wherePart(),
                                                      m_list->filterText(), keys, &fresh);
    // A different field count means the fresh rows do not fit the shown columns, so they cannot be
    // patched in place.
    if (!st || !fresh.isOpen() || fresh.fieldCount() != shown->fieldCount())
        return false;
    const GridPlace place = GridPlace::of(*m_list);
    m_list->gridModel()->applyRows(keys, fresh);
    // Only the top row is put back here; the current row and the selection are left to applyRows.
    place.restoreTop(*m_list);
    m_list->updateCounter();
    return true;
}

void ListLiveRefresh::reloadNode()
{
    const GridPlace place = GridPlace::of(*m_list);
    // A full reread loses the place, which restore() then finds again by key.
    m_list->RefereshGrid();
    place.restore(*m_list);
}

} // namespace tess
