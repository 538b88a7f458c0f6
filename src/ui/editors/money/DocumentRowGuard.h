#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

namespace tess {

class EditGrid;

// Rows an editor's grid shows that belong to a document are changed in the
// document editor only: an edit of such a row is undone at once and the
// user told why, its buttons do nothing, and the row is never written
// here. The guard remembers each document row's cells as loaded.
class DocumentRowGuard : public QObject
{
    Q_OBJECT
public:
    using IsDocumentRow = std::function<bool(int gridRow)>;
    DocumentRowGuard(EditGrid *grid, IsDocumentRow isDocumentRow);

    // After loading: takes the document rows as they are now.
    void remember();
    // True (and the user told) when `gridRow` is a document's row.
    bool refuse(int gridRow) const;

    static QString message();

private:
    void onCellChanged(int col, int row);

    EditGrid *m_grid;
    IsDocumentRow m_isDocumentRow;
    QHash<QString, QStringList> m_loaded; // key text -> cells
};

} // namespace tess
