/*
 * Checks the list and grid report printers end to end: each test renders a report into a PDF in a
 * temporary folder and reads it back with the poppler tools pdfinfo and pdftotext. The helpers
 * build an in-memory person recordset and matching column sets. They also run an external program
 * and parse the page count, page size and layout text from its output. Before each test, init
 * installs a fresh ScriptedPrompter, so any message from the code under test is recorded in its
 * shown list instead of being displayed. init also resets the orientation that PrinterControl
 * keeps for the whole process, so one test's landscape switch cannot leak into the next.
 */
#include "ui/reports/PrintGridReport.h"
#include "ui/reports/PrinterControl.h"
#include "ui/reports/ReportDestination.h"

#include "core/app/settings/ProgramFolder.h"
#include "core/app/settings/Settings.h"
#include "core/data/Recordset.h"
#include "core/reports/ListReport.h"

#include "ScriptedPrompter.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess;

namespace {

// Builds an open in-memory recordset with six typed fields and count rows keyed 1 to count. Every
// value comes from the row number, so a test can find any row in the printed text. Only row 1 has
// the rate 1000.25 and every other row has 234.25, which keeps a column sum easy to work out by
// hand.
Recordset persons(int count)
{
    Recordset rs;
    rs.appendField(QStringLiteral("PKey"), FieldType::Integer);
    rs.appendField(QStringLiteral("FirstName"), FieldType::Text);
    rs.appendField(QStringLiteral("LastName"), FieldType::Text);
    rs.appendField(QStringLiteral("Phone"), FieldType::Text);
    rs.appendField(QStringLiteral("HourlyRate"), FieldType::Double);
    rs.appendField(QStringLiteral("Birthday"), FieldType::Date);
    rs.openInMemory();
    for (int i = 1; i <= count; ++i) {
        rs.addNew();
        rs.setValue(0, i);
        rs.setValue(1, QStringLiteral("First%1").arg(i));
        rs.setValue(2, QStringLiteral("Last%1").arg(i));
        // The number is zero-padded to four digits, so row 1 gives "555-0001", the string
        // listPrintsTitleCaptionsAndRows searches for.
        rs.setValue(3, QStringLiteral("555-%1").arg(i, 4, 10, QLatin1Char('0')));
        rs.setValue(4, i == 1 ? 1000.25 : 234.25);
        // i % 28 + 1 keeps the day between 1 and 28, so any row count gives a valid date: row 27
        // gives 28 January and row 28 wraps to 1 January.
        rs.setValue(5, QDateTime(QDate(1980, 1, i % 28 + 1), QTime(0, 0)));
    }
    return rs;
}

// All four columns share one width, so the line is four times the argument wide: 1500 gives 6000
// and 4500 gives 18000. The second value in each entry equals the index of the field with that
// caption in persons(), so PKey and Birthday are not among the columns.
QVector<ReportColumn> personColumns(int width)
{
    return {{"First Name", 1, width, 0}, {"Last Name", 2, width, 0}, {"Phone", 3, width, 0},
            {"Hourly rate", 4, width, 0}};
}

// Waits at most 60 seconds and returns only standard output, decoded as UTF-8. A missing program
// or a timeout returns whatever was read, possibly an empty string, and the callers' checks then
// fail on empty or zero values.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct PdfInfo {
    int pages = 0;
    double width = 0;
    double height = 0;
};

PdfInfo pdfInfo(const QString &pdf)
{
    PdfInfo info;
    const QString out = run(QStringLiteral("pdfinfo"), {pdf});
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(out);
    info.pages = pages.captured(1).toInt();
    info.width = size.captured(1).toDouble();
    info.height = size.captured(2).toDouble();
    return info;
}

QString pdfText(const QString &pdf)
{
    // -layout keeps text at its horizontal position, so a header or row printed on one line stays
    // on one text line; "-" sends the text to standard output, which run() returns.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Printer-name source for PrinterControl. printerControlSwitches shows that with an empty name the
// orientation switches change nothing, so the report tests use this non-empty one.
QString withPrinter()
{
    return QStringLiteral("Test printer");
}

} // namespace

class TestPrintReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Replaced in every init, so recorded messages and queued answers never carry over from one
    // test to the next.
    std::shared_ptr<ScriptedPrompter> m_prompter;

    QString pdfPath(const char *name) { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        // Keep the PDFs to look at them: TESSARINE_KEEP_TEST_OUTPUT=1
        m_dir.setAutoRemove(qEnvironmentVariableIsEmpty("TESSARINE_KEEP_TEST_OUTPUT"));
        // autoRemove is false only when TESSARINE_KEEP_TEST_OUTPUT is set, and only then is the
        // folder path logged.
        if (!m_dir.autoRemove())
            qInfo("PDFs kept in %s", qPrintable(m_dir.path()));
        // Skipping in initTestCase skips every test of the class when either poppler tool is
        // missing.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("poppler-utils are not installed");
    }
    void init()
    {
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        // The orientation is process-wide, so a landscape report in one test would otherwise
        // change what the next test expects.
        PrinterControl::resetProcessOrientation();
    }
    // Uninstalling drops the prompter between tests.
    void cleanup() { Prompter::install(nullptr); }

    void listPrintsTitleCaptionsAndRows()
    {
        const QString pdf = pdfPath("persons.pdf");
        PrinterControl control(withPrinter);
        QVERIFY(PrintListReport(personColumns(1800), listReportTitle("Person"), persons(3), control,
                                ReportDestination::pdf(pdf)));
        QVERIFY(m_prompter->shown.isEmpty());
        const PdfInfo info = pdfInfo(pdf);
        QCOMPARE(info.pages, 1);
        QVERIFY(info.width < info.height); // portrait
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Persons")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Page 1")));
        const QStringList order{"First Name", "Last Name", "Phone", "Hourly rate", "First1", "Last1", "555-0001",
                                "1000.25", "First3"};
        // at holds the position of the previous word, and each search starts just after it. A word
        // that is missing or found earlier gives next <= at and fails, so the loop proves captions
        // come before row 1 and row 1 before row 3.
        int at = -1;
        for (const QString &word : order) {
            const int next = text.indexOf(word, at + 1);
            QVERIFY2(next > at, qPrintable(word + QStringLiteral(" out of order in\n") + text));
            at = next;
        }
        // A list report prints no totals line; gridReportTotalsAndPages expects one.
        QVERIFY(!text.contains(QStringLiteral("Total:")));
        QCOMPARE(control.lastOrientation(), PrinterControl::Portrait);
    }

    void orientationFollowsTheWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("secondLine");
        // Each row gives the column width, whether the page should be landscape, and whether
        // "Hourly rate" should move to a second header line. With four columns the line widths are
        // 6000, 12000 and 18000.
        QTest::newRow("narrow: portrait") << 1500 << false << false;
        QTest::newRow("wide: landscape") << 3000 << true << false;
        QTest::newRow("wider than landscape: second line") << 4500 << true << true;
    }
    void orientationFollowsTheWidths()
    {
        QFETCH(int, width);
        QFETCH(bool, landscape);
        QFETCH(bool, secondLine);
        const QString pdf = pdfPath("wide.pdf");
        PrinterControl control(withPrinter);
        QVERIFY(PrintListReport(personColumns(width), QStringLiteral("Persons"), persons(2), control,
                                ReportDestination::pdf(pdf)));
        const PdfInfo info = pdfInfo(pdf);
        QCOMPARE(info.width > info.height, landscape);
        QCOMPARE(control.lastOrientation(), landscape ? PrinterControl::Landscape : PrinterControl::Portrait);
        // Besides the control's own lastOrientation, the choice is also stored process-wide, which
        // is what applyTo later copies onto a printer.
        QCOMPARE(PrinterControl::processOrientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // On a second line "Hourly rate" sits under "First Name", not beside "Phone".
        const QString text = pdfText(pdf);
        // SectionSkipEmpty drops blank lines, and filter keeps the lines that contain "First
        // Name"; the first of these is the header line. value(0) yields an empty string when
        // nothing matches, which the next check reports together with the whole text.
        const QString headerLine = text.section(QLatin1Char('\n'), 0, -1, QString::SectionSkipEmpty)
                                       .split(QLatin1Char('\n'))
                                       .filter(QStringLiteral("First Name"))
                                       .value(0);
        QVERIFY2(!headerLine.isEmpty(), qPrintable(text));
        // When the header wraps, the first header line ends before "Hourly rate", so the caption
        // must be absent exactly when secondLine is true.
        QCOMPARE(headerLine.contains(QStringLiteral("Hourly rate")), !secondLine);
    }

    void gridReportTotalsAndPages()
    {
        const QString pdf = pdfPath("totals.pdf");
        const QStringList captions{"Key", "First", "Last", "Phone", "Rate", "Born"};
        // "Key" has width 0, and the last check expects the word "Key" nowhere in the text, so the
        // test expects a zero-width column not to be printed.
        const QVector<int> widths{0, 1500, 1500, 1200, 1200, 1200};
        // 120 rows: 1000.25 + 119 × 234.25 = 28876.00; slot 4 is "Rate"
        QVERIFY(PrintGridReport(captions, widths, QStringLiteral("Staff"), persons(120), QStringLiteral("x,4"),
                                QStringLiteral("3;12.00;4;34.50"), QStringLiteral("Project X"),
                                ReportDestination::pdf(pdf)));
        QVERIFY(m_prompter->shown.isEmpty());
        const PdfInfo info = pdfInfo(pdf);
        // 120 rows must take at least three pages. The loop then expects a "Page n" footer for
        // every page that pdfinfo reports.
        QVERIFY2(info.pages >= 3, qPrintable(QString::number(info.pages)));
        const QString text = pdfText(pdf);
        for (int page = 1; page <= info.pages; ++page)
            QVERIFY(text.contains(QStringLiteral("Page %1").arg(page)));
        QVERIFY(text.contains(QStringLiteral("Staff")));
        QVERIFY(text.contains(QStringLiteral("Project X")));
        // The expected total is written with an apostrophe as the thousands separator and two
        // decimals.
        QVERIFY(text.contains(QStringLiteral("28'876.00")));
        QVERIFY(text.contains(QStringLiteral("Total:")));
        QVERIFY(text.contains(QStringLiteral("Total cost:")));
        QVERIFY(text.contains(QStringLiteral("34.50")));
        // the totals come after the last row
        QVERIFY(text.lastIndexOf(QStringLiteral("Last120")) < text.indexOf(QStringLiteral("Total:")));
        QVERIFY(!text.contains(QStringLiteral("Key")));
    }

    void printerControlSwitches()
    {
        // A name source that returns an empty string. The landscape switch then leaves
        // lastOrientation at 0 and the process orientation at Portrait, and a reset does not
        // change it either.
        PrinterControl none([] { return QString(); });
        none.ChngOrientationLandscape();
        QCOMPARE(none.lastOrientation(), 0);
        QCOMPARE(PrinterControl::processOrientation(), QPageLayout::Portrait);
        none.ReSetOrientation();
        QCOMPARE(PrinterControl::processOrientation(), QPageLayout::Portrait);

        PrinterControl control(withPrinter);
        // The test expects a reset right after the portrait switch to leave both the control and
        // the process in Landscape, and a second reset to bring the process back to Portrait.
        control.ReSetOrientation(); // never set: nothing
        QCOMPARE(control.lastOrientation(), 0);
        control.ChngOrientationPortrait();
        control.ReSetOrientation();
        QCOMPARE(control.lastOrientation(), PrinterControl::Landscape);
        QCOMPARE(PrinterControl::processOrientation(), QPageLayout::Landscape);
        QPrinter printer;
        // applyTo copies the process-wide orientation onto the given printer's page layout, here
        // Landscape.
        PrinterControl::applyTo(printer);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        control.ReSetOrientation();
        QCOMPARE(PrinterControl::processOrientation(), QPageLayout::Portrait);
    }

    void failuresSayWhatFailed()
    {
        PrinterControl control(withPrinter);
        // The folder does not exist, so the PDF cannot be written. The test expects false, exactly
        // one message that contains the full path, and the process orientation back at Portrait.
        const QString bad = m_dir.filePath(QStringLiteral("missing/folder/out.pdf"));
        QVERIFY(!PrintListReport(personColumns(1000), QStringLiteral("Persons"), persons(1), control,
                                 ReportDestination::pdf(bad)));
        QCOMPARE(m_prompter->shown.size(), 1);
        QVERIFY2(m_prompter->lastText().contains(bad), qPrintable(m_prompter->lastText()));
        QCOMPARE(PrinterControl::processOrientation(), QPageLayout::Portrait);

        // The printer destination is only checked where the machine has no printer, since only
        // then must it fail; the message must mention "printer".
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            ReportDestination printer;
            printer.kind = ReportDestination::Kind::Printer;
            QVERIFY(!PrintListReport(personColumns(1000), QStringLiteral("Persons"), persons(1), control, printer));
            QVERIFY2(m_prompter->lastText().contains(QStringLiteral("printer")), qPrintable(m_prompter->lastText()));
        }

        // Counted here because the branch above adds a message only on machines with no printer.
        const int shownBefore = m_prompter->shown.size();
        // A recordset that was never opened: the report must refuse it with one non-empty message.
        Recordset closed;
        QVERIFY(!PrintListReport(personColumns(1000), QStringLiteral("Persons"), closed, control,
                                 ReportDestination::pdf(pdfPath("closed.pdf"))));
        QCOMPARE(m_prompter->shown.size(), shownBefore + 1);
        QVERIFY(!m_prompter->lastText().trimmed().isEmpty());
    }

    void listWindowPrintsItsChosenColumns()
    {
        // Points the program folder at the temporary folder before the settings below are written.
        ProgramFolder::setPath(m_dir.path());
        // Maps a list column index to its caption and field name; only 2, 4 and 16 are known, and
        // any other index gives an empty entry.
        const auto table = [](int index) -> ListColumnEntry {
            switch (index) {
            case 2: return {"First Name", "FirstName"};
            case 4: return {"Last Name", "LastName"};
            case 16: return {"Phone", "Phone"};
            default: return {};
            }
        };
        const auto width = [](const QString &) { return 1800; };
        PrinterControl control(withPrinter);
        // never confirmed options: the shown columns
        const QString shown = pdfPath("shown.pdf");
        // {2, 16} are the columns shown in the window. With no printing choice saved, the test
        // expects exactly these two to print.
        QVERIFY(PrintListWindow("Person", persons(2), table, {2, 16}, width, control, ReportDestination::pdf(shown)));
        QString text = pdfText(shown);
        QVERIFY2(text.contains("First Name") && text.contains("Phone") && !text.contains("Last Name"),
                 qPrintable(text));
        // chosen for printing: Last Name, then First Name
        QVERIFY(writeSetting("PersonList", "List2Item0", "4"));
        QVERIFY(writeSetting("PersonList", "List2Item1", "2"));
        QVERIFY(writeSetting("PersonList", "List2Item2", "-1"));
        const QString chosen = pdfPath("chosen.pdf");
        QVERIFY(PrintListWindow("Person", persons(2), table, {2, 16}, width, control, ReportDestination::pdf(chosen)));
        text = pdfText(chosen);
        QVERIFY(text.contains("Persons"));
        QVERIFY2(text.indexOf("Last Name") >= 0 && text.indexOf("Last Name") < text.indexOf("First Name"),
                 qPrintable(text));
        QVERIFY(!text.contains("Phone"));
        // the User list prints nothing
        QVERIFY(!PrintListWindow("User", persons(2), table, {2}, width, control, ReportDestination::pdf(chosen)));
        QVERIFY(m_prompter->shown.isEmpty());
    }

    void listPreviewStaysOpenOnItsOwn()
    {
        PrinterControl control(withPrinter);
        ReportDestination preview;
        preview.kind = ReportDestination::Kind::Preview;
        {
            Recordset rs = persons(5);
            // The inner block destroys rs before the dialog is examined, so the pages painted
            // afterwards cannot rely on it.
            QVERIFY(PrintListReport(personColumns(1500), QStringLiteral("Persons"), rs, control, preview));
        } // the list's recordset is gone; the preview keeps its own copy
        QPrintPreviewDialog *dialog = nullptr;
        // Searches the top-level widgets for the preview dialog; if there are several, the last
        // one found is kept.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<QPrintPreviewDialog *>(w))
                dialog = d;
        }
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // The dialog title is the report title followed by " -Report".
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Persons -Report"));
        // The short wait lets the dialog paint its pages, so a failure while painting would reach
        // the prompter before the check.
        QTest::qWait(50);
        QVERIFY(m_prompter->shown.isEmpty()); // the pages painted without a failure
        // QPointer turns null once the dialog is deleted. QTRY_VERIFY polls, so the dialog has to
        // delete itself after close within the timeout.
        QPointer<QPrintPreviewDialog> guard(dialog);
        dialog->close();
        QTRY_VERIFY(guard.isNull());
    }
};

// QTEST_MAIN builds the QApplication that the widgets, printers and preview dialog need.
QTEST_MAIN(TestPrintReport)
#include "tst_printreport.moc"
