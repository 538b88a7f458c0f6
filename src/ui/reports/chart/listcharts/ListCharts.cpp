/*
 * Connects list windows to chart views through hooks. install fills the chart hooks, toggled
 * builds or removes the view, redraw asks a ChartLoader first for the period and then for the
 * sheet, and print opens a preview over the sheet on show. ensureView reuses a view found by its
 * object name, so a window gets one view and one set of connections. The view and the list's grid
 * keep one current record: each change on either side is mapped, through the record key in a row's
 * first info column, to the other side.
 */
#include "ListCharts.h"

#include "core/app/Prompter.h"
#include "core/lists/ListSettings.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindow.h"
#include "ui/lists/ListWindowHooks.h"
#include "core/reports/ListReport.h"
#include "core/reports/Twips.h"
#include "core/reports/WindowsColor.h"
#include "core/reports/chart/ChartLoader.h"
#include "ui/reports/chart/ChartView.h"
#include "ui/reports/chart/WaitCursor.h"
#include "ui/reports/preview/PrintPreviewWindow.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLocale>
#include <QTableView>
#include <QToolButton>

namespace tess {

namespace {

constexpr int kGrey = 12632256;

// Drawing a chart is no filtered list: the filter button shows grey.
void greyFilterButton(ListWindow &window)
{
    auto *filter = window.findChild<QToolButton *>(QStringLiteral("cmdFilter"));
    if (!filter)
        return;
    QPalette p = filter->palette();
    p.setColor(QPalette::Button, colorFromWindows(kGrey));
    filter->setPalette(p);
    filter->setAutoFillBackground(true);
    // Besides the grey button colour, the filterActive property is cleared.
    filter->setProperty("filterActive", false);
}

// The record a chart row stands for: a Gantt row keeps its record's key
// in its first (hidden) column; 0 for rows of other charts.
qint64 rowKey(const ChartSheet &sheet, int row)
{
    // An out-of-range row gives 0, which callers read as no record.
    if (row < 0 || row >= sheet.dataRowCount())
        return 0;
    return sheet.rows[size_t(row)].info.value(0).toLongLong();
}

// The chart outlines the record the list stands on (its counter, the
// navigator's moves).
void showCurrentRecord(ListWindow &window, ChartView &view)
{
    const std::shared_ptr<const ChartSheet> sheet = view.sheet();
    const qint64 key = window.currentKey();
    // A key of 0 or less stands for no record, and the chart is left as it is.
    if (!sheet || key <= 0)
        return;
    // A linear search in which the first row with the key wins. A key not in the chart leaves the
    // current row unchanged.
    for (int row = 0; row < sheet->dataRowCount(); ++row) {
        if (rowKey(*sheet, row) == key) {
            view.setCurrentRow(row);
            return;
        }
    }
}

// Takes the list grid's font for a new view. The connections below are made only here, so repeated
// redraws do not stack them.
ChartView *ensureView(ListWindow &window)
{
    if (ChartView *view = ListCharts::viewOf(window))
        return view;
    auto *view = new ChartView(&window);
    view->setFont(window.grid()->font());
    // One current record for the chart and the list behind it, whichever
    // the user moves.
    QObject::connect(view, &ChartView::currentRowChanged, &window, [&window, view](int row) {
        const std::shared_ptr<const ChartSheet> sheet = view->sheet();
        const qint64 key = sheet ? rowKey(*sheet, row) : 0;
        // Maps the chart row's key to a list row; a row without a key, or one the list lacks, is
        // ignored.
        const int listRow = key > 0 ? window.gridModel()->rowOfKey(key) : -1;
        // The list moves only when it stands on another record. Its own change then calls
        // showCurrentRecord, which finds the same row, and setCurrentRow returns early, so the two
        // signals do not bounce. The window's row passed is the model row plus one.
        if (listRow >= 0 && window.currentKey() != key)
            window.setCurrentRow(listRow + 1);
    });
    QObject::connect(window.grid()->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [&window, view] { showCurrentRecord(window, *view); });
    return view;
}

} // namespace

void ListCharts::install(ListWindowHooks &hooks)
{
    // Hooks already set are kept, so install can run more than once without replacing them.
    if (!hooks.chartToggled)
        hooks.chartToggled = &ListCharts::toggled;
    if (!hooks.redrawChart)
        hooks.redrawChart = &ListCharts::redraw;
    if (!hooks.printChart)
        hooks.printChart = &ListCharts::print;
}

ChartView *ListCharts::viewOf(ListWindow &window)
{
    return window.findChild<ChartView *>(QStringLiteral("chartGrid"));
}

void ListCharts::toggled(ListWindow &window, bool on)
{
    if (on) {
        redraw(window);
        return;
    }
    // Removing the parent at once means viewOf no longer finds the view; deleteLater frees it once
    // control returns to the event loop.
    if (ChartView *view = viewOf(window)) {
        window.setChartWidget(nullptr);
        view->setParent(nullptr);
        view->deleteLater();
    }
}

void ListCharts::redraw(ListWindow &window)
{
    const ChartKind kind = chartKindOf(window.kind());
    DataGateway *gateway = window.gateway();
    // Nothing happens for kinds without a chart, without a gateway, or with the chart toggle off.
    if (kind == ChartKind::None || !gateway || !window.isChartOn())
        return;
    ChartView *view = ensureView(window);
    greyFilterButton(window);
    window.setChartWidget(view);

    // The period stored under this list's name goes to the loader with the node's where part.
    const ListSettings::Period stored = ListSettings(window.info().name).period();
    ChartLoader loader(*gateway, kind, window.wherePart());
    std::optional<ChartPeriod> period;
    DataStatus st;
    {
        WaitCursor wait;
        st = loader.period(stored, &period);
    }
    // A failed status and a missing period both empty the view; the status goes to Prompter's
    // failure either way.
    if (!st || !period) {
        // Nothing dated under this node: the chart stays empty.
        view->setSheet(nullptr);
        Prompter::instance().failure(st);
        return;
    }
    // A span over WarnDays asks first, and answering no empties the view.
    if (period->dayCount() > ChartPeriod::WarnDays) {
        const QLocale locale;
        const QString text = QStringLiteral("The chart would span %1 days, from %2 to %3. Drawing it may take a while. "
                                            "Draw it anyway?")
                                 .arg(period->dayCount())
                                 .arg(locale.toString(period->start, QLocale::ShortFormat),
                                      locale.toString(period->end, QLocale::ShortFormat));
        if (!Prompter::instance().askYesNo(text, window.windowTitle())) {
            view->setSheet(nullptr);
            return;
        }
    }
    const QFontMetrics metrics(view->font());
    const double dpi = view->logicalDpiX() > 0 ? view->logicalDpiX() : 96;
    // Texts are measured in pixels with the view's font and turned into twips at the view's dpi,
    // so the loader sizes columns in twips like the rest of the sheet.
    const ChartTextWidth measure = [metrics, dpi](const QString &text) {
        return pixelsToTwips(metrics.horizontalAdvance(text), dpi);
    };
    auto sheet = std::make_shared<ChartSheet>();
    {
        WaitCursor wait;
        st = loader.build(*period, stored.show, QDate::currentDate(), measure, sheet.get());
    }
    if (!st) {
        view->setSheet(nullptr);
        Prompter::instance().failure(st);
        return;
    }
    sheet->title = listChartCaption(window.kind());
    // setSheet resets both scroll positions and lays out the columns first; then today is scrolled
    // into view and the list's record is outlined.
    view->setSheet(std::move(sheet));
    view->scrollToDay(QDate::currentDate());
    showCurrentRecord(window, *view);
}

void ListCharts::print(ListWindow &window)
{
    ChartView *view = viewOf(window);
    if (!view || !view->sheet())
        return;
    // The preview deletes itself when closed; if setSheet refuses the sheet, it is deleted at once
    // and never shown.
    auto *preview = new PrintPreviewWindow(&window);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(listChartCaption(window.kind()));
    // The view's row height in twips and its font go along, so printed rows match the screen's.
    if (!preview->setSheet(view->sheet(), view->rowHeightTwips(), view->font())) {
        delete preview;
        return;
    }
    preview->show();
}

} // namespace tess
