// Every window that exists can be used by a screen reader or a test robot:
// inputs are named by their label (buddy) or an accessible name, buttons
// and tabs by their caption, and grid cells expose their text.

#include "../lists/ListTestDatabase.h"
#include "LoginFixture.h"

#include "app/AboutDialog.h"
#include "app/FormFontDialog.h"
#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "app/NewPasswordDialog.h"
#include "app/users/UserEdit.h"
#include "app/web/WebConnectionDialog.h"
#include "lists/GroupNameDialog.h"
#include "lists/ListWindow.h"
#include "lists/commands/RegisterRecordCommands.h"
#include "lists/filters/FilterDialog.h"
#include "lists/picker/PickerWindow.h"
#include "lists/filters/FilterDefinition.h"
#include "widgets/CellEditor.h"
#include "widgets/EditGrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QtTest>

using namespace tess;

namespace {

QString accessibleName(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

// An input's name as a screen reader announces it before any value: its
// own accessible name or its label's caption. (Qt falls back to a combo
// box's current text, which names nothing.)
bool hasNameOrLabel(QWidget *w, QWidget *window)
{
    if (!w->accessibleName().trimmed().isEmpty())
        return true;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() == w && !label->text().trimmed().isEmpty())
            return true;
    return false;
}

QString describe(const QWidget *w)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// Parts Qt builds inside its own controls (a combo's line edit, a spin
// box's text, scroll bars, a tab bar's scroll arrows, a toolbar's
// extension button): they are named by the control they belong to.
bool isInnerPart(const QWidget *w, const QWidget *window)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    if (qobject_cast<const QScrollBar *>(w) || qobject_cast<const QHeaderView *>(w))
        return true;
    // Editors a grid opens inside its cells are ours and are checked; the
    // grid's other parts (corner button, headers) are the grid's.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (p->objectName() == QLatin1String("qt_scrollarea_viewport")
            && qobject_cast<const QAbstractItemView *>(p->parentWidget()))
            return false;
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QTabBar *>(p)
            || (p->objectName().startsWith(QLatin1String("qt_"))
                && p->objectName() != QLatin1String("qt_scrollarea_viewport")))
            return true;
    }
    return false;
}

bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractSlider *>(w)
           || qobject_cast<const QAbstractItemView *>(w);
}

// The text of up to the first three rows of a grid as the model shows it
// and as its accessible cells expose it.
QStringList gridProblems(QAbstractItemView *view)
{
    QStringList problems;
    QAbstractItemModel *model = view->model();
    if (!model)
        return problems;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *table = iface ? iface->tableInterface() : nullptr;
    if (!table) {
        problems << describe(view) + QStringLiteral(": no accessible table");
        return problems;
    }
    const int rows = qMin(3, model->rowCount());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString shown = model->index(r, c).data(Qt::DisplayRole).toString();
            if (shown.isEmpty())
                continue;
            QAccessibleInterface *cell = table->cellAt(r, c);
            const QString spoken = cell ? cell->text(QAccessible::Name) : QString();
            if (spoken != shown)
                problems << QStringLiteral("%1: cell (%2, %3) shows \"%4\" but says \"%5\"")
                                .arg(describe(view))
                                .arg(r)
                                .arg(c)
                                .arg(shown, spoken);
        }
    }
    return problems;
}

QStringList audit(QWidget *window)
{
    QStringList problems;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : std::as_const(widgets)) {
        if (isInnerPart(w, window))
            continue;
        if (isInput(w) && (accessibleName(w).isEmpty() || !hasNameOrLabel(w, window)))
            problems << describe(w) + QStringLiteral(": input without a name (no label buddy, no accessible name)");
        if (qobject_cast<QAbstractButton *>(w) && accessibleName(w).isEmpty())
            problems << describe(w) + QStringLiteral(": button without a caption");
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).trimmed().isEmpty() && tabs->accessibleTabName(i).isEmpty())
                    problems << describe(w) + QStringLiteral(": tab %1 without a caption").arg(i);
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            problems << gridProblems(view);
    }
    return problems;
}

#define VERIFY_ACCESSIBLE(window)                                                                    \
    do {                                                                                             \
        const QStringList problems = audit(window);                                                  \
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));                  \
    } while (false)

} // namespace

class tst_Accessibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoginFixture> m_fx;
    std::unique_ptr<ListTestDatabase> m_db;

private slots:
    void initTestCase() { registerRecordCommands(); }
    void init()
    {
        m_fx = std::make_unique<LoginFixture>();
        m_db = std::make_unique<ListTestDatabase>();
        m_db->exec("insert into PersonGroup (GroupID, GroupName, Parent, Code) values (1, 'Staff', 0, 1)");
        m_db->exec("insert into Person (PKey, FirstName, LastName, Categories) values (1, 'Ann', 'Zeller', 1)");
        m_db->exec("insert into Company (PKey, CompanyName) values (1, 'Acme')");
        m_db->exec("insert into Project (PKey, ProjectName) values (1, 'Roof')");
        m_db->exec("insert into Task (PKey, TskName, Project) values (1, 'Tiles', 1)");
        m_db->exec("insert into Material (PKey, MaterialName) values (1, 'Brick')");
        m_db->exec("insert into MonAccount (PKey, AccountName) values (1, 'Cash')");
        m_db->exec("insert into Document (PKey, DocumentName) values (1, 'Offer')");
    }
    void cleanup()
    {
        m_db.reset();
        m_fx.reset();
    }

    void mainWindow()
    {
        MainWindow w;
        w.loginDialog = [](bool) { return false; };
        w.quitNow = [] {};
        w.resize(900, 700);
        w.show();
        VERIFY_ACCESSIBLE(&w);
    }

    void smallDialogs()
    {
        LoginDialog login;
        login.show();
        VERIFY_ACCESSIBLE(&login);
        NewPasswordDialog password(QStringLiteral("admin"));
        password.show();
        VERIFY_ACCESSIBLE(&password);
        AboutDialog about;
        about.show();
        VERIFY_ACCESSIBLE(&about);
        FormFontDialog font;
        font.show();
        VERIFY_ACCESSIBLE(&font);
        WebConnectionDialog web(QStringLiteral("http://localhost/"), QString());
        web.show();
        VERIFY_ACCESSIBLE(&web);
        GroupNameDialog group;
        group.show();
        VERIFY_ACCESSIBLE(&group);
    }

    void listWindows_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"Person", "Company", "Project", "Task", "Material", "Account", "Document", "User"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void listWindows()
    {
        QFETCH(QString, kind);
        ListWindow w;
        w.setPbRegim(kind);
        w.resize(1000, 600);
        w.show();
        VERIFY_ACCESSIBLE(&w);
    }

    void pickerAndFilter()
    {
        writeSetting("PersonList", "PersonGroup", "gr1");
        PickerWindow picker;
        picker.pbRegim = QStringLiteral("Person");
        picker.load();
        picker.show();
        QVERIFY(picker.list()->rowCount() > 0);
        VERIFY_ACCESSIBLE(&picker);

        for (const char *kind : {"Person", "Company", "Project", "Task", "Material", "Account", "Document"}) {
            const FilterDefinition *definition = filterDefinition(QString::fromLatin1(kind));
            if (!definition)
                continue;
            FilterDialog filter(*definition);
            filter.show();
            VERIFY_ACCESSIBLE(&filter);
        }
    }

    void usersEditor()
    {
        UserEdit editor;
        editor.pbTekKey = 1;
        editor.loadRecord();
        editor.show();
        VERIFY_ACCESSIBLE(&editor);
    }

    void editGrid()
    {
        EditGrid grid;
        Recordset rs;
        rs.appendField(QStringLiteral("PKey"), FieldType::Integer);
        rs.appendField(QStringLiteral("Name"), FieldType::Text);
        rs.appendField(QStringLiteral("Hours"), FieldType::Double);
        rs.openInMemory();
        rs.addNew();
        rs.setValue(0, 1);
        rs.setValue(1, QStringLiteral("Ann"));
        rs.setValue(2, 2.5);
        grid.loadRecordset(rs);
        grid.ColName(1, QStringLiteral("Person"));
        grid.ColName(2, QStringLiteral("Hours"));
        grid.setColWidth(0, 0);
        grid.setTotalVisible(true);
        grid.setEstNumber(2);
        grid.setEstRateNumber(2);
        grid.CalcJob();
        grid.setAccessibleName(QStringLiteral("Job"));
        grid.resize(500, 300);
        grid.show();
        VERIFY_ACCESSIBLE(&grid);
        // Every kind of in-cell editor, opened on a row with a key.
        for (int kind : {PickerCell, SpinCell, DateCell, ActionCell, TextCell, TextPickerCell, MemoCell}) {
            grid.setColData(1, kind);
            grid.setRow(1);
            grid.setCol(2);
            grid.setCol(1);
            QVERIFY(grid.openEditor());
            VERIFY_ACCESSIBLE(&grid);
        }
    }
};

QTEST_MAIN(tst_Accessibility)
#include "tst_Accessibility.moc"
