#pragma once

#include "ui/editors/GridPage.h"

#include "core/editors/person/MoneyRowsStore.h"

namespace tess {

class DocumentRowGuard;

// The money page of the person editor ("Payments") and of the company
// editor ("Money transactions"): dated movements of an account, planned
// and actual, optionally for a task. Picking an account fills the row
// (today, the account's currency and latest rate, amounts 0); picking a task
// fills its name and, where none is set, the account's rate. A row that
// belongs to a document is not changed here.
class PartyMoneyPage : public GridPage
{
    Q_OBJECT
public:
    struct Layout {
        MoneyColumns columns;
        QVector<GridColumn> grid;
        QString totalCaption; // "Total :", under the amount columns
    };

    // The widths (twips) that differ between the two editors' pages.
    struct Widths {
        int account = 0;
        int amount = 0; // each amount column
        int rate = 0;
        int task = 0;
    };
    // The page's columns (hidden columns after "Document" need no entry);
    // the totals line "caption" under the amounts.
    static Layout layout(const MoneyColumns &columns, const Widths &widths, const QString &caption);

    PartyMoneyPage(const Layout &layout, const QString &gridName, const QString &caption, QWidget *parent = nullptr);

    bool load(DataGateway &gateway, const PageQuery &query);

private:
    void onAdd(int col, int row);
    void onDelete(int col, int row);
    bool belongsToDocument(int row) const;
    void pickAccount(int row);
    void pickTask(int row);
    double accountRate(int row) const;

    Layout m_layout;
    DataGateway *m_gateway = nullptr;
    DocumentRowGuard *m_guard;
};

} // namespace tess
