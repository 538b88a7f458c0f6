/*
 * A window that shows a ChartSheet page by page, prints a range of pages and saves the page on
 * show as a JPEG. setSheet makes a ChartPageRenderer. layOut combines the paper of the default
 * printer (A4 without one), the orientation and the stored margins, lays the sheet out, and
 * redraws. redraw renders the current page at m_zoom into the PreviewPageWidget. The zoom box,
 * page box and navigation buttons only change m_zoom or m_page and redraw. The options panel
 * writes margins and orientation to the Printer settings and lays out again. Printing paints the
 * same renderer pages on a QPrinter scaled to twips.
 */
#include "PrintPreviewWindow.h"

#include "PreviewPageWidget.h"

#include "core/app/Prompter.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/app/settings/Settings.h"
#include "core/reports/Twips.h"
#include "core/reports/chart/PreviewMath.h"
#include "ui/reports/chart/WaitCursor.h"
#include "core/reports/jpeg/JpegEncoder.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

// The settings section shared by the margins, WholeDoc and Orientation.
const QString kSection = QStringLiteral("Printer");
// The margin in twips when a setting is missing or unreadable.
constexpr int kDefaultMargin = 700;

// The fixed zoom entries. Text that matches one of them is kept as shown; any other zoom shows as
// a rounded percentage.
const QStringList kZoomEntries{QStringLiteral("200"), QStringLiteral("150"), QStringLiteral("125"),
                               QStringLiteral("100"), QStringLiteral("75"),  QStringLiteral("50"),
                               QStringLiteral("25"),  QStringLiteral("Fit Width"), QStringLiteral("Fit Height"),
                               QStringLiteral("Fit Page")};

int marginSetting(const QString &key)
{
    bool ok = false;
    const int v = readSetting(kSection, key, QString::number(kDefaultMargin)).trimmed().toInt(&ok);
    // Negative or non-numeric values fall back to the default margin.
    return ok && v >= 0 ? v : kDefaultMargin;
}

// The default printer's paper, A4 without a printer; twips, portrait.
QSize defaultPaperTwips()
{
    QPageSize size(QPageSize::A4);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull() && info.defaultPageSize().isValid())
        size = info.defaultPageSize();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Millimetres to twips at 25.4 mm per inch: 210 mm becomes 210 * TwipsPerInch / 25.4 twips,
    // rounded.
    return {qRound(mm.width() * TwipsPerInch / 25.4), qRound(mm.height() * TwipsPerInch / 25.4)};
}

QToolButton *navigateButton(QWidget *parent, int index, const QString &text, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("cmdNavigate_%1").arg(index));
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

// Adds a captioned text box in a grid row, the label in column 0 and the box in column 1.
QLineEdit *marginBox(QWidget *parent, QGridLayout *grid, int row, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(caption);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

// A plain widget reaches screen readers as a nameless part of something;
// the preview is a window of its own.
QAccessibleInterface *previewAccessible(const QString &className, QObject *object)
{
    // Only objects of exactly the PrintPreviewWindow class get the Window role; nullptr leaves
    // every other object to the other factories.
    if (className == QLatin1String(PrintPreviewWindow::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

PrintPreviewWindow::PrintPreviewWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // A function-local static installs the factory once per process, when the first preview window
    // is made.
    static const bool accessible = (QAccessible::installFactory(previewAccessible), true);
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("frmPreviewNew"));
    setWindowTitle(QStringLiteral("Preview"));
    buildUi();
    // readSettings sets only members and m_printer; the panel's boxes take these values later, in
    // showOptions.
    readSettings();
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

void PrintPreviewWindow::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);

    auto *zoomLabel = new QLabel(QStringLiteral("Zoom"), this);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    m_zoomBox->setAccessibleName(QStringLiteral("Zoom"));
    m_zoomBox->setEditable(true);
    // Typed text is never added as an entry; applyZoomText reads it instead.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->addItems(kZoomEntries);
    m_zoomBox->setCurrentText(m_zoomText);
    zoomLabel->setBuddy(m_zoomBox);
    bar->addWidget(zoomLabel);
    bar->addWidget(m_zoomBox);

    m_first = navigateButton(this, 0, QStringLiteral("<<"), QStringLiteral("View first page"));
    m_previous = navigateButton(this, 1, QStringLiteral("<"), QStringLiteral("View previous page"));
    auto *pageLabel = new QLabel(QStringLiteral("Page"), this);
    m_pageBox = new QLineEdit(this);
    m_pageBox->setObjectName(QStringLiteral("txtPage"));
    m_pageBox->setAccessibleName(QStringLiteral("Page"));
    m_pageBox->setMaximumWidth(90);
    m_pageBox->setAlignment(Qt::AlignCenter);
    pageLabel->setBuddy(m_pageBox);
    m_next = navigateButton(this, 2, QStringLiteral(">"), QStringLiteral("View next page"));
    m_last = navigateButton(this, 3, QStringLiteral(">>"), QStringLiteral("View last page"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_previous, pageLabel, m_pageBox, m_next, m_last})
        bar->addWidget(w);

    auto *exportButton = new QPushButton(QStringLiteral("&Save As jpg"), this);
    exportButton->setObjectName(QStringLiteral("cmdExport"));
    m_options = new QPushButton(QStringLiteral("Print Options"), this);
    m_options->setObjectName(QStringLiteral("cmdPrintOptions"));
    m_options->setCheckable(true);
    auto *printButton = new QPushButton(QStringLiteral("Print"), this);
    printButton->setObjectName(QStringLiteral("cmdPrint"));
    printButton->setDefault(true);
    printButton->setAutoDefault(true);
    auto *closeButton = new QPushButton(QStringLiteral("Exit"), this);
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    closeButton->setShortcut(Qt::Key_Escape);
    bar->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{exportButton, m_options, printButton, closeButton})
        bar->addWidget(w);

    // The inline options panel.
    m_optionsPanel = new QGroupBox(QStringLiteral("Print Options"), this);
    m_optionsPanel->setObjectName(QStringLiteral("fraPrintOptions"));
    auto *grid = new QGridLayout(m_optionsPanel);
    m_portrait = new QRadioButton(QStringLiteral("Portrait"), m_optionsPanel);
    m_portrait->setObjectName(QStringLiteral("optPortrait"));
    m_landscapeButton = new QRadioButton(QStringLiteral("Landscape"), m_optionsPanel);
    m_landscapeButton->setObjectName(QStringLiteral("optLandscape"));
    grid->addWidget(m_portrait, 0, 0);
    grid->addWidget(m_landscapeButton, 0, 1);
    m_top = marginBox(m_optionsPanel, grid, 1, "txtTopMargin", QStringLiteral("Top margin"));
    m_left = marginBox(m_optionsPanel, grid, 2, "txtLeftMargin", QStringLiteral("Left margin"));
    m_bottom = marginBox(m_optionsPanel, grid, 3, "txtBottomMargin", QStringLiteral("Bottom margin"));
    m_right = marginBox(m_optionsPanel, grid, 4, "txtRightMargin", QStringLiteral("Right margin"));
    // The right edge of the paper is the limit for columns.
    m_right->setReadOnly(true);
    m_right->setText(QStringLiteral("0"));
    m_whole = new QCheckBox(QStringLiteral("Fill whole page"), m_optionsPanel);
    m_whole->setObjectName(QStringLiteral("chkWholeDoc"));
    grid->addWidget(m_whole, 5, 0, 1, 2);
    auto *ok = new QPushButton(QStringLiteral("OK"), m_optionsPanel);
    ok->setObjectName(QStringLiteral("cmdOptionsOk"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), m_optionsPanel);
    cancel->setObjectName(QStringLiteral("cmdOptionsCancel"));
    grid->addWidget(ok, 6, 0);
    grid->addWidget(cancel, 6, 1);
    // The panel starts hidden; the checkable Print Options button shows and hides it.
    m_optionsPanel->hide();

    auto *middle = new QHBoxLayout;
    layout->addLayout(middle, 1);
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("pageArea"));
    m_area->setAccessibleName(QStringLiteral("Page view"));
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setBackgroundRole(QPalette::Dark);
    m_area->horizontalScrollBar()->setSingleStep(10);
    m_area->verticalScrollBar()->setSingleStep(10);
    m_pageWidget = new PreviewPageWidget(m_area);
    m_area->setWidget(m_pageWidget);
    middle->addWidget(m_area, 1);
    middle->addWidget(m_optionsPanel);

    auto *status = new QHBoxLayout;
    auto *record = new QLabel(QStringLiteral("Record:"), this);
    record->setObjectName(QStringLiteral("lblRecord"));
    m_paperLabel = new QLabel(this);
    m_paperLabel->setObjectName(QStringLiteral("lblPaper"));
    status->addWidget(record);
    status->addStretch();
    status->addWidget(m_paperLabel);
    layout->addLayout(status);

    // A chosen entry applies its text at once; a typed value applies only on Return.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) { applyZoomText(m_zoomBox->itemText(index)); });
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { applyZoomText(m_zoomBox->currentText()); });
    connect(m_first, &QToolButton::clicked, this, [this] { goToPage(1); });
    connect(m_previous, &QToolButton::clicked, this, [this] { goToPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { goToPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { goToPage(pageCount()); });
    connect(m_pageBox, &QLineEdit::returnPressed, this, [this] {
        // typedPage checks the text against the page count. On bad input updateNavigation restores
        // the box's "page / count" text.
        if (const auto page = PreviewMath::typedPage(m_pageBox->text(), pageCount()))
            goToPage(*page);
        else
            updateNavigation();
    });
    connect(exportButton, &QPushButton::clicked, this, &PrintPreviewWindow::saveAsJpeg);
    connect(m_options, &QPushButton::clicked, this, [this](bool on) {
        if (on)
            showOptions();
        else
            m_optionsPanel->hide();
    });
    connect(printButton, &QPushButton::clicked, this, &PrintPreviewWindow::print);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ok, &QPushButton::clicked, this, &PrintPreviewWindow::acceptOptions);
    // Cancel drops the edits, because showOptions refills the boxes from the members the next time
    // it runs.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_optionsPanel->hide();
        m_options->setChecked(false);
    });
    resize(1000, 760);
}

void PrintPreviewWindow::readSettings()
{
    m_paperSetup.top = marginSetting(QStringLiteral("TopMargin"));
    m_paperSetup.left = marginSetting(QStringLiteral("LeftMargin"));
    m_paperSetup.bottom = marginSetting(QStringLiteral("BottomMargin"));
    // WholeDoc is true for "True" in any letter case and false for anything else.
    m_wholeDoc = readSetting(kSection, QStringLiteral("WholeDoc"), QStringLiteral("False")).trimmed()
                     .compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    // Orientation "2" means landscape; any other value means portrait.
    m_landscape = readSetting(kSection, QStringLiteral("Orientation"), QStringLiteral("1")).trimmed() == QLatin1String("2");
    if (m_landscape)
        m_printer.ChngOrientationLandscape();
    else
        m_printer.ChngOrientationPortrait();
}

bool PrintPreviewWindow::setSheet(std::shared_ptr<const ChartSheet> sheet, int rowHeightTwips, const QFont &font)
{
    // A null sheet shows the message and returns false, so the caller can delete the window
    // unshown.
    if (!sheet) {
        Prompter::instance().message(
            QStringLiteral("Value to 'FlexName' property is invalid; it should be name of the MSHFlexGrid control or "
                           "MSFlexGrid control. "),
            QStringLiteral("Invalid Property"), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return false;
    }
    m_sheet = std::move(sheet);
    // A new renderer for each sheet. Page 1 is set before layOut, which clamps it anyway.
    m_renderer = ChartPageRenderer(m_sheet, rowHeightTwips, font);
    m_page = 1;
    layOut();
    return true;
}

void PrintPreviewWindow::layOut()
{
    // The paper is read from the default printer each time, in portrait; landscape swaps the
    // sides, so W x H paper becomes H x W.
    const QSize paper = defaultPaperTwips();
    PaperSetup setup = m_paperSetup;
    setup.width = m_landscape ? paper.height() : paper.width();
    setup.height = m_landscape ? paper.width() : paper.height();
    {
        WaitCursor wait;
        m_renderer.layOut(setup);
    }
    // A new layout may have fewer pages, so the page is clamped to 1..pageCount; it stays 1 when
    // there are none.
    m_page = std::clamp(m_page, 1, std::max(1, pageCount()));
    m_paperLabel->setText(PreviewMath::paperSizeLabel(setup.width, setup.height));
    redraw();
}

double PrintPreviewWindow::screenDpi() const { return logicalDpiX() > 0 ? logicalDpiX() : 96.0; }

// The JPEG export takes the picture the widget shows: the current page at the current zoom and
// screen dpi.
QImage PrintPreviewWindow::pagePicture() const { return m_pageWidget->picture(); }

void PrintPreviewWindow::redraw()
{
    m_pageWidget->setPicture(m_renderer.image(m_page, m_zoom, screenDpi()));
    updateNavigation();
    // m_drawn lets showEvent skip a second draw when a layout has already drawn.
    m_drawn = true;
}

void PrintPreviewWindow::updateNavigation()
{
    // Zero pages show as "1 / 1" with every navigation button off.
    const int count = std::max(1, pageCount());
    m_first->setEnabled(m_page > 1);
    m_previous->setEnabled(m_page > 1);
    m_next->setEnabled(m_page < count);
    m_last->setEnabled(m_page < count);
    m_pageBox->setText(QStringLiteral("%1 / %2").arg(m_page).arg(count));
}

void PrintPreviewWindow::goToPage(int page)
{
    // Requests out of range or for the same page only refresh the navigation, which also restores
    // the page box text.
    if (page < 1 || page > pageCount() || page == m_page) {
        updateNavigation();
        return;
    }
    m_page = page;
    redraw();
}

void PrintPreviewWindow::applyZoomText(const QString &text)
{
    const PaperSetup &paper = m_renderer.paper();
    const double twipsPerPixel = TwipsPerInch / screenDpi();
    // Pixels to twips, truncated, for the area's size and the scroll bars' widths.
    const auto twips = [twipsPerPixel](int pixels) { return int(pixels * twipsPerPixel); };
    const int viewWidth = twips(m_area->width());
    const int viewHeight = twips(m_area->height());
    const int barWidth = twips(m_area->verticalScrollBar()->sizeHint().width());
    const int barHeight = twips(m_area->horizontalScrollBar()->sizeHint().height());
    // PreviewMath works out the fit zooms from the view size less the bar, the left or top margin
    // and the paper size.
    const double fitW = PreviewMath::fitWidth(viewWidth, barWidth, paper.left, paper.width);
    const double fitH = PreviewMath::fitHeight(viewHeight, barHeight, paper.top, paper.height);
    double zoom = m_zoom;
    if (text == QLatin1String("Fit Width"))
        zoom = fitW;
    else if (text == QLatin1String("Fit Height"))
        zoom = fitH;
    else if (text == QLatin1String("Fit Page"))
        zoom = std::min(fitW, fitH);
    else if (const auto percent = PreviewMath::typedZoomPercent(text))
        zoom = *percent / 100.0;
    else {
        m_zoomBox->setCurrentText(m_zoomText);
        return;
    }
    // Listed entries keep their text, so "Fit Page" stays shown; a typed zoom of 0.8 shows as
    // "80".
    m_zoomText = kZoomEntries.contains(text) ? text : QString::number(qRound(zoom * 100));
    m_zoomBox->setCurrentText(m_zoomText);
    // A redraw happens only when the zoom has changed.
    if (zoom != m_zoom) {
        m_zoom = zoom;
        redraw();
    }
}

void PrintPreviewWindow::print()
{
    // There is nothing to print without pages.
    if (pageCount() < 1)
        return;
    Prompter::PrintChoice choice;
    choice.title = QStringLiteral("Print");
    choice.minPage = 1;
    choice.maxPage = pageCount();
    choice.fromPage = 1;
    choice.toPage = pageCount();
    choice.copies = 1;
    if (!Prompter::instance().choosePrint(choice))
        return;
    // printRange checks the dialog's pages against the page count; with no range, nothing is
    // printed.
    const auto range = PreviewMath::printRange(choice.fromPage, choice.toPage, pageCount());
    if (!range)
        return;

    QPrinter printer(QPrinter::HighResolution);
    // An output file name sends the pages to a PDF file; otherwise a chosen printer name is used,
    // and failing both the printer stays at its default.
    if (!choice.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.outputFile);
    } else if (!choice.printerName.isEmpty()) {
        printer.setPrinterName(choice.printerName);
    }
    const PaperSetup &paper = m_renderer.paper();
    // A full page with zero margins puts the painter's origin at the paper's corner, so the
    // renderer's margins are the only ones.
    printer.setFullPage(true);
    // Twips divided by 20 give points. The size goes in short side first (portrait), and the
    // orientation set next turns it.
    printer.setPageSize(QPageSize(QSizeF(std::min(paper.width, paper.height) / 20.0, std::max(paper.width, paper.height) / 20.0),
                                  QPageSize::Point));
    printer.setPageOrientation(m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setCopyCount(std::max(1, choice.copies));
    printer.setDocName(windowTitle());

    // The wait cursor covers opening the printer and painting every page, and leaves with the
    // function.
    WaitCursor wait;
    QPainter painter;
    if (!painter.begin(&printer)) {
        Prompter::instance().error(QStringLiteral("The printer could not be opened."), QStringLiteral("Print"));
        return;
    }
    // Printer dots per twip; at 600 dpi this is 600 / TwipsPerInch.
    const double scale = printer.resolution() / TwipsPerInch;
    painter.scale(scale, scale);
    for (int page = range->first; page <= range->second; ++page) {
        // newPage runs only between pages, never before the first.
        if (page > range->first)
            printer.newPage();
        m_renderer.paint(painter, page);
    }
    painter.end();
}

void PrintPreviewWindow::saveAsJpeg()
{
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("Save document as jpg file");
    dialog.filter = QStringLiteral("Image JPG Files (*.jpg)");
    dialog.defaultSuffix = QStringLiteral("jpg");
    dialog.directory = ProgramFolder::path();
    dialog.confirmOverwrite = true; // the dialog asks; the file is then replaced
    const QString path = Prompter::instance().saveFile(dialog);
    if (path.isEmpty())
        return;
    WaitCursor wait;
    QString failure;
    try {
        JpegEncoder jpeg;
        jpeg.setQuality(90);
        jpeg.setSamplingFrequencies(2, 2, 1, 1, 1, 1);
        const QImage picture = pagePicture();
        // A nonzero result from samplePicture is turned into a JpegError, so it reaches the same
        // report as encoder failures.
        if (jpeg.samplePicture(picture, picture.width(), picture.height(), 0, 0) != 0)
            throw JpegError(QStringLiteral("The page picture could not be made."));
        const QByteArray data = jpeg.encode();
        // Written beside and moved in place: a failed write leaves the old file.
        QSaveFile file(path);
        // Any failing step gives the file's error string; without commit, QSaveFile drops its
        // temporary file when destroyed.
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
            failure = file.errorString();
    } catch (const JpegError &e) {
        failure = e.message();
    } catch (const std::bad_alloc &) {
        failure = QStringLiteral("Out of memory");
    }
    // A failure is shown with the path in front, as "path: message".
    if (!failure.isEmpty())
        Prompter::instance().error(QStringLiteral("%1: %2").arg(path, failure), QStringLiteral("Save As jpg"));
}

void PrintPreviewWindow::showOptions()
{
    m_portrait->setChecked(!m_landscape);
    m_landscapeButton->setChecked(m_landscape);
    // The margins show in millimetres, converted from twips by PreviewMath.
    m_top->setText(PreviewMath::marginMillimetres(m_paperSetup.top));
    m_left->setText(PreviewMath::marginMillimetres(m_paperSetup.left));
    m_bottom->setText(PreviewMath::marginMillimetres(m_paperSetup.bottom));
    m_whole->setChecked(m_wholeDoc);
    m_options->setChecked(true);
    m_optionsPanel->show();
}

void PrintPreviewWindow::acceptOptions()
{
    m_landscape = m_landscapeButton->isChecked();
    if (m_landscape)
        m_printer.ChngOrientationLandscape();
    else
        m_printer.ChngOrientationPortrait();
    // A box whose text does not parse keeps its old margin.
    if (const auto v = PreviewMath::marginTwips(m_top->text()))
        m_paperSetup.top = *v;
    if (const auto v = PreviewMath::marginTwips(m_left->text()))
        m_paperSetup.left = *v;
    if (const auto v = PreviewMath::marginTwips(m_bottom->text()))
        m_paperSetup.bottom = *v;
    m_wholeDoc = m_whole->isChecked();
    // The margins are stored in twips, the unit marginSetting reads back.
    writeSetting(kSection, QStringLiteral("TopMargin"), QString::number(m_paperSetup.top));
    writeSetting(kSection, QStringLiteral("LeftMargin"), QString::number(m_paperSetup.left));
    writeSetting(kSection, QStringLiteral("BottomMargin"), QString::number(m_paperSetup.bottom));
    writeSetting(kSection, QStringLiteral("WholeDoc"), m_wholeDoc ? QStringLiteral("True") : QStringLiteral("False"));
    writeSetting(kSection, QStringLiteral("Orientation"), m_landscape ? QStringLiteral("2") : QStringLiteral("1"));
    m_optionsPanel->hide();
    m_options->setChecked(false);
    // layOut comes last, so the new margins and orientation show at once.
    layOut();
}

void PrintPreviewWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The caption (the chart's title) names the window.
    if (event->type() == QEvent::WindowTitleChange)
        setAccessibleName(windowTitle());
}

void PrintPreviewWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Draws once on the first show if no layout has drawn yet.
    if (!m_drawn)
        redraw();
}

} // namespace tess
