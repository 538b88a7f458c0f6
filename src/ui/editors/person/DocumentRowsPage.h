#pragma once

#include "ui/editors/GridPage.h"

#include <QPair>

class QListWidget;

namespace tess {

// A page of documents the person deals with ("Assign documents", "Sent
// marketing documents"): column 0 holds the document's key, column 1 its
// name and date; a pick chooses the document, empty date cells then take
// their defaults; one column is chosen from a short pop-up list (execution
// status, type of message).
class DocumentRowsPage : public GridPage
{
    Q_OBJECT
public:
    struct Layout {
        QVector<GridColumn> grid;
        QVector<QPair<int, int>> dateDefaults; // column, days after today
        int listColumn = 0;
        int listKeyColumn = -1;                // where the entry's key goes, -1 none
        QString listName;                      // object name of the pop-up list
        QString listCaption;
    };

    DocumentRowsPage(const Layout &layout, const QString &gridName, const QString &caption, QWidget *parent = nullptr);

    // The pop-up's entries: text and key.
    void setListEntries(const QVector<QPair<QString, int>> &entries);
    bool load(DataGateway &gateway, const PageQuery &query);
    QListWidget *popupList() const { return m_list; }
    // The document key of the row, 0 when none.
    int documentKeyAt(int row) const;

signals:
    // A double click on a row with a document.
    void openDocument(int documentKey);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pickDocument(int row);
    void showList(int row);
    void chooseFromList();

    Layout m_layout;
    DataGateway *m_gateway = nullptr;
    QListWidget *m_list;
    int m_listRow = 0;
};

} // namespace tess
