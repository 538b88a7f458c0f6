#pragma once

#include "core/editors/project/ProjectSummaryLayout.h"
#include "core/editors/project/ProjectTab.h"

#include "core/data/DataError.h"

#include <QWidget>

namespace tess {

class DataGateway;
class EditGrid;
class ProjectFamily;

// One read-only summary tab of the project editor: a locked grid of the
// family's rows as the tab's layout lays them out (hidden key, captions,
// widths, blue estimates, red negatives, totals under the grid).
class ProjectSummaryPage : public QWidget
{
    Q_OBJECT
public:
    ProjectSummaryPage(ProjectTab tab, QWidget *parent = nullptr);

    ProjectTab tab() const { return m_layout.tab; }
    const ProjectSummaryLayout &layout() const { return m_layout; }
    EditGrid *grid() const { return m_grid; }
    bool isLoaded() const { return m_loaded; }
    // Whether opening the tab must read it (first time, or every time).
    bool needsLoad() const { return !m_loaded || m_layout.reloadEachTime; }

    // Reads the rows again, keeping the top row; false when the read
    // failed (the user is told).
    bool load(DataGateway &gateway, const ProjectFamily &family);
    // The key in column 0 of the current row (0: the blank row).
    qint64 currentKey() const;
    // Makes the row of `key` current (none found: the current row stays).
    void selectKey(qint64 key);

    // The grid printed under the layout's title with its totals.
    void print(const QString &projectName);

private:
    void colourTextColumns();
    static QVector<int> designWidths(const ProjectSummaryLayout &layout);
    QVector<int> fittedWidths() const;
    void placeTotals(const QVector<int> &widths);

    ProjectSummaryLayout m_layout;
    EditGrid *m_grid;
    bool m_loaded = false;
};

} // namespace tess
