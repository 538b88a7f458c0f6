// Every window that exists can be used by a screen reader or a test robot:
// inputs are named by their label (buddy) or an accessible name, buttons
// and tabs by their caption, and grid cells expose their text.

#include "../lists/ListTestDatabase.h"
#include "LoginFixture.h"

#include "ui/app/AboutDialog.h"
#include "ui/app/FormFontDialog.h"
#include "ui/app/LoginDialog.h"
#include "ui/app/MainWindow.h"
#include "ui/app/NewPasswordDialog.h"
#include "ui/app/users/UserEdit.h"
#include "ui/app/web/WebConnectionDialog.h"
#include "ui/app/PgConnectionDialog.h"
#include "ui/lists/GroupNameDialog.h"
#include "ui/lists/ListWindow.h"
#include "ui/app/wiring/RegisterRecordCommands.h"
#include "ui/lists/filters/FilterDialog.h"
#include "ui/lists/picker/PickerWindow.h"
#include "core/lists/filters/FilterDefinition.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include "../../support/AccessibilityAudit.h"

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


// Shows each window and audits it with VERIFY_ACCESSIBLE. Every test function gets a fresh fixture
// and a small database, so lists, pickers and editors have real rows and captions to expose.
class tst_Accessibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoginFixture> m_fx;
    // cleanup() resets this before m_fx, the reverse of the order init() creates them in.
    std::unique_ptr<ListTestDatabase> m_db;

private slots:
    // Runs once for the whole test case, before any init(), so the record commands are registered
    // before any window below is built.
    void initTestCase() { registerRecordCommands(); }
    void init()
    {
        m_fx = std::make_unique<LoginFixture>();
        m_db = std::make_unique<ListTestDatabase>();
        // Each table the list windows read gets one row, so the lists, the picker and the users
        // editor show data. The picker check further down needs at least one Person row.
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
        // The login hook refuses and quitNow does nothing, so the audited main window opens no
        // real login window and cannot end the test application.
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
        PgConnectionDialog pg(PgServerSettings(), QString(), false);
        pg.show();
        VERIFY_ACCESSIBLE(&pg);
        GroupNameDialog group;
        group.show();
        VERIFY_ACCESSIBLE(&group);
    }

    void listWindows_data()
    {
        QTest::addColumn<QString>("kind");
        // There is one row per kind, named by it. Every name must be one recordKindNamed()
        // resolves, because listWindows() dereferences its result without a check.
        for (const char *kind : {"Person", "Company", "Project", "Task", "Material", "Account", "Document", "User"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void listWindows()
    {
        QFETCH(QString, kind);
        ListWindow w;
        w.setKind(*recordKindNamed(kind));
        w.resize(1000, 600);
        w.show();
        VERIFY_ACCESSIBLE(&w);
    }

    void pickerAndFilter()
    {
        // A stored group choice for the Person list is in place before load() runs.
        writeSetting("PersonList", "PersonGroup", "gr1");
        PickerWindow picker;
        picker.setKind(RecordKind::Person);
        picker.load();
        picker.show();
        // A non-empty list lets the audit reach the grid's cells, not only an empty table.
        QVERIFY(picker.list()->rowCount() > 0);
        VERIFY_ACCESSIBLE(&picker);

        for (const char *kind : {"Person", "Company", "Project", "Task", "Material", "Account", "Document"}) {
            const FilterDefinition *definition = filterDefinition(QString::fromLatin1(kind));
            // Kinds without a filter definition are skipped, so only the filters that exist are
            // audited.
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
        editor.setRequest(EditRequest::ofKey(1));
        editor.loadRecord();
        editor.show();
        VERIFY_ACCESSIBLE(&editor);
    }

    void editGrid()
    {
        EditGrid grid;
        // The in-memory recordset holds one row (key 1, "Ann", 2.5), which gives the grid a key
        // column, a text column and a number column.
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
        // Width 0 hides the key column, so only columns 1 and 2, with their captions, are shown.
        grid.setColWidth(0, 0);
        grid.setTotalVisible(true);
        grid.setEstNumber(2);
        grid.setEstRateNumber(2);
        grid.CalcJob();
        // The grid itself needs a name, like any input the audit checks.
        grid.setAccessibleName(QStringLiteral("Job"));
        grid.resize(500, 300);
        grid.show();
        VERIFY_ACCESSIBLE(&grid);
        // Every kind of in-cell editor, opened on a row with a key.
        for (int kind : {PickerCell, SpinCell, DateCell, ActionCell, TextCell, TextPickerCell, MemoCell}) {
            // Each pass puts the editor kind on column 1 of row 1, then moves through column 2
            // back to column 1, so the cell is entered afresh. openEditor() must then succeed for
            // every kind before the grid is audited with that editor open.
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
