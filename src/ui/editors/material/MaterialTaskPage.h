#pragma once

#include "core/editors/work/PendingWorkRows.h"
#include "ui/editors/work/WorkDetailDialog.h"

#include "core/data/DataError.h"

#include <QWidget>

#include <functional>

namespace tess {

class DataGateway;
class EditGrid;

// The material editor's "Using material in tasks" tab: one line per task
// that plans or uses the material. A line's quantities and prices change
// only through the detail dialog; what is stored is the detail rows the
// dialog collected in this window's pending sets.
class MaterialTaskPage : public QWidget
{
    Q_OBJECT
public:
    explicit MaterialTaskPage(QWidget *parent = nullptr);
    ~MaterialTaskPage() override;

    void load(DataGateway &gateway, qint64 materialKey);
    bool isLoaded() const { return m_loaded; }
    bool isEdited() const { return m_edited; }
    // The material's key once it is saved (the detail dialog needs it).
    void setMaterialKey(qint64 key) { m_materialKey = key; }
    // Drops the rows collected so far (the editor loading its record, or
    // after its unit of work committed).
    void resetPending();
    // Writes the collected rows inside the caller's unit of work.
    DataStatus store(DataGateway &gateway, int userKey);
    void setReadOnly(bool readOnly);
    EditGrid *grid() const { return m_grid; }

    static QString presentAlready();

    // Opens the detail dialog (WorkDetailDialog::open); tests replace it.
    using DetailOpener = std::function<WorkDetailDialog::Result(PendingWorkRows &, DataGateway &,
                                                                const WorkDetailDialog::Request &, QWidget *parent,
                                                                const QPoint &cellTopLeft)>;
    static DetailOpener &detailOpener();

signals:
    void edited();

private:
    void pickTask(int row);
    void removeLine(int row);
    void openDetail(int col, int row, int x, int y);
    void clearPair(qint64 task);
    void markEdited();

    EditGrid *m_grid;
    PendingWorkRows m_pending; // this window's material rows, stored by its OK
    DataGateway *m_gateway = nullptr;
    qint64 m_materialKey = 0;
    bool m_loaded = false;
    bool m_edited = false;
    bool m_readOnly = false;
};

} // namespace tess
