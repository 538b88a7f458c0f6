#pragma once

#include "core/editors/money/MoneyRows.h"

#include "core/data/DataError.h"

#include <QWidget>

namespace tess {

class DataGateway;
class DocumentRowGuard;
class EditGrid;

// One grid of money movements: a task's company transactions or person
// payments, or an account's. Set up and loaded on first opening, so edits
// survive switching tabs; stored by key when it was loaded and edited.
// Rows of a document ignore the pickers and edits.
class MoneyRowsPage : public QWidget
{
    Q_OBJECT
public:
    MoneyRowsPage(MoneyOwner owner, MoneyParty party, QWidget *parent = nullptr);

    void load(DataGateway &gateway, qint64 ownerKey);
    bool isLoaded() const { return m_loaded; }
    bool isEdited() const { return m_edited; }
    DataStatus validate() const;
    // Writes the rows of owner `ownerKey` (a new owner's key once saved);
    // nothing when the grid was never loaded or not edited.
    DataStatus store(DataGateway &gateway, qint64 ownerKey, int userKey);
    void setReadOnly(bool readOnly);
    EditGrid *grid() const { return m_grid; }
    QStringList headers() const;

signals:
    void edited();

private:
    void setUpColumns();
    void ensureEntryRow();
    void onAdd(int col, int row);
    void onDelete(int col, int row);
    void markEdited();
    void pickAccount(int row);
    void pickParty(int row);
    void pickTask(int row);
    qint64 keyAt(int row, int col) const;
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList &cells);
    double latestRate() const;

    MoneyOwner m_owner;
    MoneyParty m_party;
    MoneyGridColumns m_columns;
    EditGrid *m_grid;
    DocumentRowGuard *m_guard;
    DataGateway *m_gateway = nullptr;
    bool m_loaded = false;
    bool m_edited = false;
    bool m_readOnly = false;
};

} // namespace tess
