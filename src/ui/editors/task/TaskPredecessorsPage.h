#pragma once

#include "core/editors/schedule/LinkRules.h"
#include "core/editors/schedule/ScheduleGraph.h"
#include "core/editors/task/TaskLinkRows.h"

#include <QWidget>

#include <functional>

class QTableWidget;

namespace tess {

class DataGateway;

// The task editor's "Predecessors" tab: one row per link (predecessor,
// type, lag, the predecessor's dates). Links live only in this grid until
// the editor's OK stores them; the grid is loaded once with the editor, so
// reopening the tab never drops links not yet stored.
//
// Columns by position (TaskLinkRows::Column): 0 link key (stored links),
// 1 predecessor key, 2 its name, 3 type text, 4 lag, 5 type code,
// 6 unused, 7 its start, 8 its finish.
class TaskPredecessorsPage : public QWidget
{
    Q_OBJECT

public:
    using Column = TaskLinkRows::Column;
    using enum TaskLinkRows::Column;
    using TaskPicker = std::function<qint64(qint64 currentKey, QWidget *anchor)>;

    explicit TaskPredecessorsPage(QWidget *parent = nullptr);

    void setPicker(TaskPicker picker) { m_picker = std::move(picker); }
    // Reads the link types and the task's links (none for key 0).
    bool load(DataGateway &gateway, qint64 task);
    void setTask(qint64 task) { m_task = task; }
    void setReadOnly(bool readOnly);
    QTableWidget *grid() const { return m_grid; }

    // What the cell buttons do (tests call them directly).
    void pickFor(int row);
    void chooseTask(int row, qint64 key);
    void removeRow(int row);
    void setType(int row, int typeIndex);
    void setLag(int row, const QString &text);
    void stepLag(int row, int delta);

    // Closes an open cell editor, keeping its text.
    void commitEditors();
    // The rows that hold a predecessor.
    QVector<int> linkRows() const;
    QVector<LinkInput> linkInputs() const;
    QVector<ScheduleLink> links(qint64 task) const;
    // The grid as texts (the key column first), for writing back by key.
    QVector<QStringList> rows() const;
    // The first lag the user may not store, or -1.
    int invalidLagRow() const;
    QStringList typeTexts() const { return m_typeTexts; }

signals:
    void changed();

private:
    void addBlankRow();
    void fillRow(int row, const QStringList &texts, const QDateTime &start, const QDateTime &finish);
    QString text(int row, int col) const;

    QTableWidget *m_grid = nullptr;
    DataGateway *m_gateway = nullptr;
    qint64 m_task = 0;
    QStringList m_typeTexts;
    QVector<int> m_typeCodes;
    TaskPicker m_picker;
    bool m_readOnly = false;
};

} // namespace tess
