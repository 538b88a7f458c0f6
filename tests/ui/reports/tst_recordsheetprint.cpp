// An editor's record sheet: pairs collected from a page, printed as a
// two-column report with page breaks.

#include "ui/reports/PrintGridReport.h"
#include "ui/reports/PrinterControl.h"
#include "ui/reports/RecordSheetPairs.h"
#include "ui/reports/ReportDestination.h"

#include "ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace tess;

namespace {

// Same helper as in the list report tests: at most 60 seconds, standard output only, decoded as
// UTF-8.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page count from pdfinfo; 0 when the program fails or its output has no "Pages:" line.
int pdfPages(const QString &pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.captured(1).toInt();
}

// Creates a caption label whose buddy is the input. pairsInReadingOrder expects each such caption
// next to its input's value, with the mnemonic ampersand dropped: "&Task name:" becomes "Task
// name:".
QLabel *labelFor(const QString &caption, QWidget *input, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(input);
    return label;
}

// A task's first page in miniature: two columns of label/input rows.
struct SmallForm {
    // Parent of every widget built below, so destroying the form destroys them all.
    QWidget page;
    SmallForm()
    {
        auto *grid = new QGridLayout(&page);
        auto *name = new QLineEdit(QStringLiteral("Roof & walls"), &page);
        auto *status = new QComboBox(&page);
        status->addItems({QStringLiteral("Planned"), QStringLiteral("Started")});
        status->setCurrentIndex(1);
        auto *start = new QDateEdit(QDate(2024, 3, 5), &page);
        start->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        auto *percent = new QSpinBox(&page);
        percent->setValue(40);
        auto *notes = new QPlainTextEdit(QStringLiteral("first line\nsecond line"), &page);
        auto *secret = new QLineEdit(QStringLiteral("pw"), &page);
        // A password box: the expected pairs leave it out, and the printed text must not contain
        // "pw".
        secret->setEchoMode(QLineEdit::Password);
        auto *hidden = new QLineEdit(QStringLiteral("not shown"), &page);
        // A check box with no label: the expected pairs use its own text without the ampersand as
        // the caption, and "Yes" because it is checked.
        auto *milestone = new QCheckBox(QStringLiteral("&Milestone"), &page);
        milestone->setChecked(true);
        // Boxes without a label: a time beside its date, a further line in
        // a group; an editable combo's own text box and a totals box that
        // takes no focus are no fields of their own.
        auto *time = new QLineEdit(QStringLiteral("08:00"), &page);
        // The time box has no label, so its accessible name becomes the caption "Start time".
        time->setAccessibleName(QStringLiteral("Start time"));
        auto *group = new QGroupBox(QStringLiteral("Billing Address"), &page);
        auto *line2 = new QLineEdit(QStringLiteral("Back yard"), group);
        (new QVBoxLayout(group))->addWidget(line2);
        // Made editable only after its index was set. "Started" still appears once, under
        // "Status", so the combo's own line edit is not expected as a second field.
        status->setEditable(true);
        auto *total = new QLineEdit(QStringLiteral("1,234.00"), &page);
        // The NoFocus totals box is not among the expected pairs.
        total->setFocusPolicy(Qt::NoFocus);
        // Created out of reading order on purpose: the page's layout decides.
        grid->addWidget(labelFor(QStringLiteral("Notes:"), notes, &page), 3, 0);
        grid->addWidget(notes, 3, 1, 1, 3);
        grid->addWidget(labelFor(QStringLiteral("&Task name:"), name, &page), 0, 0);
        grid->addWidget(name, 0, 1);
        grid->addWidget(labelFor(QStringLiteral("Status"), status, &page), 0, 2);
        grid->addWidget(status, 0, 3);
        grid->addWidget(labelFor(QStringLiteral("Start"), start, &page), 1, 0);
        grid->addWidget(start, 1, 1);
        grid->addWidget(labelFor(QStringLiteral("Percent"), percent, &page), 1, 2);
        grid->addWidget(percent, 1, 3);
        grid->addWidget(time, 1, 4);
        // The group box's title becomes the caption of the unlabeled line inside it: "Billing
        // Address" with "Back yard".
        grid->addWidget(group, 6, 0, 1, 2);
        grid->addWidget(total, 7, 0);
        grid->addWidget(milestone, 2, 0);
        grid->addWidget(labelFor(QStringLiteral("Password"), secret, &page), 2, 1);
        grid->addWidget(secret, 2, 2);
        grid->addWidget(labelFor(QStringLiteral("Hidden"), hidden, &page), 4, 0);
        grid->addWidget(hidden, 4, 1);
        grid->addWidget(new QLabel(QStringLiteral("A label without input"), &page), 5, 0);
        // Hidden after being placed: neither "Hidden" nor the label with no input appears in the
        // expected pairs.
        hidden->hide();
        // Giving the page a size lets the grid place its widgets although the page is never shown,
        // and the reading order depends on those positions.
        page.resize(600, 300);
    }
};

} // namespace

class tst_RecordSheetPrint : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Replaced in init, so recorded messages and queued print answers start empty in every test.
    std::shared_ptr<ScriptedPrompter> m_prompter;

private slots:
    void init()
    {
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        // Clears the process-wide orientation that other print calls may have switched.
        PrinterControl::resetProcessOrientation();
    }
    void cleanup() { Prompter::install(nullptr); }

    void pairsInReadingOrder()
    {
        SmallForm form; // never shown: the layout still gives the order
        // The expected order reads grid columns 0 and 1 from top to bottom, then columns 2 and 3;
        // the time in column 4 comes last. A row such as Notes, which spans columns 1 to 3, stays
        // in the first run.
        const QVector<SheetPair> pairs = collectSheetPairs(&form.page);
        // Column by column, as the form reads: the time beside a date
        // belongs to the column its captions start.
        const QVector<SheetPair> expected = {
            {QStringLiteral("Task name:"), QStringLiteral("Roof & walls")},
            {QStringLiteral("Start"), QStringLiteral("05.03.2024")},
            {QStringLiteral("Milestone"), QStringLiteral("Yes")},
            {QStringLiteral("Notes:"), QStringLiteral("first line\nsecond line")},
            {QStringLiteral("Billing Address"), QStringLiteral("Back yard")},
            {QStringLiteral("Status"), QStringLiteral("Started")},
            {QStringLiteral("Percent"), QStringLiteral("40")},
            {QStringLiteral("Start time"), QStringLiteral("08:00")},
        };
        // QCOMPARE on the vectors needs SheetPair to support == and element-wise comparison, so
        // both order and text must match.
        QCOMPARE(pairs, expected);

        // The editors' Print on their first page: the same pairs, printed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            return;
        const QString pdf = m_dir.filePath(QStringLiteral("page.pdf"));
        // Prints the same page in one call. The test expects each caption followed by spaces and
        // its value on the same text line, and the note's second line to follow the first.
        QVERIFY(PrintPageSheet(QStringLiteral("Roof - Task"), &form.page, ReportDestination::pdf(pdf)));
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(QRegularExpression(QStringLiteral("Task name: +Roof & walls")).match(text).hasMatch());
        // \s+ lets the note's second line come after a line break and indentation.
        QVERIFY(QRegularExpression(QStringLiteral("Notes: +first line\\s+second line")).match(text).hasMatch());
        QVERIFY(!text.contains(QStringLiteral("pw")));
    }

    void sheetPrintsPairsOverPages()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils are not installed");
        QVector<SheetPair> pairs;
        // 120 short pairs plus a long note make the sheet run past one page.
        for (int i = 1; i <= 120; ++i)
            pairs.append({QStringLiteral("Caption %1").arg(i), QStringLiteral("Value %1").arg(i)});
        // repeated(1) leaves the 40 w's unchanged. The note is one unbroken 40-character word
        // followed by "word " 60 times, so wrapping has to break between words without losing any.
        pairs.append({QStringLiteral("Notes"), QString(40, QLatin1Char('w')).repeated(1) + QStringLiteral(" ")
                                                   + QStringLiteral("word ").repeated(60)});
        const QString pdf = m_dir.filePath(QStringLiteral("sheet.pdf"));
        QVERIFY(PrintRecordSheet(QStringLiteral("Roof - Task"), pairs, ReportDestination::pdf(pdf)));
        QVERIFY(pdfPages(pdf) >= 2);
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QCOMPARE(text.count(QStringLiteral("Roof - Task")), 1); // the title opens the first page only
        QVERIFY(text.contains(QStringLiteral("Page 2")));
        // \b stops "Value 1" from matching inside "Value 10" or "Value 120".
        QVERIFY(QRegularExpression(QStringLiteral("Caption 1 +Value 1\\b")).match(text).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("Caption 120 +Value 120\\b")).match(text).hasMatch());
        // The long note wraps onto lines of its own instead of being cut.
        QCOMPARE(text.count(QStringLiteral("word")), 60);
        QVERIFY(m_prompter->shown.isEmpty());
    }

    // Through the print dialog: cancel prints nothing, a range prints it.
    void printDialogChoosesTheRange()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("poppler-utils are not installed");
        QVector<SheetPair> pairs;
        for (int i = 1; i <= 150; ++i)
            pairs.append({QStringLiteral("Caption %1").arg(i), QStringLiteral("Value %1").arg(i)});
        // No answer is queued, so the scripted print dialog gives nothing to print and the call
        // must return false. The dialog's offer is still recorded in printDialogs.
        QVERIFY(!PrintRecordSheet(QStringLiteral("t"), pairs, ReportDestination::printDialog()));
        QCOMPARE(m_prompter->printDialogs.size(), 1);
        // The offer must be titled "Print" and run from page 1 to the sheet's last page; 150 pairs
        // need at least three pages.
        const Prompter::PrintChoice offered = m_prompter->printDialogs.first();
        QCOMPARE(offered.title, QStringLiteral("Print"));
        QCOMPARE(offered.minPage, 1);
        QVERIFY(offered.maxPage >= 3);

        Prompter::PrintChoice answer;
        answer.fromPage = 2;
        answer.toPage = 3;
        answer.outputFile = m_dir.filePath(QStringLiteral("range.pdf"));
        // The queued answer asks for pages 2 to 3 in a file, so the written PDF must have exactly
        // 2 pages and no message may be shown.
        m_prompter->prints.enqueue(answer);
        QVERIFY(PrintRecordSheet(QStringLiteral("t"), pairs, ReportDestination::printDialog()));
        QCOMPARE(pdfPages(answer.outputFile), 2);
        QVERIFY(m_prompter->shown.isEmpty());
    }
};

// QTEST_MAIN supplies the QApplication that the form's widgets need.
QTEST_MAIN(tst_RecordSheetPrint)
#include "tst_recordsheetprint.moc"
