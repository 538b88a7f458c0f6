#pragma once

#include "core/lists/PendingListChanges.h"
#include "core/live/ChangeEntry.h"

#include <QObject>
#include <QTimer>

namespace tess {

class ListWindow;

// Keeps a list window current with what other programs write to the
// database (LiveChanges): the records named by key are read again with the
// node's own query and changed, added or removed in place; a change of
// many rows, of the tables the list sums, or of more records than is worth
// reading one by one reads the node again; a change of the tree's groups
// builds the tree again. The current record, the selection and the top row
// stay where they were. The window's own waiting rules apply
// (ListAutoRefresh): hidden it reads when shown, behind a modal dialog or
// under the user's typing it waits, gathering what arrives meanwhile.
class ListLiveRefresh : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxKeyedRows = PendingListChanges::MaxKeyedRows;

    explicit ListLiveRefresh(ListWindow *list);

    bool hasPending() const { return !m_pending.isEmpty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void take(const ChangeEntries &entries);
    void tryApply();
    void apply();
    // False when the rows could not be read that way.
    bool applyKeyed(const QVector<qint64> &keys);
    void reloadNode();

    ListWindow *m_list;
    QTimer m_retry;
    PendingListChanges m_pending;
};

} // namespace tess
