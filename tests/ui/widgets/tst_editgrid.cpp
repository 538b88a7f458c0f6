/*
 * Exercises EditGrid, a grid whose cells open an in-place CellEditor chosen per column with
 * setColData, through real mouse and key events on a shown window. Grid rows count from 1, with
 * row 0 the header, as TextMatrix and Rows use them; the helpers turn these into the model's
 * 0-based rows. Most tests load a job-like recordset through loadJob, which also names the hour
 * and rate columns, so the grid keeps estimate and actual totals and colours numbers by sign.
 * Tests that show messages or previews install a scripted prompter and remove it at the end.
 */
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/EditGridView.h"
#include "ui/widgets/MemoBox.h"

#include "core/data/DataGateway.h"
#include "core/reports/CellDate.h"
#include "ui/reports/ReportDestination.h"

#include "ScriptedPrompter.h"
#include "ui/widgets/DateBox.h"

#include <QApplication>
#include <QDialog>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace tess;

namespace {

// Colours are plain ints in the form the grid's colour setters take and CellForeColor returns; the
// tests only compare them for equality.
constexpr int Red = 255;
constexpr int Blue = 16711680;
constexpr int Green = 0x008000;

// Columns as a task's job page has them: key, name, estimate hours, actual
// hours, estimate rate, actual rate, date, note.
Recordset jobRows(const QVector<QVector<QVariant>> &rows)
{
    // Builds an in-memory recordset with the eight job columns. Each row fills fields in order, so
    // a row may stop after the rates and leave date and note unset.
    Recordset rs;
    rs.appendField(QStringLiteral("PKey"), FieldType::Integer);
    rs.appendField(QStringLiteral("PersonName"), FieldType::Text);
    rs.appendField(QStringLiteral("EstHours"), FieldType::Double);
    rs.appendField(QStringLiteral("ActHours"), FieldType::Double);
    rs.appendField(QStringLiteral("EstRate"), FieldType::Double);
    rs.appendField(QStringLiteral("ActRate"), FieldType::Double);
    rs.appendField(QStringLiteral("WorkDate"), FieldType::Date);
    rs.appendField(QStringLiteral("Note"), FieldType::Memo);
    rs.openInMemory();
    for (const auto &row : rows) {
        rs.addNew();
        for (int f = 0; f < row.size(); ++f) {
            // Null entries are skipped rather than written, so a QVariant() in a row leaves that
            // field as addNew left it.
            if (!row.at(f).isNull())
                rs.setValue(f, row.at(f));
        }
    }
    return rs;
}

} // namespace

// Owns a fresh EditGrid for each test: init makes and shows it and cleanup destroys it, so no test
// sees another's editor or settings.
class TestEditGrid : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditGrid> m_grid;

    EditGrid &grid() { return *m_grid; }
    // Grid row 1 is model row 0 because the model has no header row; columns match one to one.
    QModelIndex index(int row, int col) { return grid().grid()->model()->index(row - 1, col); }
    QPoint cellCenter(int row, int col) { return grid().grid()->visualRect(index(row, col)).center(); }
    // Clicks the centre of the cell in the viewport, as a person would, which makes it the edit
    // cell.
    void click(int row, int col)
    {
        QTest::mouseClick(grid().grid()->viewport(), Qt::LeftButton, {}, cellCenter(row, col));
    }
    void loadJob(const QVector<QVector<QVariant>> &rows)
    {
        // Columns 2 to 5 are set as estimate hours, actual hours, estimate rate and actual rate,
        // which the totals and sign colours use. Negatives show Red and others 0; columns 2 and 4
        // get Blue as their own positive colour.
        grid().setTotalVisible(true);
        grid().setEstNumber(2);
        grid().setActNumber(3);
        grid().setEstRateNumber(4);
        grid().setActRateNumber(5);
        grid().setNegativeColor(Red);
        grid().setPositiveColor(0);
        grid().setColForeColor(2, Blue);
        grid().setColForeColor(4, Blue);
        grid().loadRecordset(jobRows(rows));
        // Widths are set after loading, once the columns exist; column 0, the key, gets width 0.
        for (int col = 1; col < grid().Cols(); ++col)
            grid().setColWidth(col, 1400);
        grid().setColWidth(0, 0);
        // The added row is the host's entry row, which stays blank and holds no record.
        grid().setRows(grid().Rows() + 1);
    }

private slots:
    void init()
    {
        m_grid = std::make_unique<EditGrid>();
        m_grid->resize(900, 400);
        m_grid->show();
        // An active, exposed window is needed for key clicks to reach the grid; focus starts on
        // the inner view.
        QApplication::setActiveWindow(m_grid.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        m_grid->grid()->setFocus();
    }
    void cleanup() { m_grid.reset(); }

    void emptyResultShowsOneBlankRow()
    {
        loadJob({});
        // the blank loaded row plus the host's entry row
        QCOMPARE(grid().Rows(), 3);
        QCOMPARE(grid().TextMatrix(0, 1), QStringLiteral("PersonName"));
        // The blank loaded row shows 0 in the key and number columns and nothing in text columns.
        QCOMPARE(grid().TextMatrix(1, 0), QStringLiteral("0"));
        QCOMPARE(grid().TextMatrix(1, 1), QString());
        QCOMPARE(grid().TextMatrix(1, 2), QStringLiteral("0"));
        // With no rows, both totals read 0.00.
        QCOMPARE(grid().estimateTotalBox()->text(), QStringLiteral("0.00"));
        QCOMPARE(grid().actualTotalBox()->text(), QStringLiteral("0.00"));
        QVERIFY(grid().estimateTotalBox()->isVisible());
        QVERIFY(!grid().Changed());
        // no record on that row: nothing to delete
        grid().setColData(1, PickerCell);
        click(1, 1);
        QVERIFY(grid().openEditor());
        QVERIFY(!grid().openEditor()->deleteShown());
    }

    void showRecordsetReadThroughTheGateway()
    {
        // A real database in a temporary directory, so loadRecordset is fed a recordset that SQL
        // read through the gateway.
        QTemporaryDir dir;
        ConnectionSettings settings;
        settings.kind = QStringLiteral("1");
        settings.database = dir.filePath(QStringLiteral("grid.db"));
        settings.createIfMissing = true;
        auto gateway = std::make_shared<DataGateway>();
        gateway->setConnection(settings);
        {
            QSqlQuery q(gateway->database());
            QVERIFY(q.exec(QStringLiteral("create table Job (PKey integer primary key, Name text, Hours double)")));
            QVERIFY(q.exec(QStringLiteral("insert into Job values (1, 'Ann', 2.5), (2, 'Bob', -1.5)")));
        }
        // What a host does: read through the gateway, then load what it read.
        const auto show = [&](const QString &sql) {
            Recordset rs;
            if (!gateway->openRecordset(rs, sql) || !rs.isOpen())
                return false;
            grid().loadRecordset(rs);
            return true;
        };
        grid().setNegativeColor(Red);
        QVERIFY(show(QStringLiteral("select PKey, Name, Hours from Job order by PKey")));
        QCOMPARE(grid().Rows(), 3);
        QCOMPARE(grid().TextMatrix(0, 2), QStringLiteral("Hours"));
        QCOMPARE(grid().TextMatrix(2, 1), QStringLiteral("Bob"));
        QCOMPARE(grid().TextMatrix(2, 2), QStringLiteral("-1.5"));
        // CellForeColor reads the current row, so setRow comes first. No hour or rate columns are
        // set here, yet -1.5 still shows Red.
        grid().setRow(2);
        QCOMPARE(grid().CellForeColor(2), Red);

        // a query that does not open leaves the grid as it was
        QVERIFY(!show(QStringLiteral("select Nothing from Missing")));
        QCOMPARE(grid().Rows(), 3);
        QCOMPARE(grid().TextMatrix(1, 1), QStringLiteral("Ann"));

        // No row matches, so the grid shows one blank row with 0 in the number column: the header
        // plus that row make 2.
        QVERIFY(show(QStringLiteral("select PKey, Name, Hours from Job where PKey = 0")));
        QCOMPARE(grid().Rows(), 2);
        QCOMPARE(grid().TextMatrix(1, 2), QStringLiteral("0"));
        QCOMPARE(grid().TextMatrix(1, 1), QString());
        gateway->closeConnections();
    }

    void totalsAndColoursOnLoad()
    {
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}, {2, "Bob", -1.5, 0.0, 20.0, 12.0}});
        // Each total sums hours times rate. Estimate: 2 × 10 + (−1.5) × 20 = −10. Actual: 3 × 12.5
        // + 0 × 12 = 37.5.
        QCOMPARE(grid().estimateTotalBox()->text(), QStringLiteral("-10.00"));
        QCOMPARE(grid().actualTotalBox()->text(), QStringLiteral("37.50"));
        grid().setRow(1);
        QCOMPARE(grid().CellForeColor(2), Blue); // positive, column colour
        QCOMPARE(grid().CellForeColor(3), 0);    // positive, no column colour
        grid().setRow(2);
        QCOMPARE(grid().CellForeColor(2), Red);  // negative
        QCOMPARE(grid().CellForeColor(3), 0);    // zero: positive colour
        // Numbers show without trailing zeros: 2.0 as 2 and 12.5 as 12.5.
        QCOMPARE(grid().TextMatrix(1, 2), QStringLiteral("2"));
        QCOMPARE(grid().TextMatrix(1, 5), QStringLiteral("12.5"));
    }

    void editorKindsOpenInTheirPlace_data()
    {
        // Row 1 is a record and row 3 the entry row after two records. Each data row lists which
        // parts the editor for that kind has; kind 0 and the unknown 9 open nothing.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("textBox");
        QTest::addColumn<bool>("picker");
        QTest::addColumn<bool>("deleteButton");
        QTest::addColumn<QString>("action"); // "", "left", "right"
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("spinner");
        QTest::newRow("picker on a record") << int(PickerCell) << 1 << false << true << true << "" << false << false;
        QTest::newRow("picker on the entry row") << int(PickerCell) << 3 << false << true << false << "" << false << false;
        QTest::newRow("spin") << int(SpinCell) << 1 << true << false << false << "" << false << true;
        QTest::newRow("date") << int(DateCell) << 1 << false << false << false << "" << true << false;
        QTest::newRow("action") << int(ActionCell) << 1 << false << false << false << "left" << false << false;
        QTest::newRow("text") << int(TextCell) << 1 << true << false << false << "" << false << false;
        QTest::newRow("text picker on the entry row") << int(TextPickerCell) << 3 << true << true << true << "" << false << false;
        QTest::newRow("memo") << int(MemoCell) << 1 << false << false << false << "left" << false << false;
        QTest::newRow("action right") << int(ActionCellRight) << 1 << false << false << false << "right" << false << false;
        QTest::newRow("none") << 0 << 1 << false << false << false << "" << false << false;
        QTest::newRow("unknown value") << 9 << 1 << false << false << false << "" << false << false;
    }
    void editorKindsOpenInTheirPlace()
    {
        QFETCH(int, kind);
        QFETCH(int, row);
        QFETCH(bool, textBox);
        QFETCH(bool, picker);
        QFETCH(bool, deleteButton);
        QFETCH(QString, action);
        QFETCH(bool, date);
        QFETCH(bool, spinner);
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}, {2, "Bob", 1.0, 1.0, 1.0, 1.0}});
        grid().setColData(1, kind);
        click(row, 1);
        QCOMPARE(grid().editRow(), row);
        QCOMPARE(grid().editCol(), 1);
        CellEditor *editor = grid().openEditor();
        // A kind with no text box, picker, action button or date picker opens no editor, so
        // openEditor stays null.
        if (!textBox && !picker && action.isEmpty() && !date) {
            QVERIFY(!editor);
            return;
        }
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        const QRect cell = grid().grid()->visualRect(index(row, 1));
        const auto inViewport = [&](QWidget *w) {
            return QRect(w->mapTo(grid().grid()->viewport(), QPoint(0, 0)), w->size());
        };
        QCOMPARE(editor->hasTextBox(), textBox);
        QCOMPARE(editor->hasDatePicker(), date);
        QCOMPARE(editor->upButton() != nullptr, spinner);
        QCOMPARE(editor->pickerButton() != nullptr, picker);
        QCOMPARE(editor->deleteShown(), deleteButton);
        QCOMPARE(editor->actionButton() != nullptr, !action.isEmpty());
        // The text box starts at the cell's left edge and stops short of its right, leaving room
        // for buttons, and it has the keyboard.
        if (textBox) {
            const QRect box = inViewport(editor->textBox());
            QCOMPARE(box.left(), cell.left());
            QVERIFY(box.right() < cell.right());
            QCOMPARE(editor->text(), grid().TextMatrix(row, 1));
            QCOMPARE(QApplication::focusWidget(), editor->textBox());
        }
        // The picker button is flush with the cell's right edge and as tall as the cell. The
        // delete button, shown only on a record row, sits just before it.
        if (picker) {
            const QRect button = inViewport(editor->pickerButton());
            QCOMPARE(button.right(), cell.right());
            QCOMPARE(button.height(), cell.height());
            if (deleteButton)
                QCOMPARE(inViewport(editor->deleteButton()).right() + 1, button.left());
        }
        if (action == "left")
            QCOMPARE(inViewport(editor->actionButton()).left(), cell.left());
        if (action == "right")
            QCOMPARE(inViewport(editor->actionButton()).right(), cell.right());
        // The spin buttons sit just right of the text box.
        if (spinner)
            QCOMPARE(inViewport(editor->upButton()).left(), inViewport(editor->textBox()).right() + 1);
    }

    void keyboardCommitsToTheEditCell_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected"); // text of cell (1,1) afterwards
        QTest::addColumn<int>("row");          // current cell afterwards
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("changed");
        // Enter commits and stays on the cell. Tab moves to column 2 and Down to row 2, both after
        // committing. Escape drops the typing and raises no CellChanged.
        QTest::newRow("enter") << int(Qt::Key_Return) << "Zed" << 1 << 1 << true;
        QTest::newRow("tab") << int(Qt::Key_Tab) << "Zed" << 1 << 2 << true;
        QTest::newRow("down") << int(Qt::Key_Down) << "Zed" << 2 << 1 << true;
        QTest::newRow("escape drops the typing") << int(Qt::Key_Escape) << "Ann" << 1 << 1 << false;
    }
    void keyboardCommitsToTheEditCell()
    {
        QFETCH(int, key);
        QFETCH(QString, expected);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, changed);
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}, {2, "Bob", 1.0, 1.0, 1.0, 1.0}});
        grid().setColData(1, TextCell);
        grid().setColData(2, SpinCell);
        QSignalSpy changedSpy(&grid(), &EditGrid::CellChanged);
        click(1, 1);
        QVERIFY(grid().openEditor());
        // The result is Zed, not AnnZed, so typing replaces the text the editor opened with.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zed"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(grid().TextMatrix(1, 1), expected);
        QCOMPARE(grid().Row(), row);
        QCOMPARE(grid().Col(), col);
        QCOMPARE(changedSpy.size(), changed ? 1 : 0);
        // CellChanged carries column, then row, here both 1.
        if (changed)
            QCOMPARE(changedSpy.first(), (QVariantList{1, 1}));
        // Enter and Escape close the editor and give focus back to the view; Tab and Down open the
        // next cell's editor.
        if (key == Qt::Key_Return || key == Qt::Key_Escape) {
            QVERIFY(!grid().openEditor());
            QCOMPARE(QApplication::focusWidget(), grid().grid());
            // Enter on the grid opens the editor again
            QTest::keyClick(grid().grid(), Qt::Key_Return);
            QVERIFY(grid().openEditor());
            QCOMPARE(grid().openEditor()->text(), expected);
        } else {
            // the next cell's editor has the keyboard
            QVERIFY(grid().openEditor());
            QCOMPARE(QApplication::focusWidget(), grid().openEditor()->textBox());
        }
    }

    // What a host writes back: every data row as shown, with the typing of
    // an open editor once the host has left the cell, and the entry row.
    void dataRowsHoldWhatIsShown()
    {
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}, {2, "Bob", 1.0, 1.0, 1.0, 1.0}});
        grid().setColData(1, TextCell);
        click(2, 1);
        QVERIFY(grid().openEditor());
        grid().openEditor()->setText(QStringLiteral("Bobby"));
        // The host leaves the cell itself; only then is the open box's Bobby counted in the row
        // data.
        grid().DataGridStaff_LeaveCell();
        const QVector<QStringList> rows = grid().dataRows();
        // Two records plus the entry row, each with one string per grid column, the hidden key
        // included.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).size(), grid().Cols());
        QCOMPARE(rows.at(0).mid(0, 3), (QStringList{"1", "Ann", "2"}));
        QCOMPARE(rows.at(1).mid(0, 2), (QStringList{"2", "Bobby"}));
        // The entry row is all blank.
        QVERIFY(rows.at(2).join(QString()).isEmpty());
    }

    void enterOnAReadOnlyCellGoesToTheDialog()
    {
        // The grid sits in a dialog with a default button, so a key the grid does not use can
        // reach the dialog.
        QDialog dialog;
        auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        auto *host = new EditGrid(&dialog);
        host->setGeometry(0, 40, 600, 200);
        host->loadRecordset(jobRows({{1, "Ann", 2.0, 3.0, 10.0, 12.5}}));
        host->setColData(2, TextCell);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        host->setRow(1);
        host->setCol(1); // no editor in this column
        host->grid()->setFocus();
        QTest::keyClick(host->grid(), Qt::Key_Return);
        // Enter on a column with no editor reached the dialog's default OK button.
        QCOMPARE(accepted.size(), 1);
    }

    void typingOnTheGridStartsEditing()
    {
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}});
        grid().setColData(1, TextCell);
        click(1, 1);
        // Escape closes the editor, so the next key lands on the view itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // A printable key on the view opens the editor with that character, and the following keys
        // go to its box.
        QTest::keyClick(grid().grid(), 'K');
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("im"));
        // The keypad Enter commits like Return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QCOMPARE(grid().TextMatrix(1, 1), QStringLiteral("Kim"));
    }

    void scrollCommitsToTheCellItWasOpenedOn()
    {
        QVector<QVector<QVariant>> rows;
        // Sixty rows are enough for the view to scroll.
        for (int i = 1; i <= 60; ++i)
            rows.append({i, QStringLiteral("P%1").arg(i), 1.0, 1.0, 1.0, 1.0});
        loadJob(rows);
        grid().setColData(1, TextCell);
        QSignalSpy leaveSpy(&grid(), &EditGrid::LeaveCell);
        click(2, 1);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Typed"));
        // Scrolling commits the typing and closes the editor.
        grid().grid()->verticalScrollBar()->setValue(grid().grid()->verticalScrollBar()->maximum());
        QCOMPARE(grid().TextMatrix(2, 1), QStringLiteral("Typed"));
        QVERIFY(!grid().openEditor());
        QCOMPARE(leaveSpy.size(), 1);
        // LeaveCell carries column, then row: column 1, row 2, the cell the editor was opened on,
        // not the one now under it.
        QCOMPARE(leaveSpy.first(), (QVariantList{1, 2}));
        // Row 3 keeps its own text.
        QCOMPARE(grid().TextMatrix(3, 1), QStringLiteral("P3"));
    }

    void leavingRecoloursBySign_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("colour");
        // Column 3 has no column colour but still turns Red when negative; column 2 starts Red
        // from the loaded -2.
        QTest::newRow("negative turns red") << 3 << "-4" << Red;
        QTest::newRow("positive with column colour") << 2 << "5" << Blue;
        // On leaving, a zero keeps the cell's colour, Red from the -2. On load a zero takes the
        // positive colour instead, as totalsAndColoursOnLoad shows.
        QTest::newRow("zero keeps the colour") << 2 << "0" << Red;
        // Text counts as zero, so like 0 it keeps Red.
        QTest::newRow("text counts as zero") << 2 << "abc" << Red;
    }
    void leavingRecoloursBySign()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, colour);
        loadJob({{1, "Ann", -2.0, 3.0, 10.0, 12.5}});
        grid().setColData(column, TextCell);
        click(1, column);
        QLineEdit *box = grid().openEditor()->textBox();
        box->setText(typed);
        QTest::keyClick(box, Qt::Key_Return);
        // The colour is checked after the host leaves the cell; setRow makes row 1 current for
        // CellForeColor.
        grid().DataGridStaff_LeaveCell();
        grid().setRow(1);
        QCOMPARE(grid().CellForeColor(column), colour);
    }

    void spinnerStepsWholeNumbers_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        // Steps are whole numbers: 2.6 rounds to 3 before stepping, so up gives 4, and text counts
        // as 0, so up gives 1.
        QTest::newRow("up") << "2" << true << "3";
        QTest::newRow("rounds first") << "2.6" << true << "4";
        QTest::newRow("down to negative") << "0" << false << "-1";
        QTest::newRow("text counts as zero") << "abc" << true << "1";
    }
    void spinnerStepsWholeNumbers()
    {
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}});
        grid().setTextMatrix(1, 2, start);
        grid().setColData(2, SpinCell);
        QSignalSpy upSpy(&grid(), &EditGrid::UpClick);
        QSignalSpy downSpy(&grid(), &EditGrid::DownClick);
        click(1, 2);
        CellEditor *editor = grid().openEditor();
        QTest::mouseClick(up ? editor->upButton() : editor->downButton(), Qt::LeftButton);
        QCOMPARE(editor->text(), expected);
        // A spin button click changes only the editor's text and raises UpClick or DownClick; the
        // cell keeps its start text until the box commits.
        QVERIFY(grid().Changed());
        QCOMPARE((up ? upSpy : downSpy).size(), 1);
        // the cell is written when the box commits
        QCOMPARE(grid().TextMatrix(1, 2), start);
        // The arrow key steps once more, so Return writes one step past the expected text, as
        // spunText gives it: for the up row, 3 becomes 4.
        QTest::keyClick(editor->textBox(), up ? Qt::Key_Up : Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(grid().TextMatrix(1, 2), CellEditor::spunText(expected, up ? 1 : -1));
    }

    void buttonsRaiseTheirEvents()
    {
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}});
        grid().setColData(1, PickerCell);
        grid().setColData(7, ActionCell);
        QSignalSpy add(&grid(), &EditGrid::AddClick);
        QSignalSpy del(&grid(), &EditGrid::DeleteClick);
        QSignalSpy action(&grid(), &EditGrid::ActionClick);
        click(1, 1);
        QToolButton *picker = grid().openEditor()->pickerButton();
        QTest::mouseClick(picker, Qt::LeftButton);
        QCOMPARE(add.size(), 1);
        const QPoint at = picker->mapTo(&grid(), QPoint(0, 0));
        // AddClick carries column, row and the picker button's top-left in grid coordinates.
        QCOMPARE(add.first(), (QVariantList{1, 1, at.x(), at.y()}));
        // F4 on the view acts as a click on the picker.
        QTest::keyClick(grid().grid(), Qt::Key_F4);
        QCOMPARE(add.size(), 2);
        // clicking the cell itself again is no click on "..."
        click(1, 1);
        QCOMPARE(add.size(), 2);
        QTest::mouseClick(grid().openEditor()->deleteButton(), Qt::LeftButton);
        QCOMPARE(del.size(), 1);
        // After a delete click, the delete button hides.
        QVERIFY(!grid().openEditor()->deleteShown());
        click(1, 7);
        QTest::mouseClick(grid().openEditor()->actionButton(), Qt::LeftButton);
        // Space on the view acts as the action button, giving two ActionClick; the first carries
        // column 7, row 1.
        QTest::keyClick(grid().grid(), Qt::Key_Space);
        QCOMPARE(action.size(), 2);
        QCOMPARE(action.first().mid(0, 2), (QVariantList{7, 1}));
    }

    void lockedGridOpensAndRaisesNothing()
    {
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}});
        for (int col = 1; col < grid().Cols(); ++col)
            grid().setColData(col, col % 2 ? PickerCell : TextCell);
        grid().setCellLocked(true);
        QSignalSpy add(&grid(), &EditGrid::AddClick);
        QSignalSpy del(&grid(), &EditGrid::DeleteClick);
        QSignalSpy action(&grid(), &EditGrid::ActionClick);
        QSignalSpy changed(&grid(), &EditGrid::CellChanged);
        for (int col = 1; col < grid().Cols(); ++col) {
            click(1, col);
            QVERIFY(!grid().openEditor());
            // No key, click or double click opens an editor or raises an event on any column, and
            // the text stays as loaded.
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_F4, Qt::Key_Delete, Qt::Key_Space, Qt::Key_A})
                QTest::keyClick(grid().grid(), key);
            QTest::mouseDClick(grid().grid()->viewport(), Qt::LeftButton, {}, cellCenter(1, col));
            QVERIFY(!grid().openEditor());
        }
        QCOMPARE(add.size() + del.size() + action.size() + changed.size(), 0);
        QCOMPARE(grid().TextMatrix(1, 1), QStringLiteral("Ann"));
    }

    void doubleClickOpensTheEditorFirst()
    {
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}});
        grid().setColData(1, PickerCell);
        bool editorOpenAtEvent = false;
        // Runs when DblClick fires and records whether the editor was already open.
        connect(&grid(), &EditGrid::DblClick, this, [&] { editorOpenAtEvent = grid().openEditor() != nullptr; });
        QSignalSpy dbl(&grid(), &EditGrid::DblClick);
        // Column 2 has no editor kind, so the double click below starts on a cell that is not
        // current.
        click(1, 2);
        // the double click lands on a cell that is not current yet
        QTest::mouseDClick(grid().grid()->viewport(), Qt::LeftButton, {}, cellCenter(1, 1));
        QCOMPARE(dbl.size(), 1);
        QVERIFY(editorOpenAtEvent);
    }

    void datePickerStartsAndWrites()
    {
        // The date goes in as a QDateTime at midnight; the editor reads it back as a date.
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5, QDateTime(QDate(2026, 3, 4), QTime(0, 0))}});
        grid().setColData(6, DateCell);
        click(1, 6);
        QCOMPARE(grid().openEditor()->date(), QDate(2026, 3, 4));
        grid().openEditor()->setDate(QDate(2026, 5, 6));
        QSignalSpy changed(&grid(), &EditGrid::CellChanged);
        grid().DataGridStaff_LeaveCell();
        // The cell's text is read back through cellDate rather than compared as a string.
        QCOMPARE(cellDate(grid().TextMatrix(1, 6)), QDate(2026, 5, 6));
        QCOMPARE(changed.size(), 1);
        // Row 2 is the entry row; text that is no date makes the picker start at today.
        grid().setTextMatrix(2, 6, QStringLiteral("not a date"));
        click(2, 6);
        QCOMPARE(grid().openEditor()->date(), QDate::currentDate());
    }

    // A whole date typed into a date cell over the shown one goes into the
    // cell; one that is no date is refused naming the column, the box stays
    // open for correcting, and the cell keeps its date.
    void typedDateInACell()
    {
        // Records the refusal message; it is removed at the end so later tests show nothing
        // through it.
        auto prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(prompter);
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5, QDateTime(QDate(2026, 3, 4), QTime(0, 0))}});
        // The column name starts the refusal text.
        grid().ColName(6, QStringLiteral("Date"));
        grid().setColData(6, DateCell);
        click(1, 6);
        DateBox *box = grid().openEditor()->datePicker();
        QVERIFY(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("20 Dec 2026"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(grid().TextMatrix(1, 6), cellDateText(QDate(2026, 12, 20)));
        QVERIFY(prompter->shown.isEmpty());

        click(1, 6);
        box = grid().openEditor()->datePicker();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("31 Feb 2026"));
        QTest::keyClick(box, Qt::Key_Return);
        // Return on text that is no date shows the refusal and leaves the editor open with the
        // typed text.
        QVERIFY2(prompter->texts().join('|').startsWith(QStringLiteral("Date: \"31 Feb 2026\" is not a date.")),
                 qPrintable(prompter->texts().join('|')));
        QVERIFY(grid().openEditor());
        QCOMPARE(grid().openEditor()->datePicker()->text(), QStringLiteral("31 Feb 2026"));
        // Leaving the cell then drops the bad text, and the cell keeps 20 Dec 2026.
        grid().DataGridStaff_LeaveCell();
        QCOMPARE(grid().TextMatrix(1, 6), cellDateText(QDate(2026, 12, 20)));
        Prompter::install(nullptr);
    }

    void memoBoxEditsTheMemoCell()
    {
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5, QVariant(), "old note"}});
        grid().setColData(7, MemoCell);
        QSignalSpy changed(&grid(), &EditGrid::CellChanged);
        click(1, 7);
        // The action button opens the memo box over the cell, holding the cell's text and the
        // focus.
        QTest::mouseClick(grid().openEditor()->actionButton(), Qt::LeftButton);
        MemoBox *memo = grid().memoBox();
        QVERIFY(memo->isVisible());
        QCOMPARE(memo->toPlainText(), QStringLiteral("old note"));
        QCOMPARE(QApplication::focusWidget(), memo);
        // Both left edges are mapped into grid coordinates, so the memo box starts at the cell's
        // left.
        QCOMPARE(memo->mapTo(&grid(), QPoint(0, 0)).x(),
                 grid().grid()->viewport()->mapTo(&grid(), grid().grid()->visualRect(index(1, 7)).topLeft()).x());
        memo->selectAll();
        QTest::keyClicks(memo, QStringLiteral("line one"));
        // Shift+Return adds a line break; plain Return commits the text and closes the memo box.
        QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(memo, QStringLiteral("two"));
        QTest::keyClick(memo, Qt::Key_Return);
        QVERIFY(!memo->isVisible());
        QCOMPARE(grid().TextMatrix(1, 7), QStringLiteral("line one\ntwo"));
        QCOMPARE(changed.size(), 1);
        // Column 7, row 1.
        QCOMPARE(changed.first(), (QVariantList{7, 1}));
    }

    void hostWritesIntoAnOpenTextBox()
    {
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}});
        grid().setColData(1, TextPickerCell);
        // Writes into the cell while its text box is open. After LeaveCell the cell must hold
        // this, not the box's earlier Ann.
        connect(&grid(), &EditGrid::AddClick, this, [this](int col, int row, int, int) {
            grid().setTextMatrix(row, col, QStringLiteral("Picked"));
        });
        click(1, 1);
        QTest::mouseClick(grid().openEditor()->pickerButton(), Qt::LeftButton);
        grid().DataGridStaff_LeaveCell();
        QCOMPARE(grid().TextMatrix(1, 1), QStringLiteral("Picked"));
    }

    void totalsLineLayout()
    {
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}});
        // Positions are in 1/1440 inch, so 1440 puts the estimate box one inch in: at 96 dpi, x =
        // 96. The actual box is checked at 2450 units, 163 pixels at 96 dpi.
        grid().TotalPos(1440, 1000, 800, QStringLiteral("Total cost,$:"));
        const double dpi = grid().logicalDpiX();
        QCOMPARE(grid().estimateTotalBox()->x(), qRound(dpi));
        QCOMPARE(grid().actualTotalBox()->x(), qRound(2450 * dpi / 1440));
        QCOMPARE(grid().totalCaption()->text(), QStringLiteral("Total cost,$:"));
        QVERIFY(grid().totalCaption()->geometry().right() < grid().estimateTotalBox()->x());
        QVERIFY(grid().grid()->geometry().bottom() < grid().estimateTotalBox()->y());
        // Hiding the totals gives their height back to the view.
        grid().setTotalVisible(false);
        QVERIFY(!grid().estimateTotalBox()->isVisible());
        QCOMPARE(grid().grid()->height(), grid().height());
    }

    void previewWaitsForTheUser()
    {
        auto prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(prompter);
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}});
        grid().ColName(1, QStringLiteral("Person"));
        QString shownTitle;
        // PreviewGrid runs a modal preview. This timer fires inside its event loop, records the
        // dialog's title and rejects it so the call returns.
        QTimer::singleShot(200, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *preview = qobject_cast<QPrintPreviewDialog *>(w); preview && preview->isVisible()) {
                    shownTitle = preview->windowTitle();
                    preview->reject();
                }
            }
        });
        QVERIFY(grid().PreviewGrid(QStringLiteral("Job")));
        QCOMPARE(shownTitle, QStringLiteral("Job -Report"));
        QVERIFY(prompter->shown.isEmpty());
        Prompter::install(nullptr);
    }

    void previewPrintsTheShownColumns()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The check reads the PDF back as text with pdftotext.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        auto prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(prompter);
        loadJob({{1, "Ann", 2.0, 3.0, 10.0, 12.5}, {2, "Bob", 4.0, 1.0, 20.0, 10.0}});
        const QStringList captions{"", "Person", "Est.hours", "Act.hours", "Est.rate", "Act.rate", "Date", "Note"};
        for (int col = 1; col < captions.size(); ++col)
            grid().ColName(col, captions.at(col));
        grid().setColWidth(1, 5); // hidden: the estimate column moves one slot left
        // TotalMnog then lists each number from this string with its cost total: estimate 2 × 10 +
        // 4 × 20 = 100.00, actual 3 × 12.5 + 1 × 10 = 47.50.
        grid().setTotal(QStringLiteral("1,2"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
        QVERIFY(grid().PreviewGrid(QStringLiteral("Job"), QStringLiteral("Task 7"), ReportDestination::pdf(pdf)));
        QVERIFY(prompter->shown.isEmpty());
        QCOMPARE(grid().TotalMnog(), QStringLiteral("1;100.00;2;47.50"));
        QProcess p;
        // The -layout option keeps the page's column order, so positions in the text can be
        // compared.
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished());
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Job")) && text.contains(QStringLiteral("Task 7")), qPrintable(text));
        // Column 1, narrowed to 5, is left out of the print.
        QVERIFY(!text.contains(QStringLiteral("Person")));
        QVERIFY(text.indexOf(QStringLiteral("Est.hours")) < text.indexOf(QStringLiteral("Act.hours")));
        QVERIFY(text.contains(QStringLiteral("Total:")));
        QVERIFY(text.contains(QStringLiteral("6.00"))); // 2 + 4 estimate hours
        QVERIFY(text.contains(QStringLiteral("Total cost:")));
        QVERIFY(text.contains(QStringLiteral("100.00")) && text.contains(QStringLiteral("47.50")));
        Prompter::install(nullptr);
    }
};

QTEST_MAIN(TestEditGrid)
#include "tst_editgrid.moc"
