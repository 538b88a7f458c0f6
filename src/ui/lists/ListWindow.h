#pragma once

#include "core/records/RecordKind.h"

#include "core/lists/ColumnSet.h"
#include "core/lists/GroupMode.h"
#include "core/lists/ListKind.h"

#include <QWidget>

#include <memory>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTableView;
class QToolButton;
class QTreeView;

namespace tess {

class DataGateway;
class GroupTreeModel;
class ListAutoRefresh;
class ListLiveRefresh;
class ListTableModel;
class Recordset;

// The list window of one kind of record: the group tree on the left, the
// records of the selected node on the right. One class serves all kinds;
// the kind is set before the window is shown and never changes.
//
// Other parts of the list browser plug in through ListWindowHooks (charts,
// filters, record commands, printing, main-window services) and use the
// accessors below; the picker reuses the window with Role::Picker, which
// keeps its own combo choice and open category in section <Kind>ListM.
class ListWindow : public QWidget
{
    Q_OBJECT

public:
    enum class Role { List, Picker };

    explicit ListWindow(QWidget *parent = nullptr, Role role = Role::List);
    ~ListWindow() override;

    RecordKind kind() const { return m_kind; }
    void setKind(RecordKind kind);

    // Applies the kind's settings, builds the tree of the remembered combo
    // choice, selects the remembered node and fills the grid. Runs on the
    // first show when not called before.
    void load();
    bool isLoaded() const { return m_loaded; }

    // --- Public operations of the list window -------------------------
    // Re-runs the query of the selected node and keeps current and top row.
    void RefereshGrid();
    // After data changed elsewhere (another window's save, an import): as
    // RefereshGrid, and the tree too where its nodes are records; the
    // current record stays current where it is still listed. Does nothing
    // when the window already shows the gateway's latest writes.
    void refreshChangedData();
    // The window's rows were read before the gateway's latest write.
    bool showsOldData() const;
    // Reads the selected node again (and the tree where its nodes are
    // records), keeping the current record where it is still listed.
    void reloadShownData();
    // Builds the tree again from the database (other programs renamed,
    // added or removed groups) keeping the open nodes and the selected one
    // (or its nearest ancestor still there, whose rows are then read).
    void refreshTree();
    // After an editor saved record `key`: select node `lastKey`, re-query,
    // make the record's row current with fresh values, restore `topRow`.
    void AfterEdit(const QString &lastKey, qint64 key, int topRow);
    // The SelectPart of each kind, built from its column set file.
    QString QueryStringPerson();
    QString QueryStringMaterial();
    QString QueryStringCompany();
    QString QueryStringProject();
    QString QueryStringTask();
    QString QueryStringMoney();
    QString QueryStringDocument();
    QString QueryStringUser();

    // --- State for the parts that plug in -----------------------------
    const ListKindInfo &info() const { return *m_info; }
    Role role() const { return m_role; }
    GroupMode groupMode() const;
    QString treeMode() const { return m_treeDescription.treeMode; }
    QString selectPart() const { return m_select.text; }
    const QStringList &fieldNames() const { return m_select.fieldNames; }
    QString wherePart() const { return m_wherePart; }
    // The filter the grid's rows were read with.
    QString filterText() const { return m_filterText; }
    QString sortText() const { return m_sortText; }
    QString selectedNodeKey() const;
    qint64 selectedNodeNumber() const;
    Recordset *recordset() const;
    ListTableModel *gridModel() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QTreeView *tree() const { return m_tree; }
    GroupTreeModel *treeModel() const { return m_treeModel; }
    DataGateway *gateway() const;

    // Grid rows count from 1 as the editors' contract does; 0 is none.
    int currentRow() const;
    int rowCount() const;
    qint64 currentKey() const;
    // Keys of the rows from the current row to the end of the selection.
    QList<qint64> selectedKeys() const;
    int topRow() const;
    void setTopRow(int row);
    void setCurrentRow(int row);
    // Makes the record's row current; false when it is not in the grid.
    bool selectKey(qint64 key);
    // The navigator's "current/count" after rows changed in place.
    void updateCounter();

    // The kind's chart toggle, or nullptr for kinds without one.
    QAbstractButton *chartToggle() const { return m_toggle; }
    bool isChartOn() const;
    // Shows `chart` in place of the grid (nullptr returns to the grid).
    void setChartWidget(QWidget *chart);
    bool isChartShown() const;

    // Selects a node (loading its month or category when needed) and runs
    // its query; false when the node is not in the tree.
    bool selectNode(const QString &key);
    // Re-runs the selected node's query; `filterFragment` overrides the
    // remembered filter when given.
    void requery();

    // Moves a record into the group or type of a node, as a drop does.
    bool moveRecordToNode(qint64 key, const QString &nodeKey);
    // The group buttons.
    void newGroup();
    void renameGroup();
    // Find with wrap-around; returns the found row or 0.
    int findText(const QString &text);
    // Sorting by a grid column header (1-based column), toggling the
    // direction: the first sort of a window is descending. The order lives
    // in the grid model (see ListTableModel) and is re-applied after each
    // query.
    void sortByColumn(int column);
    // Back to the query's order (a new record is then found where the
    // query puts it); the next header click starts descending again.
    void clearSort();

    // Saves the settings a closing window keeps (layout, combo choice,
    // remembered node, open category).
    void saveState();

signals:
    void gridFilled();
    // The window is about to close (a printed list restores the printer's
    // orientation here).
    void closing();

public:
    // The button bar, for windows built on this one (the picker puts its
    // Select button there).
    QWidget *buttonBar() const { return m_buttonBar; }

protected:
    // The record commands; the list window hands them to ListWindowHooks,
    // the picker overrides them (modal editors, selecting, database search).
    virtual void newRecord();
    virtual void editCurrentRecord(); // double click, Enter, Edit; data rows only
    virtual void deleteRecords();
    virtual void findRecords();       // the Find button

    void showEvent(class QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(class QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void applyKindSettings();
    void onGroupChosen(int comboIndex);
    void onNodeCurrentChanged(const QModelIndex &current);
    void runNodeQuery(const QString &key, const QString *filterOverride = nullptr);
    void onNodeExpanded(const QModelIndex &index);
    void onNodeDoubleClicked(const QModelIndex &index);
    void loadLazyChildren(const QString &key);
    void fillGrid(std::unique_ptr<Recordset> rs);
    void clearGrid();
    void applyCaptionsAndLayout();
    void saveLayout();
    void onCurrentCellChanged();
    void onCellPressed(const QModelIndex &index);
    void navigate(int row);
    void onOptions();
    void onFilter();
    void onActivated();
    void onSubWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
    // Widens the tree side so that the group buttons show their captions.
    void fitCaptions();
    void updateDragAndDrop();
    bool mayEditGroups() const;
    bool askGroupName(int groupKey, QString *name, int *parent);
    void setFilterButtonColor(bool active);
    void rebuildTreeAndSelect(const QString &key);
    QString nodeCaption(const QString &key) const;

    Role m_role;
    ListAutoRefresh *m_autoRefresh = nullptr;
    ListLiveRefresh *m_liveRefresh = nullptr;
    RecordKind m_kind = RecordKind::Person;
    const ListKindInfo *m_info = nullptr;
    TreeDescription m_treeDescription;
    SelectPart m_select;
    QString m_wherePart;
    QString m_filterText;
    QString m_sortText;
    QString m_sortDirection = QStringLiteral("asc");
    QString m_lastSearch;
    QString m_queriedNode;
    bool m_loaded = false;
    quint64 m_queriedAtChange = 0; // DataGateway::changeCount() when the grid was last read
    bool m_pressOnSelectedNode = false;
    bool m_busy = false;
    bool m_inTreeBuild = false;
    bool m_layoutApplied = false;
    std::unique_ptr<Recordset> m_rs;

    ListTableModel *m_model = nullptr;
    GroupTreeModel *m_treeModel = nullptr;
    QComboBox *m_combo = nullptr;
    QTreeView *m_tree = nullptr;
    QTableView *m_grid = nullptr;
    QStackedWidget *m_gridStack = nullptr;
    QWidget *m_chart = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_comboPanel = nullptr;
    QWidget *m_groupButtons = nullptr;
    QWidget *m_buttonBar = nullptr;
    QToolButton *m_new = nullptr;
    QToolButton *m_filter = nullptr;
    QAbstractButton *m_toggle = nullptr;
    QLineEdit *m_count = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_panel1 = nullptr;
    QLabel *m_panel2 = nullptr;
};

} // namespace tess
