#pragma once

#include "core/data/DataError.h"

#include <QSet>
#include <QWidget>

#include <functional>

namespace tess {

class DataGateway;
class DocumentRowGuard;
class EditGrid;

// The material editor's "Material receiving and shipping" tab: the
// material's stock movements outside tasks, newest first, with the costs
// of estimate and actual under the grid. Choosing a company starts a row
// at the material's cost; a document's rows ignore buttons and edits.
class MaterialMovementsPage : public QWidget
{
    Q_OBJECT
public:
    // `cost` gives the text of the editor's "Cost" box.
    MaterialMovementsPage(std::function<QString()> cost, QWidget *parent = nullptr);

    void load(DataGateway &gateway, qint64 materialKey);
    bool isLoaded() const { return m_loaded; }
    bool isEdited() const { return m_edited; }
    DataStatus validate() const;
    // Nothing when never loaded or not edited.
    DataStatus store(DataGateway &gateway, qint64 materialKey, int userKey);
    void setReadOnly(bool readOnly);
    EditGrid *grid() const { return m_grid; }

signals:
    void edited();

private:
    bool isDocumentRow(int row) const;
    void pickCompany(int row);
    void markEdited();

    std::function<QString()> m_cost;
    EditGrid *m_grid;
    DocumentRowGuard *m_guard;
    DataGateway *m_gateway = nullptr;
    QSet<qint64> m_documentKeys;
    bool m_loaded = false;
    bool m_edited = false;
    bool m_readOnly = false;
};

} // namespace tess
