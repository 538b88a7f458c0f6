/*
 * Shows a task's predecessor links in a nine-column table and keeps them there until they are read
 * back. load fetches the link types and the stored links through the gateway, then fills one row
 * per link and adds blank rows for entry. chooseTask, setType, setLag, stepLag and removeRow edit
 * rows in place and emit changed. The read-back methods scan the grid and treat a row as a link
 * only when its predecessor-key column reads as a nonzero whole number. Each date is shown as text
 * and also kept as a QDateTime under Qt::UserRole, so linkInputs never parses the text.
 */
#include "TaskPredecessorsPage.h"

#include "PredecessorDelegate.h"

#include "core/app/Prompter.h"
#include "core/app/settings/WindowPlacement.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/schedule/LagText.h"
#include "core/editors/task/TaskStore.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tess {

namespace {

// The C locale keeps the abbreviated month names the same whatever the user's locale is.
const QString DateFormat = QStringLiteral("dd-MMM-yyyy hh:mm");

// Converts with the widget's vertical logical DPI, and uses 96 when there is no widget or it
// reports no positive DPI.
int px(const QWidget *w, int twips)
{
    return twipsToPixels(twips, w && w->logicalDpiY() > 0 ? w->logicalDpiY() : 96);
}

QString dateText(const QDateTime &d)
{
    // An invalid date gives empty text, so blank rows show nothing in the date columns.
    return d.isValid() ? QLocale::c().toString(d, DateFormat) : QString();
}

} // namespace

TaskPredecessorsPage::TaskPredecessorsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pred"));
    // The grid starts with no rows; load adds them.
    m_grid = new QTableWidget(0, ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Predecessors"));
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("ID"), QStringLiteral("Task Name"),
                                       QStringLiteral("Type"), QStringLiteral("Lag"), QString(), QString(),
                                       QStringLiteral("Start Date"), QStringLiteral("End Date")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Widths are in twips, and a zero width also hides the column, so columns 0, 1, 5 and 6 are
    // hidden and only name, type, lag and the two dates show.
    const int widths[] = {0, 0, 3000, 1700, 1000, 0, 0, 1800, 1800};
    for (int c = 0; c < ColumnCount; ++c) {
        m_grid->setColumnWidth(c, px(this, widths[c]));
        m_grid->setColumnHidden(c, widths[c] == 0);
    }
    auto *delegate = new PredecessorDelegate(this);
    m_grid->setItemDelegate(delegate);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // Entering an editable cell opens its editor, as a double click does.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        // The same three columns that addBlankRow leaves editable; read-only mode is checked here
        // because this path does not go through the edit triggers.
        if (!m_readOnly && row >= 0 && (col == PredName || col == TypeText || col == Lag))
            m_grid->editItem(m_grid->item(row, col));
    });
}

// A missing item reads as empty text, so callers may read any cell without a null check.
QString TaskPredecessorsPage::text(int row, int col) const
{
    const QTableWidgetItem *item = m_grid->item(row, col);
    return item ? item->text() : QString();
}

// Every cell gets an item here; fillRow, removeRow, setType and setLag dereference items without
// checking, so every row must be added through this method.
void TaskPredecessorsPage::addBlankRow()
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    for (int c = 0; c < ColumnCount; ++c) {
        auto *item = new QTableWidgetItem;
        if (c != PredName && c != TypeText && c != Lag)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(row, c, item);
    }
}

// Copies as many texts as both the list and the columns allow, then overwrites the start and
// finish columns with formatted dates; a nine-entry list therefore has its entries 7 and 8
// replaced.
void TaskPredecessorsPage::fillRow(int row, const QStringList &texts, const QDateTime &start, const QDateTime &finish)
{
    for (int c = 0; c < ColumnCount && c < texts.size(); ++c)
        m_grid->item(row, c)->setText(texts.at(c));
    m_grid->item(row, PredStart)->setText(dateText(start));
    m_grid->item(row, PredStart)->setData(Qt::UserRole, start);
    m_grid->item(row, PredFinish)->setText(dateText(finish));
    m_grid->item(row, PredFinish)->setData(Qt::UserRole, finish);
}

// Types are read first, and the links only if that succeeds. On any failure the error is reported,
// false is returned, the grid keeps its old rows and the type lists stay empty.
bool TaskPredecessorsPage::load(DataGateway &gateway, qint64 task)
{
    m_gateway = &gateway;
    m_task = task;
    m_typeTexts.clear();
    m_typeCodes.clear();
    QVector<TaskLinkRows::LinkType> types;
    QVector<TaskLinkRows::Row> stored;
    DataStatus st = TaskLinkRows::types(gateway, &types);
    if (st)
        st = TaskLinkRows::load(gateway, task, &stored);
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    // m_typeTexts and m_typeCodes are parallel: index i of each describes the same link type, and
    // setType and chooseTask rely on that pairing.
    for (const TaskLinkRows::LinkType &t : types) {
        m_typeTexts << t.text;
        m_typeCodes << t.code;
    }
    m_grid->setRowCount(0);
    for (const TaskLinkRows::Row &link : stored) {
        addBlankRow();
        fillRow(m_grid->rowCount() - 1, link.texts, link.predStart, link.predFinish);
    }
    // With no stored links this gives two blank rows; three stored links give four rows.
    if (m_grid->rowCount() == 0)
        addBlankRow();
    addBlankRow();
    return true;
}

void TaskPredecessorsPage::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Leaving edit mode restores exactly the trigger set the constructor uses.
    m_grid->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void TaskPredecessorsPage::pickFor(int row)
{
    if (m_readOnly || !m_picker)
        return;
    // The current predecessor key is passed so the picker can start at it; a result of zero or
    // less means nothing was chosen.
    const qint64 key = m_picker(wholeOrZero(text(row, PredKey)), m_grid);
    if (key > 0)
        chooseTask(row, key);
}

void TaskPredecessorsPage::chooseTask(int row, qint64 key)
{
    if (!m_gateway || row < 0 || row >= m_grid->rowCount() || key <= 0)
        return;
    DataStatus st;
    // The refusal check comes first, and the predecessor is looked up only when the check
    // succeeded and gave no reason. A data failure is reported before any refusal warning.
    const QString refused = TaskStore::linkRefusal(*m_gateway, m_task, key, &st);
    TaskLinkRows::Predecessor pred;
    if (st && refused.isEmpty())
        st = TaskLinkRows::predecessor(*m_gateway, key, &pred);
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    if (!refused.isEmpty()) {
        Prompter::instance().warn(refused);
        return;
    }
    const QString name = pred.name;
    // A missing task, a blank name or the task itself leaves the row untouched and emits nothing.
    if (!pred.found || name.trimmed().isEmpty() || key == m_task)
        return;
    QStringList texts(ColumnCount);
    // The row's existing link key is kept, so replacing the predecessor of a stored link still
    // writes back under that key.
    texts[LinkKey] = text(row, LinkKey);
    texts[PredKey] = QString::number(key);
    texts[PredName] = name;
    // A new link takes the first loaded type, or empty texts when no types were loaded.
    texts[TypeText] = m_typeTexts.value(0);
    texts[TypeCode] = m_typeCodes.isEmpty() ? QString() : QString::number(m_typeCodes.first());
    texts[Lag] = QStringLiteral("0d");
    fillRow(row, texts, pred.start, pred.finish);
    // Filling the last row appends another, so one blank entry row always stays at the bottom.
    if (row == m_grid->rowCount() - 1)
        addBlankRow();
    emit changed();
}

void TaskPredecessorsPage::removeRow(int row)
{
    // The row is blanked rather than deleted: linkRows stops counting it, while rows() still
    // returns its empty texts.
    if (m_readOnly || row < 0 || row >= m_grid->rowCount())
        return;
    for (int c = 0; c < ColumnCount; ++c) {
        m_grid->item(row, c)->setText(QString());
        m_grid->item(row, c)->setData(Qt::UserRole, QVariant());
    }
    emit changed();
}

void TaskPredecessorsPage::setType(int row, int typeIndex)
{
    // Picking the type a row already shows emits nothing; the hidden code column is kept in step
    // with the text.
    if (typeIndex < 0 || typeIndex >= m_typeTexts.size() || row < 0 || row >= m_grid->rowCount())
        return;
    if (text(row, TypeText) == m_typeTexts.at(typeIndex))
        return;
    m_grid->item(row, TypeText)->setText(m_typeTexts.at(typeIndex));
    m_grid->item(row, TypeCode)->setText(QString::number(m_typeCodes.at(typeIndex)));
    emit changed();
}

void TaskPredecessorsPage::setLag(int row, const QString &lag)
{
    // An unchanged lag emits nothing. An invalid lag is still stored and signalled, then warned
    // about; invalidLagRow reports it later.
    if (row < 0 || row >= m_grid->rowCount() || text(row, Lag) == lag)
        return;
    m_grid->item(row, Lag)->setText(lag);
    emit changed();
    if (!LagText::isValid(lag))
        Prompter::instance().warn(LagText::invalidMessage(lag));
}

// Goes through setLag, so a step that yields the same text emits nothing.
void TaskPredecessorsPage::stepLag(int row, int delta)
{
    setLag(row, LagText::step(text(row, Lag), delta));
}

void TaskPredecessorsPage::commitEditors()
{
    // Leaving the current cell commits its open editor.
    m_grid->setCurrentCell(-1, -1);
}

// A row counts only when its predecessor key reads as nonzero, so blank and removed rows are
// skipped.
QVector<int> TaskPredecessorsPage::linkRows() const
{
    QVector<int> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        if (wholeOrZero(text(r, PredKey)) != 0)
            rows << r;
    }
    return rows;
}

QVector<LinkInput> TaskPredecessorsPage::linkInputs() const
{
    QVector<LinkInput> inputs;
    // The dates come from the UserRole data that fillRow stored, not from the shown text.
    for (int r : linkRows())
        inputs.push_back({wholeOrZero(text(r, TypeCode)), LagText::minutes(text(r, Lag)),
                          m_grid->item(r, PredStart)->data(Qt::UserRole).toDateTime(),
                          m_grid->item(r, PredFinish)->data(Qt::UserRole).toDateTime()});
    return inputs;
}

QVector<ScheduleLink> TaskPredecessorsPage::links(qint64 task) const
{
    // Passes every row, blank ones included, leaving the choice of rows to TaskLinkRows::links.
    return TaskLinkRows::links(task, rows());
}

QVector<QStringList> TaskPredecessorsPage::rows() const
{
    QVector<QStringList> out;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ColumnCount; ++c)
            cells << text(r, c);
        out << cells;
    }
    return out;
}

int TaskPredecessorsPage::invalidLagRow() const
{
    // Only link rows are checked, so the lag of a blank entry row never blocks storing.
    for (int r : linkRows()) {
        if (!LagText::isValid(text(r, Lag)))
            return r;
    }
    return -1;
}

} // namespace tess
