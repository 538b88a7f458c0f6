#pragma once

#include "core/records/RecordKind.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

namespace tess {

class DataGateway;
class EditGrid;
class PendingWorkRows;

// The task editor's "Job" (persons' work) and "Materials" tabs: one summary
// line per person or material with planned and done quantities and their
// average rates. The lines are a view: their numbers change only through
// the detail dialog, whose rows collect in the editor's pending sets.
class TaskWorkPage : public QWidget
{
    Q_OBJECT

public:
    // Chooses a person or material ("Person"/"Material", current key):
    // the chosen key, or 0 when nothing was chosen.
    using Picker = std::function<qint64(RecordKind kind, qint64 currentKey, QWidget *anchor)>;
    // The task's start and finish as the editor shows them now.
    using Dates = std::function<std::pair<QDateTime, QDateTime>()>;

    TaskWorkPage(bool material, PendingWorkRows &pending, QWidget *parent = nullptr);

    void setPicker(Picker picker) { m_picker = std::move(picker); }
    void setDates(Dates dates) { m_dates = std::move(dates); }

    // First opening: the summary lines of the task (never with key 0).
    bool load(DataGateway &gateway, qint64 task);
    bool isLoaded() const { return m_loaded; }
    EditGrid *grid() const { return m_grid; }
    bool isMaterial() const { return m_material; }

    // What the grid's buttons do (tests call them directly).
    void choose(int row, qint64 key);
    void removeLine(int row);
    void openDetail(int row, int col, const QPoint &globalCell = QPoint());

signals:
    void changed();

private:
    void setUpGrid();
    void addBlankRowIfLast(int row);
    int rowWithKey(qint64 key, int except) const;

    bool m_material;
    PendingWorkRows &m_pending;
    DataGateway *m_gateway = nullptr;
    qint64 m_task = 0;
    bool m_loaded = false;
    EditGrid *m_grid = nullptr;
    Picker m_picker;
    Dates m_dates;
};

} // namespace tess
