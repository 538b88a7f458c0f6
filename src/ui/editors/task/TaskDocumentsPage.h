#pragma once

#include <QWidget>

#include <functional>

namespace tess {

class DataGateway;
class EditGrid;

// The task editor's "Documents" tab: the documents filed under the task,
// read-only here (they are changed in their own editor), reloaded on every
// opening. A double click opens the document editor.
class TaskDocumentsPage : public QWidget
{
    Q_OBJECT

public:
    // Opens the document editor modally for `document` (0: a new one) with
    // the task and project preset; returns (saved, the document's key).
    using DocumentEditor =
        std::function<std::pair<bool, qint64>(qint64 document, qint64 task, qint64 project, QWidget *parent)>;

    explicit TaskDocumentsPage(QWidget *parent = nullptr);

    void setDocumentEditor(DocumentEditor editor) { m_editor = std::move(editor); }
    bool load(DataGateway &gateway, qint64 task, qint64 project);
    EditGrid *grid() const { return m_grid; }
    void openRow(int row);

signals:
    void changed();

private:
    EditGrid *m_grid = nullptr;
    DataGateway *m_gateway = nullptr;
    qint64 m_task = 0;
    qint64 m_project = 0;
    DocumentEditor m_editor;
};

} // namespace tess
