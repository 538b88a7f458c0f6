/*
 * Runs a grid page of document rows. The Add button in column 1 opens the document picker and
 * fills the row; the action button in the layout's list column opens a pop-up list beside the
 * cell; Delete blanks the row. The key in column 0 feeds documentKeyAt, which a double click uses
 * to emit openDocument. The pop-up is a hidden child list, and m_listRow remembers which row it
 * serves until an entry is chosen or the list loses focus.
 */
#include "DocumentRowsPage.h"

#include "ui/editors/EditorPicker.h"

#include "ui/editors/EditorSupport.h"
#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/money/PageQuery.h"
#include "core/reports/CellDate.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QEvent>
#include <QListWidget>

namespace tess {

DocumentRowsPage::DocumentRowsPage(const Layout &layout, const QString &gridName, const QString &caption,
                                   QWidget *parent)
    : GridPage(gridName, caption, parent), m_layout(layout), m_list(new QListWidget(this))
{
    m_list->setObjectName(layout.listName);
    m_list->setAccessibleName(layout.listCaption);
    m_list->hide();
    // The filter hides the list when it loses focus.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &DocumentRowsPage::chooseFromList);
    connect(m_list, &QListWidget::itemActivated, this, &DocumentRowsPage::chooseFromList);

    EditGrid *g = grid();
    connect(g, &EditGrid::AddClick, this, [this](int col, int row, int, int) {
        if (col == 1)
            pickDocument(row);
    });
    connect(g, &EditGrid::ActionClick, this, [this](int col, int row, int, int) {
        if (col == m_layout.listColumn)
            showList(row);
    });
    connect(g, &EditGrid::DeleteClick, this, [this](int, int row, int, int) {
        // Delete blanks every cell rather than removing the row, so the row count stays the same.
        for (int c = 0; c < grid()->Cols(); ++c)
            grid()->setTextMatrix(row, c, QString());
        markChanged();
    });
    connect(g, &EditGrid::CellChanged, this, [this] {
        markChanged();
        addEntryRowIfUsed();
    });
    connect(g, &EditGrid::DblClick, this, [this] {
        const int key = documentKeyAt(grid()->Row());
        if (key > 0)
            emit openDocument(key);
    });
}

void DocumentRowsPage::setListEntries(const QVector<QPair<QString, int>> &entries)
{
    m_list->clear();
    for (const auto &[text, key] : entries) {
        auto *item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, key);
    }
}

bool DocumentRowsPage::load(DataGateway &gateway, const PageQuery &query)
{
    m_gateway = &gateway;
    return GridPage::load(gateway, query, m_layout.grid);
}

int DocumentRowsPage::documentKeyAt(int row) const
{
    // Row 0 is the header, so data rows start at 1; a row outside the grid or a non-numeric key
    // gives 0.
    return row >= 1 && row < grid()->Rows() ? wholeOrZero(grid()->TextMatrix(row, 0)) : 0;
}

void DocumentRowsPage::pickDocument(int row)
{
    EditGrid *g = grid();
    const qint64 current = documentKeyAt(row);
    const qint64 chosen = EditorPicker::pick(RecordKind::Document, current, g, QStringLiteral("ProjectListMG"));
    // m_gateway is set by load; before load, on cancel (0), or when the same document is picked
    // again, the row is left as it is.
    if (!m_gateway || chosen <= 0 || chosen == current)
        return;
    const PickedRow rs = PickedRecords::document(*m_gateway, chosen);
    if (!EditorSupport::found(rs))
        return; // unreadable, or gone meanwhile: what is shown stays
    const QDateTime created = rs.at(1).toDateTime();
    // For example, a document named "Offer" with a valid creation date shows as "Offer from "
    // followed by that date; without a valid date the text ends in " from ".
    g->setTextMatrix(row, 1,
                     nullToEmpty(rs.at(0)) + QStringLiteral(" from ")
                         + (created.isValid() ? cellDateText(created.date()) : QString()));
    g->setTextMatrix(row, 0, QString::number(chosen));
    // Only empty date cells take a default: a pair (4, 7) writes today plus 7 days into column 4
    // when that cell is blank.
    for (const auto &[col, days] : std::as_const(m_layout.dateDefaults))
        if (g->TextMatrix(row, col).trimmed().isEmpty())
            g->setTextMatrix(row, col, cellDateText(QDate::currentDate().addDays(days)));
    markChanged();
    addEntryRowIfUsed();
}

void DocumentRowsPage::showList(int row)
{
    EditGrid *g = grid();
    m_listRow = row;
    // ColWidth is in twips, 1440 to the inch, so 1440 twips at 96 dpi gives 96 pixels; the list is
    // never narrower than 80.
    const int width = qMax(80, g->ColWidth(m_layout.listColumn) * logicalDpiX() / 1440);
    // High enough for at most 8 entries: 3 entries of 16 pixels with a 1-pixel frame give 3*16+2+4
    // = 54.
    const int height = qMin(m_list->count(), 8) * m_list->sizeHintForRow(0) + 2 * m_list->frameWidth() + 4;
    const QPoint cell = g->mapTo(this, QPoint(g->CellLeft(), g->CellTop() + g->CellHeight()));
    int y = cell.y();
    // When the list would come within 10 pixels of the page's bottom, it opens above the cell
    // instead, and is clamped at 0 at the top.
    if (y + height > this->height() - 10) // would pass the bottom: above the cell
        y = cell.y() - g->CellHeight() - height;
    m_list->setGeometry(cell.x(), qMax(0, y), width, height);
    m_list->show();
    m_list->raise();
    m_list->setFocus();
}

void DocumentRowsPage::chooseFromList()
{
    QListWidgetItem *item = m_list->currentItem();
    // Hidden first, so a double click or activation always closes the list, even when nothing can
    // be chosen.
    m_list->hide();
    if (!item || m_listRow < 1)
        return;
    EditGrid *g = grid();
    g->setTextMatrix(m_listRow, m_layout.listColumn, item->text());
    if (m_layout.listKeyColumn >= 0)
        g->setTextMatrix(m_listRow, m_layout.listKeyColumn, QString::number(item->data(Qt::UserRole).toInt()));
    markChanged();
    addEntryRowIfUsed();
}

bool DocumentRowsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::FocusOut)
        m_list->hide();
    // The focus-out event is not consumed; it still goes on to GridPage.
    return GridPage::eventFilter(watched, event);
}

} // namespace tess
