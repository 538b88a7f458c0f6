/*
 * Tests window helpers: form fonts, save and close questions, autocompletion, read-only forms,
 * filling grids from a Recordset, opening files, focusing and finding list windows. Before each
 * test a fresh ScriptedPrompter is installed; answers queued on it reply to questions in order,
 * and shown records each message, so tests check both the outcome and what was asked. Helpers
 * taking a save callback get lambdas that count calls or fake the save's result.
 */
#include "ScriptedPrompter.h"

#include "ui/app/AutoComplete.h"
#include "ui/app/FillGrid.h"
#include "core/app/settings/FontSettings.h"
#include "ui/app/FormFont.h"
#include "ui/app/MakeFormReadOnly.h"
#include "ui/app/RecordsetGridModel.h"
#include "core/app/settings/RememberedValues.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/Recordset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace tess;

class tst_WindowRoutines : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void applyFormFont_data();
    void applyFormFont();
    void confirmSaveDefaultsToNo();
    void askBeforeClose_data();
    void askBeforeClose();
    void rejectEditor();
    void autoComplete();
    void makeFormReadOnly();
    void fillGrid();
    void fillGridIsFastForLargeSets();
    void shellOpenRefusesPrograms();
    void focusFirstInputAndIsWindowOpen();

private:
    std::shared_ptr<ScriptedPrompter> m_prompter;
};

// Records the preselected answer of questions.
class DefaultRecordingPrompter : public ScriptedPrompter
{
public:
    // Keeps the default answer each question is asked with, then hands the rest of the arguments
    // on to message, dropping the default.
    Answer question(const QString &text, const QString &title, Buttons buttons, Icon icon, Answer defaultAnswer) override
    {
        defaults << defaultAnswer;
        return message(text, title, buttons, icon);
    }
    QList<Answer> defaults;
};

// A new prompter per test keeps queued answers and shown messages from leaking between tests.
void tst_WindowRoutines::init()
{
    m_prompter = std::make_shared<ScriptedPrompter>();
    Prompter::install(m_prompter);
}

void tst_WindowRoutines::applyFormFont_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("expected"); // 0: the control keeps its own size
    // Sizes below 8 or from 30 up leave the control's own 11 points; 40 is the exception and
    // becomes 8, while 29.5 is kept as is.
    QTest::newRow("10") << 10.0 << 10.0;
    QTest::newRow("40 counts as 8") << 40.0 << 8.0;
    QTest::newRow("7 is out") << 7.0 << 0.0;
    QTest::newRow("30 is out") << 30.0 << 0.0;
    QTest::newRow("29.5 is in") << 29.5 << 29.5;
}

void tst_WindowRoutines::applyFormFont()
{
    QFETCH(double, size);
    QFETCH(double, expected);
    QWidget window;
    auto *label = new QLabel(QStringLiteral("Name"), &window);
    auto *edit = new QLineEdit(&window);
    label->setGeometry(5, 5, 60, 20);
    edit->setGeometry(70, 5, 120, 20);
    QFont own = edit->font();
    own.setPointSizeF(11);
    // The edit's own 11 points let a refused size be told apart from an applied one.
    edit->setFont(own);

    FontSettings f;
    f.name = QStringLiteral("DejaVu Serif");
    f.size = size;
    f.bold = true;
    f.foreColor = 255; // red
    tess::applyFormFont(&window, f);
    QCOMPARE(edit->font().family(), QStringLiteral("DejaVu Serif"));
    // Worked case: size 7 gives expected 0, so the edit must still be 11.0; size 40 gives 8.0.
    QCOMPARE(edit->font().pointSizeF(), expected > 0 ? expected : 11.0);
    QVERIFY(edit->font().bold());
    QVERIFY(!label->font().bold()); // bold is for inputs only
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(edit->geometry(), QRect(70, 5, 120, 20)); // nothing moves
    QCOMPARE(label->geometry(), QRect(5, 5, 60, 20));

    // An empty name keeps each control's own font name.
    FontSettings keep;
    keep.size = 9;
    const QString before = label->font().family();
    tess::applyFormFont(&window, keep);
    QCOMPARE(label->font().family(), before);
}

void tst_WindowRoutines::confirmSaveDefaultsToNo()
{
    // Replaces the prompter from init so the preselected answers can be seen.
    auto prompter = std::make_shared<DefaultRecordingPrompter>();
    Prompter::install(prompter);
    // Only one answer is queued: confirmSave gets Yes, and askYesNo gets whatever an empty queue
    // yields, which must not count as yes.
    prompter->answers.enqueue(Prompter::Answer::Yes);
    QCOMPARE(confirmSave(), Prompter::Answer::Yes);
    QVERIFY(!askYesNo(QStringLiteral("Move the dates?")));
    QCOMPARE(prompter->shown[0].text, QStringLiteral("Save or don't save?"));
    QCOMPARE(prompter->shown[0].title, QStringLiteral("Save or not "));
    QCOMPARE(prompter->shown[0].buttons, Prompter::Buttons::YesNoCancel);
    QCOMPARE(prompter->shown[1].text, QStringLiteral("Move the dates?"));
    // Both questions preselect No.
    QCOMPARE(prompter->defaults, QList<Prompter::Answer>({Prompter::Answer::No, Prompter::Answer::No}));
}

void tst_WindowRoutines::askBeforeClose_data()
{
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<int>("answer"); // Prompter::Answer given to the question
    QTest::addColumn<bool>("saves"); // what the save reports
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("saveCalls");
    // Answers are passed as ints in the table and cast back in the test.
    const int yes = int(Prompter::Answer::Yes), no = int(Prompter::Answer::No),
              cancel = int(Prompter::Answer::Cancel);
    // With nothing to save no question is asked and save never runs; the queued Yes stays unused.
    QTest::newRow("nothing to save") << false << yes << true << int(EditorClose::Close) << 0 << 0;
    QTest::newRow("No drops the edits") << true << no << true << int(EditorClose::Close) << 1 << 0;
    QTest::newRow("Yes saves") << true << yes << true << int(EditorClose::Saved) << 1 << 1;
    QTest::newRow("Yes, save refused") << true << yes << false << int(EditorClose::StayOpen) << 1 << 1;
    QTest::newRow("Cancel goes back to the edits") << true << cancel << true << int(EditorClose::StayOpen) << 1 << 0;
}

void tst_WindowRoutines::askBeforeClose()
{
    QFETCH(bool, dirty);
    QFETCH(int, answer);
    QFETCH(bool, saves);
    QFETCH(int, expected);
    QFETCH(int, asked);
    QFETCH(int, saveCalls);
    // One answer is queued per row even when no question comes; the next test's fresh prompter
    // drops it.
    m_prompter->answers.enqueue(Prompter::Answer(answer));
    QWidget window;
    int calls = 0;
    const EditorClose close = tess::askBeforeClose(&window, dirty, [&] {
        ++calls;
        return saves;
    });
    QCOMPARE(int(close), expected);
    QCOMPARE(m_prompter->shown.size(), asked);
    // shown is only indexed when a question was expected.
    if (asked)
        QCOMPARE(m_prompter->shown[0].text, QStringLiteral("Save or don't save?"));
    QCOMPARE(calls, saveCalls);
}

// The editor stays open only on a refused save; `saved` says whether it saved.
void tst_WindowRoutines::rejectEditor()
{
    QDialog editor;
    bool saved = true;
    editor.show();
    // Not dirty: the editor closes without asking and saved is set false.
    tess::rejectEditor(editor, false, [] { return true; }, saved);
    QVERIFY(!editor.isVisible());
    QVERIFY(!saved);

    editor.show();
    m_prompter->answers.enqueue(Prompter::Answer::Yes);
    // Dirty, Yes, but the save fails: the editor stays open and saved stays false.
    tess::rejectEditor(editor, true, [] { return false; }, saved);
    QVERIFY(editor.isVisible());
    QVERIFY(!saved);

    m_prompter->answers.enqueue(Prompter::Answer::Yes);
    // Dirty, Yes, save succeeds: the editor closes as rejected and saved becomes true.
    tess::rejectEditor(editor, true, [] { return true; }, saved);
    QVERIFY(!editor.isVisible());
    QVERIFY(saved);
    QCOMPARE(editor.result(), int(QDialog::Rejected));
}

void tst_WindowRoutines::autoComplete()
{
    QTemporaryDir dir;
    RememberedValues values(dir.filePath(QStringLiteral("afcity.dat")));
    values.remember(QStringLiteral("Tallinn"));
    values.remember(QStringLiteral("Tartu"));
    QLineEdit edit;
    AutoComplete complete(&edit, &values);
    edit.show();
    edit.setFocus();
    // Typing "ta" completes to Tallinn in the remembered casing, with the added tail selected so
    // the next key replaces it.
    QTest::keyClicks(&edit, QStringLiteral("ta"));
    QCOMPARE(edit.text(), QStringLiteral("Tallinn"));
    QCOMPARE(edit.selectedText(), QStringLiteral("llinn"));
    // The r replaces the selection, giving "Tar", which only Tartu matches.
    QTest::keyClicks(&edit, QStringLiteral("r"));
    QCOMPARE(edit.text(), QStringLiteral("Tartu"));
    QCOMPARE(edit.selectedText(), QStringLiteral("tu"));
    QTest::keyClick(&edit, Qt::Key_Backspace); // removes the selected tail
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("Ta")); // deleting does not complete again
    // Tax matches no remembered value and stays as typed.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    QCOMPARE(edit.text(), QStringLiteral("Tax"));
}

void tst_WindowRoutines::makeFormReadOnly()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *combo = new QComboBox(&window);
    auto *spin = new QSpinBox(&window);
    auto *ok = new QPushButton(QStringLiteral("OK"), &window);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), &window);
    auto *cancel2 = new QPushButton(QStringLiteral("Cancel"), &window);
    auto *help = new QPushButton(QStringLiteral("&Help"), &window);
    auto *grid = new QTableView(&window);
    // OK is disabled while Cancel, with or without its ampersand, and Help stay usable; inputs
    // become read-only or disabled.
    tess::makeFormReadOnly(&window);
    QVERIFY(edit->isReadOnly());
    QVERIFY(!combo->isEnabled());
    QVERIFY(!spin->isEnabled());
    QVERIFY(!ok->isEnabled());
    QVERIFY(cancel->isEnabled() && cancel2->isEnabled() && help->isEnabled());
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

namespace {
// Builds an in-memory recordset; rows with even i get Amount and Due, odd ones leave both null, so
// two rows give row 0 with amount 0 and a date and row 1 with nulls.
Recordset sampleRecordset(int rows)
{
    Recordset rs;
    rs.appendField(QStringLiteral("PKey"), FieldType::Integer);
    rs.appendField(QStringLiteral("Name"), FieldType::Text);
    rs.appendField(QStringLiteral("Amount"), FieldType::Double);
    rs.appendField(QStringLiteral("Due"), FieldType::Date);
    rs.openInMemory();
    for (int i = 0; i < rows; ++i) {
        rs.addNew();
        rs.setValue(0, i + 1);
        rs.setValue(1, QStringLiteral("Row %1").arg(i + 1));
        if (i % 2 == 0) {
            rs.setValue(2, i * 1.5);
            rs.setValue(3, QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        }
    }
    return rs;
}
} // namespace

void tst_WindowRoutines::fillGrid()
{
    Recordset rs = sampleRecordset(2);
    QTableView grid;
    // Passing true shows dates as 05-Mar-2024 14:30; false uses the locale's short date.
    fillGridFromRecordset(&grid, rs, true);
    auto *model = qobject_cast<RecordsetGridModel *>(grid.model());
    QVERIFY(model);
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(model->text(0, 3), QStringLiteral("05-Mar-2024 14:30"));
    QCOMPARE(model->text(1, 2), QStringLiteral("0"));  // a null number shows 0
    QCOMPARE(model->text(1, 3), QString());             // a null date stays blank
    QCOMPARE(model->text(1, 1), QStringLiteral("Row 2"));
    // Widths are twips converted at 1440 per inch by the logical DPI; at 96 dpi that is 80 pixels
    // for 1200 and 113 for 1700.
    const int narrow = qRound(1200 * grid.logicalDpiX() / 1440.0), wide = qRound(1700 * grid.logicalDpiX() / 1440.0);
    QCOMPARE(grid.columnWidth(0), narrow);
    QCOMPARE(grid.columnWidth(1), wide);
    QCOMPARE(grid.columnWidth(3), narrow);

    // Filling again replaces the grid's model with one using the other date format.
    fillGridFromRecordset(&grid, rs, false);
    QCOMPARE(qobject_cast<RecordsetGridModel *>(grid.model())->text(0, 3),
             QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat));
    // The grid keeps its snapshot when the caller closes the recordset.
    rs.close();
    QCOMPARE(grid.model()->rowCount(), 2);
}

void tst_WindowRoutines::fillGridIsFastForLargeSets()
{
    // 100000 rows, half of them with null amount and date.
    Recordset rs = sampleRecordset(100000);
    QTableView grid;
    grid.resize(800, 600);
    grid.show();
    QElapsedTimer t;
    t.start();
    fillGridFromRecordset(&grid, rs, false);
    // Lets the shown grid lay out and paint, so the time includes the first display.
    QCoreApplication::processEvents();
    const qint64 ms = t.elapsed();
    qInfo() << "100k rows shown in" << ms << "ms";
    QCOMPARE(grid.model()->rowCount(), 100000);
    QVERIFY2(ms < 3000, qPrintable(QString::number(ms)));
}

void tst_WindowRoutines::shellOpenRefusesPrograms()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("evil.desktop")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nType=Application\nExec=true\n");
    f.close();
    // A desktop entry that would run a program is refused with a "not started" message, a missing
    // file with "does not exist".
    QVERIFY(!shellOpen(nullptr, f.fileName()));
    QVERIFY(m_prompter->lastText().contains(QStringLiteral("not started")));
    QVERIFY(!shellOpen(nullptr, dir.filePath(QStringLiteral("missing.pdf"))));
    QVERIFY(m_prompter->lastText().contains(QStringLiteral("does not exist")));
}

void tst_WindowRoutines::focusFirstInputAndIsWindowOpen()
{
    QWidget window;
    window.setObjectName(QStringLiteral("PersonListF"));
    window.setProperty("tag", QStringLiteral("Task"));
    auto *combo = new QComboBox(&window);
    combo->setEditable(true); // its own line edit is no text box of the window
    auto *hidden = new QLineEdit(&window);
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    combo->move(0, 0);
    hidden->hide();
    first->move(0, 30);
    second->move(0, 60);
    window.show();
    // QApplication::focusWidget reports focus in the active window, so the test waits until the
    // window is active.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The editable combo and the hidden edit are skipped, so focus lands on the first visible
    // edit.
    focusFirstInput(&window);
    QCOMPARE(QApplication::focusWidget(), first);

    // The lookup goes by the window's tag property, not its object name, and a hidden window is
    // not found.
    QCOMPARE(findListWindow(RecordKind::Task), &window);
    QVERIFY(!findListWindow(RecordKind::Person));
    window.hide();
    QVERIFY(!findListWindow(RecordKind::Task));
}

QTEST_MAIN(tst_WindowRoutines)
#include "tst_WindowRoutines.moc"
