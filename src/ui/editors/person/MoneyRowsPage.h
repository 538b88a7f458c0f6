#pragma once

#include "GridPage.h"

#include "editors/person/MoneyRowsStore.h"

namespace tess {

// The money page of the person editor ("Payments") and of the company
// editor ("Money transactions"): dated movements of an account, planned
// and actual, optionally for a task. Picking an account fills the row
// (today, the account's currency and latest rate, amounts 0); picking a task
// fills its name and, where none is set, the account's rate. A row that
// belongs to a document is not changed here.
class MoneyRowsPage : public GridPage
{
    Q_OBJECT
public:
    struct Layout {
        MoneyColumns columns;
        QVector<GridColumn> grid;
        int totalX = 0;       // twips
        int totalWidth = 0;   // each total box
        QString totalCaption; // "Total :"
    };

    MoneyRowsPage(const Layout &layout, const QString &gridName, const QString &caption, QWidget *parent = nullptr);

    bool load(DataGateway &gateway, const QString &sql);

private:
    void onAdd(int col, int row);
    void onDelete(int col, int row);
    bool belongsToDocument(int row) const;
    void pickAccount(int row);
    void pickTask(int row);
    double accountRate(int row) const;

    Layout m_layout;
    DataGateway *m_gateway = nullptr;
};

} // namespace tess
