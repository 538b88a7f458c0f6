// The list window's charts and their print preview, driven headless.
#include "../lists/ListTestDatabase.h"
#include "AccessibilityAudit.h"
#include "ScriptedPrompter.h"

#include "core/app/settings/Settings.h"
#include "core/lists/ListSettings.h"
#include "ui/lists/ListWindow.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/reports/chart/ChartView.h"
#include "ui/reports/chart/listcharts/ListCharts.h"
#include "ui/reports/preview/PrintPreviewWindow.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace tess;

// Each test gets a fresh database and scripted prompter from init, so records and queued answers
// from one test do not reach the next.
class tst_ChartWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    // Shared with Prompter::install so a test can queue answers, file names and print choices, and
    // can read back the texts, titles and dialogs that the windows showed.
    std::shared_ptr<ScriptedPrompter> m_prompter;

    // Inserts the task straight into the Task table. Categories 1 ties it to group 1, the node
    // 'gr1' that openTasks selects. Percent defaults to 0.
    void addTask(int key, const QString &name, const QString &start, const QString &finish, int percent = 0)
    {
        m_db->exec(QStringLiteral("insert into Task (PKey, TskName, StartDate, DeliveryDate, PercentComplete, Categories) "
                                  "values (%1, '%2', '%3', '%4', %5, 1)")
                       .arg(key)
                       .arg(name, start, finish)
                       .arg(percent));
    }
    std::unique_ptr<ListWindow> openTasks()
    {
        // The node is stored before the window is created and its kind is set, so the list opens
        // on 'gr1', the group that holds every task inserted here.
        writeSetting(QStringLiteral("TaskList"), QStringLiteral("TaskGroup"), QStringLiteral("gr1"));
        auto w = std::make_unique<ListWindow>();
        w->setKind(RecordKind::Task);
        // A fixed size and show() give the grid and the chart real geometry, which the visibility
        // checks, grabs and page layouts below rely on.
        w->resize(1000, 600);
        w->show();
        return w;
    }
    // A preview of a wide chart: three tasks over a month.
    std::unique_ptr<PrintPreviewWindow> openPreview(ListWindow &w)
    {
        // Clicking the toggle builds the chart. The preview is then given the chart's sheet, its
        // row height in twips and its font, so it lays out the same rows the view shows.
        w.findChild<QToolButton *>(QStringLiteral("chkGantt"))->click();
        ChartView *view = ListCharts::viewOf(w);
        auto preview = std::make_unique<PrintPreviewWindow>();
        preview->setWindowTitle(QStringLiteral("Task Gantt Chart"));
        // A refused sheet yields null, which each caller checks before using the preview.
        if (!preview->setSheet(view->sheet(), view->rowHeightTwips(), view->font()))
            return nullptr;
        preview->show();
        return preview;
    }

private slots:
    // The scripted prompter and the list hooks are installed before any window exists, so every
    // question in a test is answered from the queue. The data is one group, three tasks between
    // May and June, and predecessor links from task 2 to task 1 and from task 3 to task 2, each of
    // type 1 with lag '0d'.
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        ListCharts::install(ListWindowHooks::instance());
        m_db->exec(QStringLiteral("insert into TaskGroup (GroupID, GroupName, Parent, Code) values (1, 'Build', 0, 1)"));
        addTask(1, "Dig", "2024-05-02 08:00:00", "2024-05-04 17:00:00", 50);
        addTask(2, "Pour", "2024-05-06 08:00:00", "2024-05-09 17:00:00");
        addTask(3, "Roof", "2024-05-10 08:00:00", "2024-06-20 17:00:00");
        m_db->exec(QStringLiteral("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (2, 1, 1, '0d')"));
        m_db->exec(QStringLiteral("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (3, 2, 1, '0d')"));
    }
    // Undoes init: the global hooks are cleared and a console prompter replaces the scripted one
    // before this test's prompter and database are released, so nothing global still points at
    // them.
    void cleanup()
    {
        ListWindowHooks::instance() = {};
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_prompter.reset();
        m_db.reset();
    }

    void toggleShowsAndRemovesTheChart()
    {
        auto w = openTasks();
        QCOMPARE(w->rowCount(), 3);
        auto *toggle = w->findChild<QToolButton *>(QStringLiteral("chkGantt"));
        QVERIFY(toggle && toggle->isVisible());
        toggle->click();
        QVERIFY(w->isChartShown());
        ChartView *view = ListCharts::viewOf(*w);
        QVERIFY(view && view->sheet());
        const ChartSheet &sheet = *view->sheet();
        QCOMPARE(sheet.title, QStringLiteral("Task Gantt Chart"));
        // Three tasks give three data rows. The first, Dig, sits at sheet row 2 with its name in
        // column 4.
        QCOMPARE(sheet.dataRowCount(), 3);
        QCOMPARE(sheet.cell(2, 4).text, QStringLiteral("Dig"));
        // From the day before the first start to the day after the last finish.
        QCOMPARE(sheet.periodStart, QDate(2024, 5, 1));
        // With init's data, the first start of 2 May minus a day gives 1 May, and the last finish
        // of 20 June plus a day gives 21 June: 52 days in all.
        QCOMPARE(sheet.periodEnd, QDate(2024, 6, 21));
        QVERIFY(sheet.bar(0) && sheet.bar(2));
        QVERIFY(!sheet.segments().empty());
        // Showing the chart leaves the list filter's indicator off.
        QVERIFY(!w->findChild<QToolButton *>(QStringLiteral("cmdFilter"))->property("filterActive").toBool());
        // grab() forces a full paint, so the chart's drawing code runs at least once under test.
        view->grab(); // paints
        VERIFY_ACCESSIBLE(w.get());

        // A stored period shows only the tasks touching it, its last day included.
        ListSettings(QStringLiteral("Task")).setPeriod({QDate(2024, 5, 5), QDate(2024, 5, 6), true});
        // For the period 5–6 May, Dig ends on 4 May and Roof starts on 10 May, so only Pour (6–9
        // May) remains. The refresh rebuilds the chart from the stored period.
        w->RefereshGrid();
        QCOMPARE(ListCharts::viewOf(*w)->sheet()->dataRowCount(), 1);
        QCOMPARE(ListCharts::viewOf(*w)->sheet()->cell(2, 4).text, QStringLiteral("Pour"));

        // Turning the chart off hands the list back with all three rows.
        toggle->click();
        QVERIFY(!w->isChartShown());
        // Deferred deletions are delivered first, since viewOf reports the view gone only after
        // they have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ListCharts::viewOf(*w));
        QCOMPARE(w->rowCount(), 3);
    }

    // A task added while the chart is on: the chart and the list behind it
    // (its counter, its export) both have it.
    void taskAddedWithTheChartOnReachesTheListToo()
    {
        auto w = openTasks();
        w->findChild<QToolButton *>(QStringLiteral("chkGantt"))->click();
        addTask(4, "Paint", "2024-06-21 08:00:00", "2024-06-22 17:00:00");
        // The task was inserted behind the window's back. AfterEdit tells the window that key 4
        // under node 'gr1' changed, and both the chart and the grid must pick it up.
        w->AfterEdit(QStringLiteral("gr1"), 4, 0);
        QCOMPARE(ListCharts::viewOf(*w)->sheet()->dataRowCount(), 4);
        QCOMPARE(w->rowCount(), 4);
        // The counter reads 'current/total', so the part after the slash is the total.
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("txtCount"))->text().section(u'/', 1), QStringLiteral("4"));
    }

    // The chart outlines the record the list's counter stands on, and a
    // row chosen in the chart is the list's current record.
    void chartAndCounterShowOneRecord()
    {
        auto w = openTasks();
        w->findChild<QToolButton *>(QStringLiteral("chkGantt"))->click();
        ChartView *view = ListCharts::viewOf(*w);
        auto *counter = w->findChild<QLineEdit *>(QStringLiteral("txtCount"));
        // The key of the chart's outlined row: the first info value of each sheet row holds the
        // record key.
        const auto chartKey = [&] { return view->sheet()->rows[size_t(view->currentRow())].info.value(0).toLongLong(); };
        QCOMPARE(chartKey(), w->currentKey());
        // Moving the list to its last record must move the chart's outline with it.
        w->findChild<QToolButton *>(QStringLiteral("cmdLast"))->click();
        QCOMPARE(counter->text(), QStringLiteral("3/3"));
        QCOMPARE(chartKey(), w->currentKey());
        view->setFocus();
        // Home in the chart jumps to its first row. The list must follow, and the total stays 3.
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(chartKey(), w->currentKey());
        QCOMPARE(counter->text().section(u'/', 1), QStringLiteral("3"));
        QCOMPARE(w->currentKey(), view->sheet()->rows[0].info.value(0).toLongLong());
    }

    void decadesAreAskedAboutFirst()
    {
        // A task from 1990 to 2030 stretches the chart over decades, so showing it first asks a
        // question whose text mentions days.
        addTask(4, "Forever", "1990-01-01 08:00:00", "2030-12-31 17:00:00");
        auto w = openTasks();
        // Answering No leaves the toggle on but the view without a sheet.
        m_prompter->answers.enqueue(Prompter::Answer::No);
        w->findChild<QToolButton *>(QStringLiteral("chkGantt"))->click();
        QVERIFY(m_prompter->lastText().contains(QStringLiteral("days")));
        QVERIFY(!ListCharts::viewOf(*w)->sheet());
        // This click turns the toggle off again, so the next click asks anew and takes the queued
        // Yes.
        w->findChild<QToolButton *>(QStringLiteral("chkGantt"))->click();
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        QElapsedTimer timer;
        timer.start();
        w->findChild<QToolButton *>(QStringLiteral("chkGantt"))->click();
        QVERIFY(ListCharts::viewOf(*w)->sheet());
        // 31 Dec 1989 to 1 Jan 2031 is about 15,000 days, one column per day, hence more than
        // 14000 columns.
        QVERIFY(ListCharts::viewOf(*w)->sheet()->columnCount() > 14000);
        ListCharts::viewOf(*w)->grab();
        // Building and painting that sheet must take less than ten seconds.
        QVERIFY(timer.elapsed() < 10000);
    }

    void previewPagesZoomAndNavigation()
    {
        auto w = openTasks();
        auto preview = openPreview(*w);
        QVERIFY(preview);
        QCOMPARE(preview->objectName(), QStringLiteral("frmPreviewNew"));
        // 52 days of columns do not fit across one portrait page.
        QVERIFY(preview->pageCount() >= 2);
        auto *page = preview->findChild<QLineEdit *>(QStringLiteral("txtPage"));
        // The page box reads 'current / total'.
        QCOMPARE(page->text(), QStringLiteral("1 / %1").arg(preview->pageCount()));
        // On page 1 button 0 is disabled. Button 3 jumps to the last page, where button 2 is
        // disabled.
        QVERIFY(!preview->findChild<QToolButton *>(QStringLiteral("cmdNavigate_0"))->isEnabled());
        preview->findChild<QToolButton *>(QStringLiteral("cmdNavigate_3"))->click();
        QCOMPARE(preview->currentPage(), preview->pageCount());
        QVERIFY(!preview->findChild<QToolButton *>(QStringLiteral("cmdNavigate_2"))->isEnabled());
        // Text that is not a page number is rejected, and the box shows the current page again,
        // here the last one.
        page->setText(QStringLiteral("x"));
        QTest::keyClick(page, Qt::Key_Return);
        QCOMPARE(page->text(), QStringLiteral("%1 / %1").arg(preview->pageCount()));
        page->setText(QStringLiteral("1"));
        QTest::keyClick(page, Qt::Key_Return);
        QCOMPARE(preview->currentPage(), 1);

        auto *zoom = preview->findChild<QComboBox *>(QStringLiteral("cboZoom"));
        // There are ten preset zoom levels, and 100 is chosen at the start.
        QCOMPARE(zoom->count(), 10);
        QCOMPARE(zoom->currentText(), QStringLiteral("100"));
        // A level below the range is raised to 10 %, which is the 0.1 checked next.
        zoom->setEditText(QStringLiteral("5"));
        QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
        QCOMPARE(preview->zoom(), 0.1);
        // Text that is not a number keeps the zoom and puts the box back to the level in force,
        // 10.
        zoom->setEditText(QStringLiteral("abc"));
        QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
        QCOMPARE(zoom->currentText(), QStringLiteral("10"));
        QCOMPARE(preview->zoom(), 0.1);
        // For this window and page, Fit Page lands strictly between 10 % and 200 %.
        preview->applyZoomText(QStringLiteral("Fit Page"));
        QVERIFY(preview->zoom() > 0.1 && preview->zoom() < 2);
        preview->applyZoomText(QStringLiteral("100"));
        // The paper label reads width by height in centimetres, so this is the portrait page.
        QCOMPARE(preview->findChild<QLabel *>(QStringLiteral("lblPaper"))->text(), QStringLiteral("21.00cm x 29.70cm"));
        VERIFY_ACCESSIBLE(preview.get());
    }

    void previewIsANamedWindow()
    {
        auto w = openTasks();
        auto preview = openPreview(*w);
        // The preview is exposed to assistive tools as a window whose accessible name is the title
        // set in openPreview.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(preview.get());
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Window);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Task Gantt Chart"));
    }

    void pagesAcrossCarryTheNamesAndTheLegend()
    {
        // The PDF text is read back with pdftotext, so the test is skipped where that tool is not
        // on the PATH.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils are not installed");
        auto w = openTasks();
        auto preview = openPreview(*w);
        // On screen the legend is a line under the chart.
        auto *legend = ListCharts::viewOf(*w)->findChild<QLabel *>(QStringLiteral("lblChartLegend"));
        QVERIFY(legend && legend->isVisible());
        QVERIFY(legend->text().contains(QStringLiteral("critical path")));

        QVERIFY(preview->pageCount() >= 2);
        // The print dialog is answered with every page, one copy, and a PDF file inside the test's
        // home folder.
        Prompter::PrintChoice answer;
        answer.fromPage = 1;
        answer.toPage = preview->pageCount();
        answer.copies = 1;
        answer.outputFile = m_db->m_home.filePath(QStringLiteral("wide.pdf"));
        m_prompter->prints.enqueue(answer);
        preview->print();
        // Each page is extracted on its own (-f and -l set to the same page, output to stdout).
        // Every page must carry a task name and the legend, so pages further right repeat the name
        // column and the legend.
        for (int page = 1; page <= preview->pageCount(); ++page) {
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                     QString::number(page), answer.outputFile, QStringLiteral("-")});
            QVERIFY(text.waitForFinished(60000));
            const QString shown = QString::fromUtf8(text.readAllStandardOutput());
            QVERIFY2(shown.contains(QStringLiteral("Pour")), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(shown)));
            QVERIFY2(shown.contains(legend->text()), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(shown)));
        }
    }

    void milestoneIsADiamond()
    {
        // Start equals finish, which makes this a milestone. As the fourth task it lands on sheet
        // row 5 whether rows follow key order or start order.
        addTask(4, "Handover", "2024-05-15 12:00:00", "2024-05-15 12:00:00");
        auto w = openTasks();
        auto preview = openPreview(*w);
        const ChartSheet &sheet = *ListCharts::viewOf(*w)->sheet();
        QCOMPARE(sheet.cell(5, 4).text, QStringLiteral("Handover"));
        // The wide chart is split across pages, so the pages are searched for the one holding the
        // 15 May column.
        const int day = sheet.dayColumn(QDate(2024, 5, 15));
        for (int page = 1; page <= preview->pageCount(); ++page) {
            for (const auto &c : preview->layout().columnsOf(page)) {
                if (c.index != day)
                    continue;
                preview->goToPage(page);
                const QImage picture = preview->pagePicture();
                // Layout positions are in paper units. Dividing the picture's width by the paper's
                // width converts them to pixels.
                const double scale = double(picture.width()) / preview->paper().width;
                for (const auto &r : preview->layout().rowsOf(page)) {
                    if (r.index != 5)
                        continue;
                    // Noon: the middle of the day's column, the middle of the row.
                    const QColor centre = picture.pixelColor(qRound((c.pos + c.size / 2.0) * scale),
                                                             qRound((r.pos + r.size / 2.0) * scale));
                    // The diamond's centre pixel must be pure blue. The test ends at the first
                    // page that holds both the column and the row.
                    QCOMPARE(centre, QColor(Qt::blue));
                    return;
                }
            }
        }
        // This is reached only when no page holds both the milestone's day column and its row.
        QFAIL("the milestone's day and row are on no page");
    }

    void optionsAreKeptAndRelayTheChart()
    {
        auto w = openTasks();
        auto preview = openPreview(*w);
        // Page 1's column count in portrait, compared after the switch to landscape.
        const std::size_t portraitColumns = preview->layout().columnsOf(1).size();
        preview->findChild<QPushButton *>(QStringLiteral("cmdPrintOptions"))->click();
        auto *top = preview->findChild<QLineEdit *>(QStringLiteral("txtTopMargin"));
        // The dialog shows the stored top margin. The margin of 0 and the landscape choice are
        // saved to the Printer settings on OK, as the reads that follow show.
        QCOMPARE(top->text(), QStringLiteral("12"));
        top->setText(QStringLiteral("0"));
        preview->findChild<QWidget *>(QStringLiteral("optLandscape"))->setProperty("checked", true);
        preview->findChild<QPushButton *>(QStringLiteral("cmdOptionsOk"))->click();
        QCOMPARE(readSetting(QStringLiteral("Printer"), QStringLiteral("TopMargin")), QStringLiteral("113"));
        QCOMPARE(readSetting(QStringLiteral("Printer"), QStringLiteral("Orientation")), QStringLiteral("2"));
        QCOMPARE(readSetting(QStringLiteral("Printer"), QStringLiteral("WholeDoc")), QStringLiteral("False"));
        // Landscape swaps the paper, so the width is now the long side and more day columns fit on
        // page 1.
        QCOMPARE(preview->paper().width, 16838);
        QVERIFY(preview->layout().columnsOf(1).size() > portraitColumns);
        QCOMPARE(preview->findChild<QLabel *>(QStringLiteral("lblPaper"))->text(), QStringLiteral("29.70cm x 21.00cm"));
        // Settings outlive the preview, so the orientation is moved back from the landscape value
        // stored above.
        writeSetting(QStringLiteral("Printer"), QStringLiteral("Orientation"), QStringLiteral("1"));
    }

    void jpegOfThePageAtItsPixelSize()
    {
        auto w = openTasks();
        auto preview = openPreview(*w);
        const QString path = m_db->m_home.filePath(QStringLiteral("page.jpg"));
        // An existing file is replaced once the dialog has asked.
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // The queued path answers the save dialog. The check that follows shows the dialog was
        // told to confirm overwriting the file.
        m_prompter->files.enqueue(path);
        preview->findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
        QCOMPARE(m_prompter->fileDialogs.last().title, QStringLiteral("Save document as jpg file"));
        QVERIFY(m_prompter->fileDialogs.last().confirmOverwrite);
        QImage picture(path);
        QVERIFY(!picture.isNull());
        // The picture matches the paper at zoom 1 and the screen's logical DPI. At 96 DPI this
        // portrait page is 794 × 1123 pixels.
        const QSize expected = ChartPageRenderer::pixelSize(preview->paper(), 1.0, preview->logicalDpiX());
        QCOMPARE(picture.size(), expected);
        if (preview->logicalDpiX() == 96)
            QCOMPARE(picture.size(), QSize(794, 1123));
        // At 50 % the picture halves.
        preview->applyZoomText(QStringLiteral("50"));
        m_prompter->files.enqueue(path);
        preview->findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
        QCOMPARE(QImage(path).size(), ChartPageRenderer::pixelSize(preview->paper(), 0.5, preview->logicalDpiX()));

        // A folder that does not exist: the reason, nothing written.
        const QString missing = m_db->m_home.filePath(QStringLiteral("no/such/page.jpg"));
        m_prompter->files.enqueue(missing);
        preview->findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
        // The message starts with the path that failed, and no file is created.
        QVERIFY(m_prompter->lastText().startsWith(missing));
        QVERIFY(!QFile::exists(missing));
    }

    void printsARangeTwice()
    {
        auto w = openTasks();
        auto preview = openPreview(*w);
        // Printing twice from the same preview checks that a second print still produces a whole
        // document.
        for (int run = 0; run < 2; ++run) {
            Prompter::PrintChoice answer;
            answer.fromPage = 2;
            answer.toPage = 1; // reversed: pages 1 and 2
            answer.copies = 1;
            answer.outputFile = m_db->m_home.filePath(QStringLiteral("print%1.pdf").arg(run));
            m_prompter->prints.enqueue(answer);
            preview->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
            QFile pdf(answer.outputFile);
            QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(answer.outputFile));
            const QByteArray data = pdf.readAll();
            QVERIFY(data.startsWith("%PDF"));
            // Page objects are counted as '/Type /Page' followed by a line break or a space, which
            // leaves out '/Type /Pages'. A count of two means pages 1 and 2.
            QCOMPARE(data.count("/Type /Page\n") + data.count("/Type /Page\r") + data.count("/Type /Page "), 2);
        }
        // There is one print dialog per run, and each offers pages up to the preview's page count.
        QCOMPARE(m_prompter->printDialogs.size(), 2);
        QCOMPARE(m_prompter->printDialogs.first().maxPage, preview->pageCount());
    }

    void noSheetIsRefused()
    {
        PrintPreviewWindow preview;
        // A preview given no sheet refuses it and reports this under the 'Invalid Property' title.
        QVERIFY(!preview.setSheet(nullptr, 255, QFont()));
        QCOMPARE(m_prompter->shown.last().title, QStringLiteral("Invalid Property"));
    }
};

QTEST_MAIN(tst_ChartWindows)
#include "tst_ChartWindows.moc"
