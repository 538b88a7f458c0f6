/*
 * Modal window that wraps a ListWindow in picker role so the user can choose one record of a kind
 * and get its key back. pick is the entry point: it sets the kind and current key, then calls load
 * once, which sizes the window from settings, loads the list and adapts its buttons. pick then
 * sizes the window and places it beside the calling control before exec. adaptButtons hides list
 * actions and routes New, Edit, Find, double-click and Enter to this class. newRecord and
 * editRecord go through the modalEditor slot and then reselect the record. done saves the list and
 * the window size on every close.
 */
#include "PickerWindow.h"

#include "ui/app/FormFont.h"
#include "core/app/Prompter.h"
#include "core/app/settings/Settings.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/lists/FindCondition.h"
#include "core/lists/GroupMode.h"
#include "core/lists/ListQueries.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindowHooks.h"
#include "core/lists/NodeKey.h"
#include "ui/lists/ListWindow.h"
#include "ui/lists/GroupNameDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

// Twips are 1/1440 inch, with 96 dpi as the fallback when there is no widget or dpi. At 96 dpi,
// 10000 twips give 666 px after integer division, and 6000 give 400.
int twipsToPixels(const QWidget *w, int twips)
{
    const int dpi = w && w->logicalDpiY() > 0 ? w->logicalDpiY() : 96;
    return twips * dpi / 1440;
}

// The inverse also uses integer division, so a round trip can lose a little: 666 px at 96 dpi
// gives 9990 twips.
int pixelsToTwips(const QWidget *w, int pixels)
{
    const int dpi = w && w->logicalDpiY() > 0 ? w->logicalDpiY() : 96;
    return pixels * 1440 / dpi;
}

// Only a positive integer counts. Blank, non-numeric, zero or negative settings give the fallback.
int settingInt(const QString &section, const QString &key, int fallback)
{
    bool ok = false;
    const int v = readSetting(section, key, QString::number(fallback)).trimmed().toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

} // namespace

// Shared static slot, empty until start-up fills it; newRecord and editRecord return early while
// it is empty.
PickerWindow::ModalEditor &PickerWindow::modalEditor()
{
    static ModalEditor editor;
    return editor;
}

PickerWindow::PickerWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PersonListM"));
    m_list = new ListWindow(this, ListWindow::Role::Picker);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

PickerWindow::~PickerWindow() = default;

void PickerWindow::load()
{
    // The guard stops a second load from adding another Select button or connecting the buttons
    // twice.
    if (m_loaded)
        return;
    m_loaded = true;
    // The kind must be set first, because both the list and the settings section name depend on
    // it.
    m_list->setKind(m_kind);
    const QString own = recordKindName(m_kind) + QStringLiteral("ListM");
    resize(twipsToPixels(this, settingInt(own, QStringLiteral("Mwidth"), 10000)),
           twipsToPixels(this, settingInt(own, QStringLiteral("Mheight"), 6000)));
    applyFormFont(this);
    m_list->load();
    setWindowTitle(m_list->windowTitle());
    adaptButtons();
    // Preselects the caller's record; a key below 1 means there is none to select.
    if (m_key >= 1)
        m_list->selectKey(m_key);
}

void PickerWindow::adaptButtons()
{
    // Hides the printing, deleting, Gantt and time-sheet controls where the list has them; names
    // it lacks are skipped.
    for (const char *name : {"cmdPrint", "cmdDelete", "cmdDeleteGroup", "chkGantt", "chkGanttP", "chkTimeSheet"})
        if (auto *w = m_list->findChild<QWidget *>(QLatin1String(name)))
            w->hide();
    auto *print = m_list->findChild<QToolButton *>(QStringLiteral("cmdPrint"));
    // The Select button goes into the print button's bar, just before it. Without that bar or its
    // layout no Select button is added, though double-click and Enter still select.
    auto *bar = print ? print->parentWidget() : nullptr;
    if (bar && bar->layout() && !m_select) {
        m_select = new QPushButton(QStringLiteral("Select  "), bar);
        m_select->setObjectName(QStringLiteral("cmdSelect"));
        m_select->setDefault(true);
        auto *box = static_cast<QBoxLayout *>(bar->layout());
        box->insertWidget(box->indexOf(print), m_select);
        connect(m_select, &QPushButton::clicked, this, &PickerWindow::selectCurrent);
    }
    // The picker's own New, Edit and Find replace the list window's.
    const auto takeOver = [this](const char *name, void (PickerWindow::*slot)()) {
        if (auto *b = m_list->findChild<QToolButton *>(QLatin1String(name))) {
            // Disconnecting every clicked connection to m_list removes the list's own handler, so
            // the button reaches only the picker.
            disconnect(b, &QToolButton::clicked, m_list, nullptr);
            connect(b, &QToolButton::clicked, this, slot);
        }
    };
    takeOver("cmdNew", &PickerWindow::newRecord);
    takeOver("cmdEdit", &PickerWindow::editRecord);
    if (auto *find = m_list->findChild<QToolButton *>(QStringLiteral("cmdFind"))) {
        disconnect(find, &QToolButton::clicked, m_list, nullptr);
        // Opens GroupNameDialog in search mode, prefilled with the last search. A cancelled or
        // blank entry searches nothing and keeps m_lastSearch.
        connect(find, &QToolButton::clicked, this, [this] {
            GroupNameDialog dialog(this);
            dialog.pbSearch = true;
            dialog.pbName = m_lastSearch;
            dialog.load(m_list->gateway());
            {
                ReminderPause pause;
                dialog.exec();
            }
            const QString text = dialog.pbName.trimmed();
            if (!dialog.pbOk || text.isEmpty())
                return;
            m_lastSearch = text;
            findInDatabase(text);
        });
    }
    QTableView *grid = m_list->grid();
    disconnect(grid, &QTableView::doubleClicked, m_list, nullptr);
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            selectCurrent();
    });
    grid->installEventFilter(this);
}

bool PickerWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Return and Enter on the grid are consumed here, so they choose the current record; every
    // other event passes on.
    if (watched == m_list->grid() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            selectCurrent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PickerWindow::selectCurrent()
{
    // Rows count from 1; below 1 nothing is current.
    if (m_list->currentRow() < 1)
        return;
    const qint64 key = m_list->currentKey();
    if (key <= 0)
        return; // the blank row of an empty list
    // The chosen key is stored before accept, so pick can read it once exec returns.
    m_key = key;
    accept();
}

void PickerWindow::switchToCategories()
{
    auto *combo = m_list->findChild<QComboBox *>(QStringLiteral("cmbGroup"));
    // Does nothing without a group combo, when the list already groups by categories, or when the
    // combo has no categories entry.
    if (!combo || m_list->groupMode() == GroupMode::Categories)
        return;
    const int index = combo->findData(int(GroupMode::Categories));
    if (index < 0)
        return;
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the signal is emitted here to run the list's
    // handler as if the user had chosen the entry.
    emit combo->activated(index);
}

void PickerWindow::newRecord()
{
    auto &editor = modalEditor();
    if (!editor)
        return;
    const GroupMode mode = m_list->groupMode();
    const qint64 node = m_list->selectedNodeNumber();
    // The new record is preset with the selected group. In Types mode with node 7 that gives
    // category 0 and type 7; in other modes only Categories presets a category.
    const qint64 category = mode == GroupMode::Categories ? node : 0;
    const qint64 type = mode == GroupMode::Types ? node : 0;
    EditResult r;
    {
        ReminderPause pause;
        EditRequest request;
        request.kind = m_kind;
        request.presets = NewRecordPresets::groups(category, type);
        r = editor(request, this);
    }
    if (!r.saved)
        return;
    m_list->clearSort();
    // Shows the new record where it lives: under its type in Types mode, otherwise under its
    // category after switching to categories.
    if (mode == GroupMode::Types) {
        // A record without a type lives under the root.
        m_list->selectNode(r.type > 0 ? NodeKey::node(r.type) : NodeKey::root());
    } else {
        switchToCategories();
        m_list->selectNode(r.category > 0 ? NodeKey::node(r.category) : NodeKey::root());
    }
    m_list->selectKey(r.key);
}

void PickerWindow::editRecord()
{
    auto &editor = modalEditor();
    if (!editor || m_list->rowCount() < 1)
        return;
    const qint64 key = m_list->currentKey();
    if (key <= 0)
        return;
    // The node and the top row are remembered before editing, so the list can return to the same
    // place afterwards.
    const QString node = m_list->selectedNodeKey();
    EditResult r;
    {
        ReminderPause pause;
        EditRequest request;
        request.kind = m_kind;
        request.key = key;
        r = editor(request, this);
    }
    if (!r.saved)
        return;
    const int top = m_list->topRow();
    // When the old node can no longer be selected, the list is re-queried instead before the key
    // and scroll position are restored.
    if (!m_list->selectNode(node))
        m_list->requery();
    m_list->selectKey(key);
    m_list->setTopRow(top);
}

void PickerWindow::findInDatabase(const QString &text)
{
    DataGateway *gw = m_list->gateway();
    const Recordset *rs = m_list->recordset();
    if (!gw || !rs || !rs->isOpen())
        return;
    // The condition is built over the open recordset's fields; an empty condition means the text
    // can match none of them.
    const QString condition = FindCondition::build(rs->fields(), text);
    if (condition.isEmpty()) {
        Prompter::instance().inform(QStringLiteral("No match found"));
        return;
    }
    qint64 key = 0;
    // Searches the list's own select part; key 0 means no record matched.
    DataStatus st = ListQueries::firstKey(*gw, m_list->selectPart(), condition, &key);
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    if (key == 0) {
        Prompter::instance().inform(QStringLiteral("No match found"));
        return;
    }
    // The match is looked for in the current view first. Only when it is not there is its category
    // looked up and the list reopened under that category.
    if (m_list->selectKey(key)) {
        m_list->setTopRow(m_list->currentRow());
        return;
    }
    qint64 category = 0;
    bool found = false;
    st = ListQueries::categoryOf(*gw, m_list->info().table, key, &category, &found);
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    if (found) {
        // A record without a category lives under the root.
        switchToCategories();
        m_list->selectNode(category > 0 ? NodeKey::node(category) : NodeKey::root());
        if (m_list->selectKey(key)) {
            m_list->setTopRow(m_list->currentRow());
            return;
        }
    }
    Prompter::instance().inform(QStringLiteral("No match found"));
}

void PickerWindow::saveOwnState()
{
    if (!m_loaded)
        return;
    // Nothing is saved before load ran. The size is stored in twips under the kind's own section.
    m_list->saveState();
    const QString own = recordKindName(m_kind) + QStringLiteral("ListM");
    writeSetting(own, QStringLiteral("MHeight"), QString::number(pixelsToTwips(this, height())));
    writeSetting(own, QStringLiteral("MWidth"), QString::number(pixelsToTwips(this, width())));
}

void PickerWindow::done(int result)
{
    // done runs for both accept and reject, so the size is saved whether a record was selected or
    // the picker was cancelled.
    saveOwnState();
    QDialog::done(result);
}

void PickerWindow::applyCallerSize(const QString &section, int defaultHeightTwips, int defaultWidthTwips)
{
    // A caller's section overrides the kind's own size; an empty section keeps it. The defaults
    // are in twips.
    if (section.isEmpty())
        return;
    resize(twipsToPixels(this, settingInt(section, QStringLiteral("MWidth"), defaultWidthTwips)),
           twipsToPixels(this, settingInt(section, QStringLiteral("MHeight"), defaultHeightTwips)));
}

void PickerWindow::placeBeside(QWidget *control, bool gridCaller, int rowTop)
{
    if (!control)
        return;
    const QPoint origin = control->mapToGlobal(QPoint(0, 0));
    // A row top of 0 or more places the window from that row instead of the control, with no
    // control height added below it.
    const int top = rowTop >= 0 ? rowTop : origin.y();
    QScreen *screen = control->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const int gap = twipsToPixels(this, gridCaller ? 570 : 270);
    const int below = rowTop >= 0 ? 0 : control->height();
    // In the lower half of the screen the window opens above, its bottom 270 twips below the top.
    // Otherwise it opens below the control plus a gap of 270 twips, or 570 for grid callers, which
    // is 18 or 38 px at 96 dpi.
    int y = top > area.center().y() ? top - height() + twipsToPixels(this, 270) : top + below + gap;
    // Indented from the caller window's left edge by 150 twips, or 300 for grid callers.
    int x = control->window()->geometry().x() + twipsToPixels(this, gridCaller ? 300 : 150);
    // Kept on the screen of the control.
    x = qBound(area.left(), x, qMax(area.left(), area.right() - width()));
    y = qBound(area.top(), y, qMax(area.top(), area.bottom() - height()));
    move(x, y);
}

qint64 PickerWindow::pick(RecordKind kind, qint64 currentKey, QWidget *control, const QString &sizeSection)
{
    // Parented to the control's window so it stays above it. It lives on the stack and is
    // destroyed when pick returns.
    PickerWindow picker(control ? control->window() : nullptr);
    picker.setKind(kind);
    picker.setCurrentKey(currentKey);
    picker.load();
    if (!sizeSection.isEmpty())
        picker.applyCallerSize(sizeSection);
    picker.placeBeside(control);
    {
        ReminderPause pause;
        picker.exec();
    }
    return picker.chosenKey();
}

} // namespace tess
