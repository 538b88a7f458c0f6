#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

namespace tess {

class DataGateway;
class PageQuery;
class EditGrid;

// One column of a related-rows page: header, width in twips, the cell
// editor kind (0: not editable) and a text colour (Windows value, 0 none).
struct GridColumn {
    QString header;
    int width = 0;
    int kind = 0;
    int color = 0;
};

// A tab page of an editor that shows the rows related to the record in an
// EditGrid. The page reads its rows the first time it is shown and keeps
// them (and the user's changes) until the window closes; a page marked
// changed is written back on OK, the others are left alone.
class GridPage : public QWidget
{
    Q_OBJECT
public:
    // `gridName`: the grid's object name ("EditGrid3"); `caption` its
    // accessible name.
    GridPage(const QString &gridName, const QString &caption, QWidget *parent = nullptr);

    EditGrid *grid() const { return m_grid; }
    bool isLoaded() const { return m_loaded; }
    bool isChanged() const { return m_changed; }
    void markChanged();
    void clearChanged() { m_changed = false; }
    void setReadOnlyRows(bool readOnly);

    // Reads the rows (again) with `sql`, lays out the columns and adds the
    // empty entry row at the end; false when the query failed (reported).
    bool load(DataGateway &gateway, const PageQuery &query, const QVector<GridColumn> &columns);
    // Adds an empty row when the last row is used.
    void addEntryRowIfUsed();
    // Selects the first data row whose column `col` holds `text`.
    bool selectRowWith(int col, const QString &text);
    // The data rows, with any open cell edit written into its cell first.
    QVector<QStringList> rowsForSaving();

signals:
    void changed();

private:
    EditGrid *m_grid;
    bool m_loaded = false;
    bool m_changed = false;
};

} // namespace tess
