/*
 * Runs one list window. The left pane's combo picks a group mode, TreeLoader builds the group tree
 * for it, and the node made current is read into a Recordset with the kind's select text and the
 * node's where part; ListTableModel shows that recordset in the grid. Load order matters: load
 * applies the kind's settings, marks the window loaded and then chooses the remembered group mode.
 * That builds the tree and selects the remembered node, which runs its query. Editing, printing,
 * filters and charts go through ListWindowHooks, and a button whose hook is unset does nothing.
 * The gateway's change count, taken at each query, tells showEvent and reloadShownData when the
 * rows are out of date. saveState writes the mode, the node and the column widths back to the
 * settings.
 */
#include "ListWindow.h"

#include "core/lists/ListQueries.h"

#include "core/lists/GroupRows.h"

#include "GroupTreeModel.h"
#include "ListOptions.h"
#include "ListTableModel.h"
#include "ListAutoRefresh.h"
#include "ListLiveRefresh.h"
#include "ListWindowHooks.h"
#include "GroupNameDialog.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/InsertProtocol.h"
#include "core/data/Recordset.h"
#include "core/lists/GridLayoutStore.h"
#include "core/lists/ListSettings.h"
#include "core/lists/NodeKey.h"
#include "core/lists/TreeLoader.h"
#include "core/lists/WhereBuilder.h"
#include "core/reports/WindowsColor.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace tess {

namespace {

// Colours in the numeric form colorFromWindows reads. kGreen marks an active filter on the Filter
// button; kGrey marks an inactive one and also paints the grid's selection while the grid lacks
// the focus.
constexpr int kGreen = 65280;
constexpr int kGrey = 12632256;
// Paints an open category node. refreshTree also reads this colour back to tell which categories
// were open before a rebuild.
constexpr int kOpenCategory = 12583104;
// Default column widths in twips (1440 per inch). At 96 dpi, 1200 twips is 80 pixels for number
// and date columns, and 1700 twips is 113 pixels for text columns.
constexpr int kNumberWidthTwips = 1200;
constexpr int kTextWidthTwips = 1700;

// The object name is what applyKindSettings later finds the Export, Print and Delete buttons by.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(false);
    return b;
}

// The fill must be turned on; otherwise the Window colour set in the palette is never painted
// behind the widget.
void paintPanel(QWidget *w, int windowsColor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colorFromWindows(windowsColor));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Restores the cursor and the busy flag however an action ends.
class BusyScope
{
public:
    // m_busy is what editCurrentRecord and the Enter and double-click handlers test, so a second
    // edit cannot start while a hook's editor is still running.
    explicit BusyScope(bool &flag) : m_flag(flag) { m_flag = true; QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyScope() { m_flag = false; QApplication::restoreOverrideCursor(); }
    // Copying is deleted so that each override cursor is matched by exactly one restore.
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

ListWindow::ListWindow(QWidget *parent, Role role) : QWidget(parent), m_role(role)
{
    setObjectName(QStringLiteral("PersonListF"));
    // Closing hides the window rather than deleting it. A later show then refreshes the loaded
    // window instead of building it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildUi();
}

ListWindow::~ListWindow()
{
    // The model points into the recordset: detach before it goes.
    if (m_model)
        m_model->setRecordset(nullptr);
}

void ListWindow::setKind(RecordKind kind)
{
    // The kind is fixed once the window has loaded, and an unknown kind changes nothing. The tag
    // property set below is the kind's name.
    if (m_loaded)
        return;
    const ListKindInfo *info = listKindInfo(kind);
    if (!info)
        return;
    m_info = info;
    m_kind = kind;
    // What the main window and the editors find a list window by.
    setProperty("tag", info->name);
    setProperty("helpContext", info->helpContext);
    setWindowTitle(info->caption);
    // The toolbar's picture of the kind, when the program's icons are linked in.
    const QString icon = QStringLiteral(":/tessarine/icons/") + info->toolbarButton.toLower() + QStringLiteral(".svg");
    // The icon is set only when that resource exists, so a build without the icons keeps the
    // default one.
    if (QFile::exists(icon))
        setWindowIcon(QIcon(icon));
}

DataGateway *ListWindow::gateway() const
{
    // The environment's gateway function may be unset. Every caller then gets null and skips its
    // database work.
    const auto &env = ListEnvironment::instance();
    return env.gateway ? env.gateway() : nullptr;
}

Recordset *ListWindow::recordset() const { return m_rs.get(); }

void ListWindow::buildUi()
{
    // Left: combo panel, tree, group buttons.
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("picLeft"));
    m_comboPanel = new QWidget(left);
    m_comboPanel->setObjectName(QStringLiteral("picGroup"));
    m_combo = new QComboBox(m_comboPanel);
    m_combo->setObjectName(QStringLiteral("cmbGroup"));
    m_combo->setAccessibleName(QStringLiteral("Group by"));
    m_combo->setToolTip(QStringLiteral("Show only department or group"));
    QFont bold = m_combo->font();
    bold.setBold(true);
    m_combo->setFont(bold);
    auto *comboLayout = new QHBoxLayout(m_comboPanel);
    comboLayout->setContentsMargins(2, 2, 2, 2);
    comboLayout->addWidget(m_combo);

    m_tree = new QTreeView(left);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setAccessibleName(QStringLiteral("Groups"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setUniformRowHeights(true);
    m_tree->setExpandsOnDoubleClick(false);
    m_treeModel = new GroupTreeModel(this);
    m_tree->setModel(m_treeModel);
    m_tree->setDragDropMode(QAbstractItemView::DropOnly);
    m_tree->setDropIndicatorShown(true);
    // A record dropped near a node's edge still goes into that node, never
    // between it and its neighbour (which would mean its parent).
    m_tree->setDragDropOverwriteMode(true);

    m_groupButtons = new QWidget(left);
    m_groupButtons->setObjectName(QStringLiteral("picGroupButtons"));
    auto *newGroupButton = toolButton(m_groupButtons, "cmdNewGroup", QStringLiteral("New Group"), QStringLiteral("New Group"));
    auto *editGroupButton = toolButton(m_groupButtons, "cmdEditGroup", QStringLiteral("Rename Group"), QStringLiteral("Rename Group"));
    auto *deleteGroupButton = toolButton(m_groupButtons, "cmdDeleteGroup", QStringLiteral("Delete Group"), QStringLiteral("Delete Group"));
    // Shown with the other two; deleting groups is not offered.
    deleteGroupButton->setEnabled(false);
    auto *groupLayout = new QHBoxLayout(m_groupButtons);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    groupLayout->addWidget(newGroupButton);
    groupLayout->addWidget(editGroupButton);
    groupLayout->addWidget(deleteGroupButton);

    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(m_comboPanel);
    leftLayout->addWidget(m_tree, 1);
    leftLayout->addWidget(m_groupButtons);

    // Right: button bar, grid (or chart), navigator.
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("picRight"));
    m_buttonBar = new QWidget(right);
    m_buttonBar->setObjectName(QStringLiteral("picButtons"));
    auto *bar = new QHBoxLayout(m_buttonBar);
    bar->setContentsMargins(2, 2, 2, 2);
    m_new = toolButton(m_buttonBar, "cmdNew", QStringLiteral("New"), QStringLiteral("New "));
    auto *edit = toolButton(m_buttonBar, "cmdEdit", QStringLiteral("Edit"), QStringLiteral("Edit record"));
    auto *del = toolButton(m_buttonBar, "cmdDelete", QStringLiteral("Delete"), QStringLiteral("Delete "));
    auto *find = toolButton(m_buttonBar, "cmdFind", QStringLiteral("Find"), QStringLiteral("Find"));
    auto *print = toolButton(m_buttonBar, "cmdPrint", QStringLiteral("Print"), QStringLiteral("Print List"));
    auto *exportList = toolButton(m_buttonBar, "cmdExport", QStringLiteral("Export..."), QStringLiteral("Export List"));
    m_filter = toolButton(m_buttonBar, "cmdFilter", QStringLiteral("Filter"), QStringLiteral("Filter"));
    auto *options = toolButton(m_buttonBar, "cmdOptions", QStringLiteral("Options"), QStringLiteral(" Options"));
    auto *help = toolButton(m_buttonBar, "cmdHelp", QStringLiteral("Help"), QStringLiteral("Help, F1"));
    for (QWidget *w : {static_cast<QWidget *>(m_new), static_cast<QWidget *>(edit), static_cast<QWidget *>(del),
                       static_cast<QWidget *>(find), static_cast<QWidget *>(print), static_cast<QWidget *>(exportList),
                       static_cast<QWidget *>(m_filter),
                       static_cast<QWidget *>(options), static_cast<QWidget *>(help)})
        bar->addWidget(w);
    bar->addStretch();

    m_gridStack = new QStackedWidget(right);
    m_grid = new QTableView(m_gridStack);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Records"));
    m_model = new ListTableModel(this);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setWordWrap(false);
    m_grid->setDragEnabled(true);
    m_grid->setDragDropMode(QAbstractItemView::DragOnly);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // The grid's key presses pass through eventFilter, where Return and Enter open the current
    // record.
    m_grid->installEventFilter(this);
    {
        // The selection stays visible in grey while the grid lacks the focus,
        // with dark text: the style's white text is unreadable on light grey.
        QPalette p = m_grid->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, colorFromWindows(kGrey));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
        m_grid->setPalette(p);
    }
    m_gridStack->addWidget(m_grid);

    auto *navigator = new QWidget(right);
    navigator->setObjectName(QStringLiteral("picNavigator"));
    auto *nav = new QHBoxLayout(navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    auto *first = toolButton(navigator, "cmdFirst", QStringLiteral("|<"), QStringLiteral("First record"));
    auto *previous = toolButton(navigator, "cmdPrevious", QStringLiteral("<"), QStringLiteral("Previous record"));
    m_count = new QLineEdit(navigator);
    m_count->setObjectName(QStringLiteral("txtCount"));
    m_count->setAccessibleName(QStringLiteral("Record number"));
    m_count->setReadOnly(true);
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setMaximumWidth(120);
    auto *next = toolButton(navigator, "cmdNext", QStringLiteral(">"), QStringLiteral("Next record"));
    auto *last = toolButton(navigator, "cmdLast", QStringLiteral(">|"), QStringLiteral("Last record"));
    nav->addStretch();
    nav->addWidget(first);
    nav->addWidget(previous);
    nav->addWidget(m_count);
    nav->addWidget(next);
    nav->addWidget(last);

    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    rightLayout->addWidget(m_buttonBar);
    rightLayout->addWidget(m_gridStack, 1);
    rightLayout->addWidget(navigator);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->addWidget(left);
    m_splitter->addWidget(right);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->handle(1)->setObjectName(QStringLiteral("picDivider1"));
    m_splitter->setHandleWidth(5);
    m_splitter->setSizes({200, 600});

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    m_panel1 = new QLabel(m_status);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel2 = new QLabel(QStringLiteral("Cell info"), m_status);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_status->addWidget(m_panel1, 1);
    m_status->addWidget(m_panel2, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(0);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_status);

    // activated fires only for the user's choice, not for setCurrentIndex. For that reason load
    // calls onGroupChosen itself after setting the remembered index.
    connect(m_combo, &QComboBox::activated, this, &ListWindow::onGroupChosen);
    // Each new current node runs its query, except while the tree is being rebuilt
    // (m_inTreeBuild).
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { onNodeCurrentChanged(current); });
    connect(m_tree, &QTreeView::expanded, this, &ListWindow::onNodeExpanded);
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        // Collapsing a node shows that node's records.
        const QString key = m_treeModel->keyOf(index);
        // A collapsed node that is already current would not fire currentChanged, so its query
        // runs directly. Any other collapsed node becomes current, and that runs its query.
        if (key == selectedNodeKey())
            runNodeQuery(key);
        else
            m_tree->setCurrentIndex(index);
    });
    connect(m_tree, &QTreeView::doubleClicked, this, &ListWindow::onNodeDoubleClicked);
    // A click on the node already selected reads it again (the user's way
    // to see what others just changed).
    m_tree->viewport()->installEventFilter(this);
    // The press decides whether the node was already selected. By the time clicked arrives, a
    // newly pressed node has become current as well, so comparing then could not tell the two
    // cases apart.
    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        if (m_pressOnSelectedNode && index == m_tree->currentIndex())
            reloadShownData();
        m_pressOnSelectedNode = false;
    });
    m_autoRefresh = new ListAutoRefresh(this);
    m_liveRefresh = new ListLiveRefresh(this);
    connect(m_treeModel, &GroupTreeModel::recordDropped, this,
            [this](qint64 key, const QString &nodeKey) { moveRecordToNode(key, nodeKey); });
    connect(newGroupButton, &QToolButton::clicked, this, &ListWindow::newGroup);
    connect(editGroupButton, &QToolButton::clicked, this, &ListWindow::renameGroup);

    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListWindow::sortByColumn);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &ListWindow::onCurrentCellChanged);
    connect(m_grid, &QTableView::pressed, this, &ListWindow::onCellPressed);
    // Only a real row opens the editor, and only while no edit is already running.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && currentRow() >= 1 && !m_busy)
            editCurrentRecord();
    });

    // Navigator rows count from 1, and navigate ignores anything outside 1..rowCount. Previous on
    // the first row and Next on the last therefore do nothing.
    connect(first, &QToolButton::clicked, this, [this] { navigate(1); });
    connect(previous, &QToolButton::clicked, this, [this] { navigate(currentRow() - 1); });
    connect(next, &QToolButton::clicked, this, [this] { navigate(currentRow() + 1); });
    connect(last, &QToolButton::clicked, this, [this] { navigate(rowCount()); });

    connect(m_new, &QToolButton::clicked, this, [this] { newRecord(); });
    connect(edit, &QToolButton::clicked, this, [this] {
        if (currentRow() >= 1 && !m_busy)
            editCurrentRecord();
    });
    connect(del, &QToolButton::clicked, this, [this] { deleteRecords(); });
    connect(find, &QToolButton::clicked, this, [this] { findRecords(); });
    connect(print, &QToolButton::clicked, this, [this] {
        auto &hooks = ListWindowHooks::instance();
        // While the chart covers the grid, Print prints the chart through its own hook.
        auto &h = isChartShown() ? hooks.printChart : hooks.print;
        if (h)
            h(*this);
    });
    connect(exportList, &QToolButton::clicked, this, [this] {
        if (auto &h = ListWindowHooks::instance().exportList)
            h(*this);
    });
    connect(m_filter, &QToolButton::clicked, this, &ListWindow::onFilter);
    connect(options, &QToolButton::clicked, this, &ListWindow::onOptions);
    connect(help, &QToolButton::clicked, this, [this] {
        if (auto &h = ListWindowHooks::instance().showHelp)
            h(m_info ? m_info->helpContext : 0);
    });
}

void ListWindow::applyKindSettings()
{
    // m_info must be set. load calls this only once the kind is known, and only once per window,
    // so every widget added here is added once.
    const ListKindInfo &k = *m_info;
    setWindowTitle(k.caption);
    setProperty("iconKey", k.iconKey);
    setProperty("helpContext", k.helpContext);
    for (QWidget *w : std::initializer_list<QWidget *>{m_splitter->handle(1), m_groupButtons, m_comboPanel})
        paintPanel(w, k.windowColor);
    {
        QPalette p = m_combo->palette();
        p.setColor(QPalette::Button, colorFromWindows(k.windowColor));
        p.setColor(QPalette::Base, colorFromWindows(k.windowColor));
        m_combo->setPalette(p);
        QPalette g = m_grid->palette();
        g.setColor(QPalette::Window, colorFromWindows(k.windowColor));
        m_grid->setPalette(g);
    }
    // The select part gives both the SQL select text and the field names that the header sort goes
    // by.
    m_select = SelectPart::forKind(k);

    // The kind's chart toggle.
    if (k.toggle != ListToggle::None) {
        const char *name = k.toggle == ListToggle::TimeSheet ? "chkTimeSheet"
                         : k.toggle == ListToggle::GanttTasks ? "chkGantt" : "chkGanttP";
        const QString tip = k.toggle == ListToggle::TimeSheet ? QStringLiteral("Time sheet") : QStringLiteral("Gantt chart");
        auto *toggle = toolButton(m_buttonBar, name, k.toggle == ListToggle::TimeSheet ? QStringLiteral("Time sheet")
                                                                                         : QStringLiteral("Gantt"), tip);
        toggle->setCheckable(true);
        auto *bar = static_cast<QHBoxLayout *>(m_buttonBar->layout());
        // Inserted before the bar's trailing stretch so that the toggle stays with the other
        // buttons.
        bar->insertWidget(bar->count() - 1, toggle);
        m_toggle = toggle;
        // The hook hears both switches. Switching off also shows the grid again and reads the
        // current node afresh.
        connect(toggle, &QToolButton::toggled, this, [this](bool on) {
            if (auto &h = ListWindowHooks::instance().chartToggled)
                h(*this, on);
            if (!on) {
                setChartWidget(nullptr);
                requery();
            }
        });
    }

    // New: by the kind's right; the users list always offers it.
    const auto &env = ListEnvironment::instance();
    bool mayCreate = true;
    // Only kinds with a new right are checked. The right's number comes from the record kind's
    // info, and a negative number or a missing rights function hides New.
    if (!k.newRight.isEmpty()) {
        const int right = recordKindInfo(k.kind).newRight;
        mayCreate = right >= 0 && env.rights && env.rights().has(Rights::Right(right));
    }
    m_new->setVisible(mayCreate);
    // Filter shows only for kinds that have a filter, and only when the filter editor hook exists.
    m_filter->setVisible(k.hasFilter && bool(ListWindowHooks::instance().editFilter));
    if (auto *exportList = findChild<QWidget *>(QStringLiteral("cmdExport")))
        exportList->setVisible(m_role == Role::List && bool(ListWindowHooks::instance().exportList));
    // A toggle without a chart behind it would only leave stale rows.
    if (m_toggle)
        m_toggle->setVisible(bool(ListWindowHooks::instance().chartToggled));

    // A picker loses Print, Delete, the group delete button and the chart toggle.
    if (m_role == Role::Picker) {
        for (const char *name : {"cmdPrint", "cmdDelete", "cmdDeleteGroup"}) {
            if (auto *w = findChild<QWidget *>(QString::fromLatin1(name)))
                w->hide();
        }
        if (m_toggle)
            m_toggle->hide();
    }

    const QVector<GroupModeEntry> entries = m_role == Role::Picker ? pickerGroupModeEntries(k.kind)
                                                                   : groupModeEntries(k.kind);
    // Each item carries its mode as int data. groupMode, load and saveState go by that data rather
    // than by the combo index.
    m_combo->clear();
    for (const GroupModeEntry &e : entries)
        m_combo->addItem(e.text, int(e.mode));
}

void ListWindow::load()
{
    if (m_loaded || !m_info)
        return;
    const auto &env = ListEnvironment::instance();
    // Without a current-user function the window counts as logged in. Otherwise a failed
    // ensureLogin returns here with the window unloaded, so the next show asks again.
    const bool loggedIn = env.currentUser ? env.currentUser().loggedIn : true;
    if (!loggedIn && !(env.ensureLogin && env.ensureLogin()))
        return;
    applyKindSettings();
    // The form font (applied by whoever made the window) leaves the combo
    // box bold.
    QFont comboFont = m_combo->font();
    comboFont.setBold(true);
    m_combo->setFont(comboFont);
    // Set before the mode is chosen, because onGroupChosen does nothing until the window is
    // loaded.
    m_loaded = true;

    // Picker and list windows keep their group modes apart, under ListM and List.
    const ListSettings settings(m_info->name, m_role == Role::Picker ? QStringLiteral("ListM") : QStringLiteral("List"));
    const int mode = settings.groupMode();
    const int index = m_combo->findData(mode);
    // A remembered mode that is no longer in the combo gives index -1. No tree is then built, and
    // the window stays empty until the user picks a mode.
    m_combo->setCurrentIndex(index);
    if (index >= 0)
        onGroupChosen(index);
}

void ListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loaded)
        load();
    else
        refreshChangedData(); // written to while it was hidden
    fitCaptions();
    // Shown again and again: a unique connection needs a member function.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        connect(sub, &QMdiSubWindow::windowStateChanged, this, &ListWindow::onSubWindowStateChanged,
                Qt::UniqueConnection);
}

void ListWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The form font comes after the window is built.
    if (event->type() == QEvent::FontChange && m_splitter)
        fitCaptions();
}

void ListWindow::fitCaptions()
{
    QWidget *left = m_splitter->widget(0);
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // The tree keeps at least 120 twips, and room for its buttons' captions.
    const int least = std::max({8, 120 * dpi / 1440, m_groupButtons->sizeHint().width()});
    left->setMinimumWidth(least);
    // The window, too: a sub-window sized to a small main window would
    // otherwise cut the button bar at its right edge.
    setMinimumWidth(minimumSizeHint().width());
    QList<int> sizes = m_splitter->sizes();
    // Only a left pane below the minimum is widened, and the room is taken from the right pane:
    // sizes {5, 600} with a minimum of 30 become {30, 575}.
    if (sizes.size() == 2 && sizes[0] < least) {
        sizes[1] = qMax(0, sizes[1] - (least - sizes[0]));
        sizes[0] = least;
        m_splitter->setSizes(sizes);
    }
}

void ListWindow::onSubWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    // Only the change to active counts, not other state changes of a window that is already
    // active.
    if (newState.testFlag(Qt::WindowActive) && !oldState.testFlag(Qt::WindowActive))
        onActivated();
}

void ListWindow::onActivated()
{
    if (!m_info)
        return;
    // Tells the main window which toolbar button belongs to this kind; the grid then takes the
    // focus.
    if (auto &h = ListWindowHooks::instance().activeButton)
        h(m_info->toolbarButton);
    m_grid->setFocus();
}

GroupMode ListWindow::groupMode() const
{
    // With no combo item chosen, the mode falls back to Categories.
    return m_combo->currentIndex() >= 0 ? GroupMode(m_combo->currentData().toInt()) : GroupMode::Categories;
}

QString ListWindow::selectedNodeKey() const { return m_treeModel->keyOf(m_tree->currentIndex()); }

qint64 ListWindow::selectedNodeNumber() const { return NodeKey::number(selectedNodeKey()); }

QString ListWindow::nodeCaption(const QString &key) const { return m_treeModel->captionOf(key); }

// --- Tree -----------------------------------------------------------------

void ListWindow::onGroupChosen(int comboIndex)
{
    if (!m_loaded || comboIndex < 0)
        return;
    // The tree description decides the tree mode, the root caption and whether the group buttons
    // show. Drag and drop are set from it on the next lines.
    m_treeDescription = treeDescription(*m_info, GroupMode(m_combo->itemData(comboIndex).toInt()));
    m_groupButtons->setVisible(m_treeDescription.groupButtons);
    updateDragAndDrop();

    DataGateway *gw = gateway();
    QVector<NodeDescription> nodes;
    DataStatus status;
    if (gw) {
        const auto &env = ListEnvironment::instance();
        const int userKey = env.currentUser ? env.currentUser().userKey : 0;
        nodes = TreeLoader(*gw, *m_info).build(m_treeDescription, userKey, &status);
    }
    // While the tree is reset, currentChanged must not run queries. The grid is cleared and
    // m_queriedNode forgotten so that no rows from the old tree remain.
    m_inTreeBuild = true;
    clearGrid();
    m_queriedNode.clear();
    // With no nodes (no gateway, or a failed read), the tree gets a single root node with the
    // description's root caption.
    m_treeModel->reset(nodes.isEmpty() ? QVector<NodeDescription>{{QString(), NodeKey::root(), m_treeDescription.rootCaption, true}}
                                       : nodes);
    m_tree->expand(m_treeModel->indexOfKey(NodeKey::root()));
    m_inTreeBuild = false;
    if (!status)
        Prompter::instance().failure(status); // nothing when already told

    const ListSettings settings(m_info->name, m_role == Role::Picker ? QStringLiteral("ListM") : QStringLiteral("List"));
    // A remembered category is opened only if it is still in the tree and its lazy children turn
    // out to exist. It is then painted as open.
    if (remembersCategory(m_treeDescription.treeMode)) {
        const QString category = settings.projCategory();
        if (!category.isEmpty() && m_treeModel->tree().contains(category)) {
            loadLazyChildren(category);
            const QModelIndex idx = m_treeModel->indexOfKey(category);
            if (m_treeModel->rowCount(idx) > 0) {
                m_tree->expand(idx);
                m_treeModel->setColor(category, kOpenCategory);
            }
        }
    }
    // Selecting the remembered node runs its query. An empty key, or one that no longer exists,
    // returns false.
    const QString remembered = settings.rememberedNode(m_treeDescription.treeMode);
    if (!selectNode(remembered)) {
        // The remembered node is gone: no selection, empty grid.
        m_tree->setCurrentIndex(QModelIndex());
        m_panel1->clear();
    }
}

void ListWindow::loadLazyChildren(const QString &key)
{
    // Only nodes marked as waiting are read, so expanding a node twice reads its children once.
    if (!m_treeModel->isWaitingForChildren(key))
        return;
    // A month's days come from TreeLoader without any database read.
    if (NodeKey::isMonth(key)) {
        m_treeModel->addNodes(key, TreeLoader::monthDays(key));
        return;
    }
    DataGateway *gw = gateway();
    if (!gw)
        return;
    DataStatus status;
    const QVector<NodeDescription> records =
        TreeLoader(*gw, *m_info).categoryRecords(m_treeDescription.mode, m_treeModel->tree(), key, &status);
    // On a failed read nothing is added under the node.
    if (!status) {
        Prompter::instance().failure(status); // nothing when already told
        return;
    }
    m_treeModel->addNodes(key, records);
}

void ListWindow::onNodeExpanded(const QModelIndex &index) { loadLazyChildren(m_treeModel->keyOf(index)); }

void ListWindow::onNodeDoubleClicked(const QModelIndex &index)
{
    const QString key = m_treeModel->keyOf(index);
    // A double-clicked category loads its records and opens. It is painted as open only when it
    // turns out to have children.
    if (NodeKey::isCategory(key)) {
        loadLazyChildren(key);
        if (m_treeModel->rowCount(index) > 0) {
            m_tree->expand(index);
            m_treeModel->setColor(key, kOpenCategory);
        }
    }
    // As with collapsing: a node that is already current is queried again, and any other is made
    // current.
    if (key == selectedNodeKey())
        runNodeQuery(key);
    else
        m_tree->setCurrentIndex(index);
}

bool ListWindow::selectNode(const QString &key)
{
    if (key.isEmpty())
        return false;
    // Days are lazy children of their month, so a remembered day exists in the tree only after its
    // month has been loaded.
    if (m_treeDescription.mode == GroupMode::Time && !m_treeModel->tree().contains(key)) {
        // A remembered day: its month makes its days first.
        const QString month = TreeLoader::monthKeyOfDay(key);
        if (!month.isEmpty())
            loadLazyChildren(month);
    }
    const QModelIndex idx = m_treeModel->indexOfKey(key);
    if (!idx.isValid())
        return false;
    // Every ancestor is expanded so that the node can be seen and scrolled to.
    for (QModelIndex p = idx.parent(); p.isValid(); p = p.parent())
        m_tree->expand(p);
    // Making the current node current again fires nothing, so its query runs directly.
    if (m_tree->currentIndex() == idx)
        runNodeQuery(key);
    else
        m_tree->setCurrentIndex(idx);
    m_tree->scrollTo(idx);
    return true;
}

void ListWindow::onNodeCurrentChanged(const QModelIndex &current)
{
    if (m_inTreeBuild || !current.isValid())
        return;
    runNodeQuery(m_treeModel->keyOf(current));
}

void ListWindow::requery()
{
    const QString key = selectedNodeKey();
    if (!key.isEmpty())
        runNodeQuery(key);
}

void ListWindow::runNodeQuery(const QString &key, const QString *filterOverride)
{
    if (!m_loaded || key.isEmpty())
        return;
    // Category nodes hold no records of their own: the grid keeps its rows.
    if (NodeKey::isCategory(key))
        return;
    // The outgoing grid's column widths are stored before its rows are replaced.
    if (m_rs && m_rs->isOpen() && !isChartShown())
        saveLayout();

    const QString caption = nodeCaption(key);
    m_panel1->setText(caption);
    m_wherePart = WhereBuilder::wherePart(*m_info, m_treeDescription.treeMode, key, caption);
    // The change count is taken before the read. A change written while reading therefore leaves
    // showsOldData true, and it is read on the next show or refresh.
    if (DataGateway *gw = gateway())
        m_queriedAtChange = gw->changeCount();

    QString filter;
    // The filter comes from onFilter's override when one is given, and otherwise from the kind's
    // active filter hook. Kinds without a filter never get one.
    if (m_info->hasFilter) {
        if (filterOverride)
            filter = *filterOverride;
        else if (auto &h = ListWindowHooks::instance().activeFilter)
            filter = h(m_info->name);
    }
    DataGateway *gw = gateway();
    if (!gw)
        return;
    auto rs = std::make_unique<Recordset>();
    const QString sql = WhereBuilder::listQuery(m_select.text, m_wherePart, filter);
    DataStatus status;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        status = ListQueries::openRows(*gw, sql, rs.get());
        QApplication::restoreOverrideCursor();
    }
    // The button shows the filter that was tried, even when the query fails.
    setFilterButtonColor(!filter.trimmed().isEmpty());
    m_filterText = filter;
    if (!status || !rs->isOpen()) {
        // Never leave the previous node's rows under this node's caption.
        clearGrid();
        m_queriedNode = key;
        Prompter::instance().failure(status); // nothing when already told
        return;
    }
    // m_queriedNode is also set on failure, with the grid left empty.
    m_queriedNode = key;
    fillGrid(std::move(rs));
    // The remembered node is stored without the List or ListM suffix, so the list and the picker
    // share it.
    ListSettings(m_info->name).setRememberedNode(m_treeDescription.treeMode, key);

    // The charts and time sheets are rebuilt for the new node. The grid
    // behind a task chart is filled as well: its counter, exports and
    // record commands read the node's rows.
    if (isChartOn()) {
        if (auto &h = ListWindowHooks::instance().redrawChart)
            h(*this);
    }
}

// --- Grid -----------------------------------------------------------------

void ListWindow::clearGrid()
{
    m_model->setRecordset(nullptr);
    m_rs.reset();
    updateCounter();
}

void ListWindow::fillGrid(std::unique_ptr<Recordset> rs)
{
    if (rs->recordCount() == 0) {
        // One empty row (never saved), so that the grid shows the columns.
        rs->addNew();
    } else {
        rs->moveFirst();
    }
    // Updates are held off while the sort and the column widths are applied, so the grid paints
    // once.
    m_grid->setUpdatesEnabled(false);
    // The model must let go of the old recordset before the assignment below destroys it.
    m_model->setRecordset(nullptr);
    m_rs = std::move(rs);
    m_model->setRecordset(m_rs.get());
    // The remembered sort; a column that left the column set keeps the
    // query's order.
    if (!m_sortText.isEmpty())
        m_model->sortBy(m_sortText);
    applyCaptionsAndLayout();
    m_grid->setUpdatesEnabled(true);
    // The first row becomes current and selected; through currentChanged this also fills the cell
    // panel.
    setCurrentRow(1);
    updateCounter();
    emit gridFilled();
}

void ListWindow::applyCaptionsAndLayout()
{
    if (!m_rs)
        return;
    QStringList captions;
    for (int i = 0; i < m_rs->fieldCount(); ++i) {
        // Captions come from the kind's column table by field name. A field found at place 0 or
        // less gets no caption and shows its field name.
        const int place = m_info->columnIndexOfField(m_rs->field(i).name);
        captions << (place > 0 ? m_info->columns[place].caption : QString());
    }
    m_model->setCaptions(captions);

    const int dpi = m_grid->logicalDpiX() > 0 ? m_grid->logicalDpiX() : 96;
    const auto toPixels = [dpi](int twips) { return qMax(0, twips * dpi / 1440); };
    const GridLayoutStore store(m_info->name);
    // Column 0 holds the key: it is hidden, and it is never sized or saved.
    m_grid->setColumnHidden(0, true);
    for (int c = 1; c < m_model->columnCount(); ++c) {
        const bool numeric = m_model->isNumericColumn(c) || m_model->isDateColumn(c);
        // A column the user never sized shows its whole (bold) caption and
        // the sort arrow; a width the user chose is kept as it is.
        const QFont captionFont = m_model->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>();
        const int captionPixels = QFontMetrics(captionFont).horizontalAdvance(
                                      m_model->headerData(c, Qt::Horizontal).toString())
                                  + 24;
        // The fallback width in twips is the larger of the kind's default and the caption's width.
        // A caption 100 pixels wide plus 24 for the arrow, at 96 dpi, is 124 * 1440 / 96 = 1860
        // twips, wider than the 1700 of a text column.
        const int fallback = qMax(numeric ? kNumberWidthTwips : kTextWidthTwips, captionPixels * 1440 / dpi);
        m_grid->setColumnWidth(c, toPixels(store.width(c, fallback)));
    }
    const int fallbackHeight = m_grid->verticalHeader()->defaultSectionSize() * 1440 / dpi;
    // The row height also goes through twips and is never set below 8 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(qMax(8, toPixels(store.rowHeight(fallbackHeight))));
    // saveLayout may store widths only once they have been applied here.
    m_layoutApplied = true;
}

void ListWindow::saveLayout()
{
    if (!m_layoutApplied || !m_rs || isChartShown())
        return;
    const int dpi = m_grid->logicalDpiX() > 0 ? m_grid->logicalDpiX() : 96;
    // Widths are stored in twips by column, starting at column 1; a hidden column stores 0.
    QVector<int> widths;
    for (int c = 1; c < m_model->columnCount(); ++c)
        widths << (m_grid->isColumnHidden(c) ? 0 : m_grid->columnWidth(c) * 1440 / dpi);
    // A grid with no rows stores a height of 0.
    const int height = m_model->rowCount() > 0 ? m_grid->verticalHeader()->defaultSectionSize() * 1440 / dpi : 0;
    GridLayoutStore(m_info->name).save(widths, height);
}

int ListWindow::rowCount() const { return m_model->rowCount(); }

int ListWindow::currentRow() const
{
    const QModelIndex idx = m_grid->currentIndex();
    // Rows count from 1 here; 0 means there is no current row.
    return idx.isValid() ? idx.row() + 1 : 0;
}

qint64 ListWindow::currentKey() const { return m_model->keyAt(currentRow() - 1); }

QList<qint64> ListWindow::selectedKeys() const
{
    QList<qint64> keys;
    const int current = currentRow();
    if (current < 1)
        return keys;
    int from = current;
    int to = current;
    // The keys run from the top of the selection to its bottom, and the current row is always
    // inside the span: current row 5 with rows 2..3 selected gives the keys of rows 2..5.
    for (const QItemSelectionRange &range : m_grid->selectionModel()->selection()) {
        from = qMin(from, range.top() + 1);
        to = qMax(to, range.bottom() + 1);
    }
    for (int r = from; r <= to; ++r)
        keys << m_model->keyAt(r - 1);
    return keys;
}

int ListWindow::topRow() const
{
    const int row = m_grid->rowAt(0);
    // rowAt(0) is -1 when no row lies under the top edge. The result is then 1 if rows exist, else
    // 0.
    return row >= 0 ? row + 1 : (rowCount() > 0 ? 1 : 0);
}

void ListWindow::setTopRow(int row)
{
    if (row < 1 || row > rowCount())
        return;
    m_grid->scrollTo(m_model->index(row - 1, 1), QAbstractItemView::PositionAtTop);
}

void ListWindow::setCurrentRow(int row)
{
    if (row < 1 || row > rowCount())
        return;
    // Column 1 is used because column 0 is hidden. The whole row becomes the only selection.
    const QModelIndex idx = m_model->index(row - 1, 1);
    m_grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(idx);
}

bool ListWindow::selectKey(qint64 key)
{
    const int row = m_model->rowOfKey(key);
    if (row < 0)
        return false;
    setCurrentRow(row + 1);
    return true;
}

void ListWindow::updateCounter()
{
    if (!m_rs || !m_rs->isOpen()) {
        m_count->clear();
        return;
    }
    // An empty list shows one empty row for its columns; it counts no record.
    const bool empty = m_rs->rows().size() == 1 && m_rs->rows().front().state == RowState::New;
    // For example 3/12: the current row, then the number of rows.
    m_count->setText(empty ? QStringLiteral("0/0") : QStringLiteral("%1/%2").arg(currentRow()).arg(rowCount()));
}

void ListWindow::onCurrentCellChanged()
{
    const int row = currentRow();
    // The cell panel shows the current row's first visible column.
    if (row > 0 && m_model->columnCount() > 1)
        m_panel2->setText(m_model->text(row - 1, 1));
    updateCounter();
}

void ListWindow::onCellPressed(const QModelIndex &index)
{
    if (index.isValid() && index.column() >= 1)
        m_panel2->setText(m_model->text(index.row(), index.column()));
}

void ListWindow::navigate(int row)
{
    if (rowCount() < 1 || row < 1 || row > rowCount())
        return;
    setCurrentRow(row);
    updateCounter();
}

void ListWindow::sortByColumn(int column)
{
    // Grid columns must line up with m_select.fieldNames. The key column, a shown chart and an
    // unopened recordset are never sorted.
    if (column < 1 || column >= m_select.fieldNames.size() || !m_rs || !m_rs->isOpen() || isChartShown())
        return;
    // The direction flips on every header click, whichever column was clicked before.
    m_sortDirection = m_sortDirection == QLatin1String("asc") ? QStringLiteral("desc") : QStringLiteral("asc");
    if (!m_model->sortBy(m_select.fieldNames[column] + QLatin1Char(' ') + m_sortDirection))
        return;
    m_sortText = m_model->sortText();
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    // The header's styles draw AscendingOrder as an arrow pointing down (an
    // old desktop convention); users read the arrow as the way values grow,
    // so ascending is shown with the up arrow.
    m_grid->horizontalHeader()->setSortIndicator(
        column, m_sortDirection == QLatin1String("desc") ? Qt::AscendingOrder : Qt::DescendingOrder);
    // After sorting, the first row becomes current.
    setCurrentRow(1);
    updateCounter();
}

void ListWindow::clearSort()
{
    m_sortText.clear();
    m_sortDirection = QStringLiteral("asc");
    // An empty sort text returns the model to the query's order.
    if (m_rs && m_rs->isOpen())
        m_model->sortBy(QString());
    m_grid->horizontalHeader()->setSortIndicatorShown(false);
}

int ListWindow::findText(const QString &text)
{
    const int rows = rowCount();
    // With fewer than two rows there is nothing to search: the result is 0 and no message appears.
    // Otherwise the result is the found row counted from 1.
    if (rows < 2 || text.isEmpty())
        return 0;
    const int current = currentRow();
    // The search starts after the current row and wraps once. With 10 rows and row 4 current, rows
    // 5..10 are searched first, then all 10. With the last row current, or none, the search starts
    // at row 1 and runs once.
    const int start = current >= rows || current < 1 ? 1 : current + 1;
    int found = m_model->findText(text, start - 1, rows - 1);
    if (found < 0 && start > 1)
        found = m_model->findText(text, 0, rows - 1);
    if (found < 0) {
        Prompter::instance().inform(QStringLiteral("No match found"));
        return 0;
    }
    setCurrentRow(found + 1);
    setTopRow(found + 1);
    updateCounter();
    return found + 1;
}

void ListWindow::newRecord()
{
    if (auto &h = ListWindowHooks::instance().newRecord)
        h(*this);
}

void ListWindow::deleteRecords()
{
    if (auto &h = ListWindowHooks::instance().deleteRecords)
        h(*this);
}

void ListWindow::findRecords()
{
    if (rowCount() < 2)
        return;
    // The group name dialog, in search mode, asks for the text and starts from the last search.
    GroupNameDialog dialog(this);
    dialog.pbSearch = true;
    dialog.pbName = m_lastSearch;
    dialog.load(gateway());
    dialog.exec();
    const QString text = dialog.pbName.trimmed();
    // A cancelled dialog or a blank text searches nothing and keeps the last search.
    if (!dialog.pbOk || text.isEmpty())
        return;
    m_lastSearch = text;
    findText(text);
}

void ListWindow::onOptions()
{
    bool ok = false;
    {
        // ReminderPause lasts only while the dialog is open.
        ReminderPause pause;
        ListOptions dialog(m_info->name, this);
        dialog.exec();
        ok = dialog.pbOk;
    }
    if (!ok)
        return;
    // The widths are stored for the column set the grid still has, before the new columns replace
    // it.
    saveLayout();
    // Cleared so that the requery's own saveLayout writes nothing more for the old columns;
    // applyCaptionsAndLayout sets the flag again.
    m_layoutApplied = false;
    // Rebuilt because the shown columns may have changed.
    m_select = SelectPart::forKind(*m_info);
    requery();
}

void ListWindow::onFilter()
{
    auto &hook = ListWindowHooks::instance().editFilter;
    if (!hook || !m_info->hasFilter)
        return;
    QString fragment;
    {
        ReminderPause pause;
        fragment = hook(m_info->name, this);
    }
    // The hook's text becomes the filter even when it is empty, so an empty answer clears the
    // filter for this query.
    const QString key = selectedNodeKey();
    if (!key.isEmpty())
        runNodeQuery(key, &fragment);
}

void ListWindow::setFilterButtonColor(bool active)
{
    QPalette p = m_filter->palette();
    p.setColor(QPalette::Button, colorFromWindows(active ? kGreen : kGrey));
    m_filter->setPalette(p);
    m_filter->setAutoFillBackground(true);
    m_filter->setProperty("filterActive", active);
}

void ListWindow::editCurrentRecord()
{
    // A key of 0 or less means the blank row of an empty node, which has no record to edit.
    if (m_busy || currentRow() < 1 || currentKey() <= 0)
        return;
    auto &hook = ListWindowHooks::instance().editRecord;
    if (!hook)
        return;
    BusyScope busy(m_busy);
    hook(*this);
}

bool ListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const QModelIndex at = m_tree->indexAt(press->position().toPoint());
        // Recorded at press time for the clicked handler in buildUi.
        m_pressOnSelectedNode = at.isValid() && at == m_tree->currentIndex();
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (currentRow() >= 1 && !m_busy)
                editCurrentRecord();
            // Return and Enter are consumed even when no edit opens.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Public operations ------------------------------------------------------

void ListWindow::RefereshGrid()
{
    // A time sheet of materials or accounts is only redrawn by its hook; the rows stay as they
    // are.
    if (m_info && m_info->toggle == ListToggle::TimeSheet && isChartOn()
        && (m_kind == RecordKind::Material || m_kind == RecordKind::Account)) {
        if (auto &h = ListWindowHooks::instance().redrawChart)
            h(*this);
        return;
    }
    const int current = currentRow();
    const int top = topRow();
    requery();
    // The position comes back clamped to the new rows: current row 12 of a node that now holds 8
    // rows becomes row 8.
    setCurrentRow(qMin(current, rowCount()));
    setTopRow(qMin(top, rowCount()));
    updateCounter();
}

bool ListWindow::showsOldData() const
{
    const DataGateway *gw = gateway();
    // True when the gateway has counted a change since this window's last query.
    return m_loaded && gw && m_queriedAtChange != gw->changeCount();
}

void ListWindow::refreshChangedData()
{
    if (showsOldData())
        reloadShownData();
}

void ListWindow::reloadShownData()
{
    if (!m_loaded)
        return;
    const GroupMode mode = m_treeDescription.mode;
    // Only companies, projects and persons make a tree of records; the other modes read the grid
    // again and leave the tree alone.
    const bool recordTree = mode == GroupMode::Companies || mode == GroupMode::Projects || mode == GroupMode::Persons;
    if (!recordTree) {
        RefereshGrid();
        return;
    }
    // The tree's nodes are records: a new or renamed one shows only in a
    // tree built again.
    const qint64 key = currentKey();
    const int current = currentRow();
    const int top = topRow();
    rebuildTreeAndSelect(selectedNodeKey());
    // The current record is found again by its key. Failing that, the old row number is used,
    // clamped to the new row count.
    if (key <= 0 || !selectKey(key))
        setCurrentRow(qMin(current, rowCount()));
    setTopRow(qMin(top, rowCount()));
    updateCounter();
}

void ListWindow::AfterEdit(const QString &lastKey, qint64 key, int topRow)
{
    // An empty node key, or one no longer in the tree, ends here.
    if (lastKey.isEmpty())
        return;
    if (!selectNode(lastKey))
        return;
    if (m_info->toggle == ListToggle::TimeSheet && isChartOn()
        && (m_kind == RecordKind::Material || m_kind == RecordKind::Account)) {
        if (auto &h = ListWindowHooks::instance().redrawChart)
            h(*this);
        return;
    }
    // Only the edited record is read again and rewritten in place, and only when the read returns
    // the grid's number of columns. A record that the node does not show changes nothing.
    const int row = m_model->rowOfKey(key);
    if (row < 0)
        return;
    setCurrentRow(row + 1);
    if (DataGateway *gw = gateway()) {
        Recordset fresh;
        const DataStatus st = ListQueries::openRow(*gw, m_select.text, key, &fresh);
        if (st && fresh.recordCount() > 0 && fresh.fieldCount() == m_rs->fieldCount()) {
            QVector<QVariant> values;
            for (int c = 0; c < fresh.fieldCount(); ++c)
                values << fresh.valueAt(0, c);
            m_model->replaceRow(row, values);
        }
    }
    // A topRow of 0 or less puts the edited row at the top.
    setTopRow(topRow > 0 ? topRow : row + 1);
    updateCounter();
}

// The select text of each kind's list, usable without a window. Each kind must have list info,
// since the info is dereferenced.
QString ListWindow::QueryStringPerson() { return SelectPart::forKind(*listKindInfo(RecordKind::Person)).text; }
QString ListWindow::QueryStringMaterial() { return SelectPart::forKind(*listKindInfo(RecordKind::Material)).text; }
QString ListWindow::QueryStringCompany() { return SelectPart::forKind(*listKindInfo(RecordKind::Company)).text; }
QString ListWindow::QueryStringProject() { return SelectPart::forKind(*listKindInfo(RecordKind::Project)).text; }
QString ListWindow::QueryStringTask() { return SelectPart::forKind(*listKindInfo(RecordKind::Task)).text; }
QString ListWindow::QueryStringMoney() { return SelectPart::forKind(*listKindInfo(RecordKind::Account)).text; }
QString ListWindow::QueryStringDocument() { return SelectPart::forKind(*listKindInfo(RecordKind::Document)).text; }
QString ListWindow::QueryStringUser() { return SelectPart::forKind(*listKindInfo(RecordKind::User)).text; }

// --- Charts -----------------------------------------------------------------

bool ListWindow::isChartOn() const { return m_toggle && m_toggle->isChecked(); }

void ListWindow::setChartWidget(QWidget *chart)
{
    if (m_chart == chart)
        return;
    if (chart && !isChartShown())
        saveLayout(); // the list's widths, before the chart takes the place
    if (m_chart) {
        // The old chart is only taken out of the stack, not deleted.
        m_gridStack->removeWidget(m_chart);
        m_chart = nullptr;
    }
    if (chart) {
        m_chart = chart;
        m_gridStack->addWidget(chart);
        m_gridStack->setCurrentWidget(chart);
    } else {
        m_gridStack->setCurrentWidget(m_grid);
    }
}

bool ListWindow::isChartShown() const { return m_chart && m_gridStack->currentWidget() == m_chart; }

// --- Group editing and moves -----------------------------------------------------

bool ListWindow::mayEditGroups() const
{
    const auto &env = ListEnvironment::instance();
    if (!env.currentUser)
        return true; // no login machinery (tools and tests)
    const CurrentUser user = env.currentUser();
    if (user.isAdministrator())
        return true;
    // Other users need the record kind's edit right; a negative right or a missing rights function
    // means no.
    const int right = recordKindInfo(m_kind).editRight;
    return right >= 0 && env.rights && env.rights().has(Rights::Right(right));
}

void ListWindow::updateDragAndDrop()
{
    const QString &mode = m_treeDescription.treeMode;
    // Records can be dragged onto the tree only in group or type trees, and only by users who may
    // edit groups.
    const bool movable = (isGroupTreeMode(mode) || isTypeTreeMode(mode)) && mayEditGroups();
    m_model->setDragEnabled(movable);
    m_treeModel->setDropEnabled(movable);
}

bool ListWindow::moveRecordToNode(qint64 key, const QString &nodeKey)
{
    // Categories and months cannot hold a record. The node must have a positive number and exist
    // in the tree.
    if (key <= 0 || NodeKey::isCategory(nodeKey) || NodeKey::isMonth(nodeKey))
        return false;
    const qint64 n = NodeKey::number(nodeKey);
    if (n <= 0 || !m_treeModel->tree().contains(nodeKey))
        return false;
    const QString &mode = m_treeDescription.treeMode;
    QString field;
    // The tree mode picks the column that is written: Categories in group trees, cType in type
    // trees.
    if (isGroupTreeMode(mode))
        field = QStringLiteral("Categories");
    else if (isTypeTreeMode(mode))
        field = QStringLiteral("cType");
    else
        return false;
    if (!mayEditGroups()) {
        Prompter::instance().warn(QStringLiteral("You have no right to change this record"));
        return false;
    }
    DataGateway *gw = gateway();
    if (!gw)
        return false;
    const int top = topRow();
    const DataStatus st = ListQueries::setGroup(*gw, m_info->table, key, field, n);
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    requery(); // re-applies the remembered sort
    // The old top row is kept if the node still has that many rows.
    if (top <= rowCount())
        setTopRow(top);
    return true;
}

void ListWindow::refreshTree()
{
    DataGateway *gw = gateway();
    if (!m_loaded || !gw)
        return;
    const auto &env = ListEnvironment::instance();
    DataStatus status;
    const QVector<NodeDescription> nodes =
        TreeLoader(*gw, *m_info).build(m_treeDescription, env.currentUser ? env.currentUser().userKey : 0, &status);
    if (!status || nodes.isEmpty())
        return; // the tree shown stays rather than an empty one
    const QString current = selectedNodeKey();
    const QStringList currentPath = m_treeModel->tree().path(current);
    QStringList expanded;
    QStringList openCategories;
    const GroupTree &before = m_treeModel->tree();
    // Expanding again in this order loads each parent's lazy children before any of its children
    // is looked up.
    for (int i = 0; i < before.count(); ++i) {
        const GroupTree::Node &n = before.node(i);
        if (m_tree->isExpanded(m_treeModel->indexOfKey(n.key)))
            expanded << n.key; // parents come before their children
        if (n.color == kOpenCategory)
            openCategories << n.key;
    }
    const int scroll = m_tree->verticalScrollBar()->value();

    m_inTreeBuild = true;
    m_treeModel->reset(nodes);
    for (const QString &key : std::as_const(expanded)) {
        loadLazyChildren(key);
        m_tree->expand(m_treeModel->indexOfKey(key));
    }
    for (const QString &key : std::as_const(openCategories))
        m_treeModel->setColor(key, kOpenCategory);
    QString target;
    // The current node's path is walked from its end, so the nearest node on it that survived is
    // selected. With none left, no node is current and no query runs.
    for (auto it = currentPath.crbegin(); it != currentPath.crend() && target.isEmpty(); ++it)
        if (m_treeModel->tree().contains(*it))
            target = *it;
    m_tree->setCurrentIndex(m_treeModel->indexOfKey(target));
    m_tree->verticalScrollBar()->setValue(scroll);
    m_inTreeBuild = false;
    // The query runs only when the selection moved, because m_inTreeBuild kept currentChanged from
    // running it.
    if (target != current)
        runNodeQuery(target);
    else
        m_panel1->setText(nodeCaption(target));
}

void ListWindow::rebuildTreeAndSelect(const QString &key)
{
    const int index = m_combo->currentIndex();
    // The key is stored as the remembered node, which onGroupChosen then selects in the rebuilt
    // tree.
    ListSettings(m_info->name).setRememberedNode(m_treeDescription.treeMode, key);
    onGroupChosen(index);
}

// The group name dialog for a new group (key 0) or a rename, once the user
// may change groups. False when there is nothing to store.
bool ListWindow::askGroupName(int groupKey, QString *name, int *parent)
{
    if (!mayEditGroups()) {
        Prompter::instance().warn(QStringLiteral("You have no right to change groups"));
        return false;
    }
    DataGateway *gw = gateway();
    if (!gw)
        return false;
    GroupNameDialog dialog(this);
    dialog.groupTable = m_treeDescription.treeMode;
    // Key 0 asks for a new group; any other key renames that group. The dialog also returns the
    // chosen parent.
    dialog.tekKey = groupKey;
    dialog.load(gw);
    {
        ReminderPause pause;
        dialog.exec();
    }
    if (!dialog.pbOk || dialog.pbName.trimmed().isEmpty())
        return false;
    *name = dialog.pbName.trimmed();
    *parent = dialog.pbParent;
    return true;
}

void ListWindow::newGroup()
{
    if (!m_treeDescription.groupButtons)
        return;
    QString name;
    int parent = 0;
    if (!askGroupName(0, &name, &parent))
        return;
    const auto &env = ListEnvironment::instance();
    int groupId = 0;
    // The gateway is set here, because askGroupName returns false without one.
    const DataStatus st = GroupRows::add(*gateway(), m_treeDescription.treeMode, name, parent,
                                         env.currentUser ? env.currentUser().userKey : 0, &groupId);
    // A missing stamp is reported as the group not being added, rather than as a general failure.
    if (!st && st.number == DataErrorCode::StampNotFound) {
        Prompter::instance().error(QStringLiteral("Group is not added"));
        return;
    }
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    if (groupId <= 0) {
        Prompter::instance().error(QStringLiteral("Group is not added"));
        return;
    }
    // The tree is rebuilt with the new group selected.
    rebuildTreeAndSelect(NodeKey::node(groupId));
}

void ListWindow::renameGroup()
{
    if (!m_treeDescription.groupButtons)
        return;
    const QString key = selectedNodeKey();
    const qint64 n = NodeKey::number(key);
    // Only numbered nodes that are not categories can be renamed.
    if (n <= 0 || NodeKey::isCategory(key))
        return;
    QString name;
    int parent = 0;
    if (!askGroupName(int(n), &name, &parent))
        return;
    const DataStatus st = GroupRows::rename(*gateway(), m_treeDescription.treeMode, n, name, parent);
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    rebuildTreeAndSelect(key);
}

// --- Closing ----------------------------------------------------------------

void ListWindow::saveState()
{
    if (!m_loaded)
        return;
    // While a chart is on, the grid's widths are not saved.
    if (!isChartOn())
        saveLayout();
    // The picker keeps its own combo choice and open category; the
    // remembered node is shared with the list window.
    ListSettings own(m_info->name, m_role == Role::Picker ? QStringLiteral("ListM") : QStringLiteral("List"));
    if (m_combo->currentIndex() >= 0)
        own.setGroupMode(m_combo->currentData().toInt());
    const QString key = selectedNodeKey();
    if (!key.isEmpty() && !m_treeDescription.treeMode.isEmpty())
        ListSettings(m_info->name).setRememberedNode(m_treeDescription.treeMode, key);
    // The nearest category above the current node is kept as the open one for the next load.
    if (remembersCategory(m_treeDescription.treeMode))
        own.setProjCategory(m_treeModel->tree().nearestCategoryAncestor(key));
}

void ListWindow::closeEvent(QCloseEvent *event)
{
    // closing is emitted before the state is saved.
    emit closing();
    saveState();
    QWidget::closeEvent(event);
}

} // namespace tess
