#pragma once

#include "ChartPageRenderer.h"

#include "ui/reports/PrinterControl.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;

namespace tess {

class PreviewPageWidget;

// The print preview of a chart or time sheet ("frmPreviewNew"): the sheet
// laid out on pages across and down, one page shown at a chosen zoom,
// printing a range of pages, the page on screen saved as a JPEG picture,
// and the margins and orientation in an inline "Print Options" panel kept
// in section [Printer] of the settings.
class PrintPreviewWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PrintPreviewWindow(QWidget *parent = nullptr);
    ~PrintPreviewWindow() override;

    // The sheet to preview (the window keeps its own reference, so the list
    // may rebuild its chart meanwhile). Without one the window says so and
    // returns false.
    bool setSheet(std::shared_ptr<const ChartSheet> sheet, int rowHeightTwips, const QFont &font);

    int pageCount() const { return m_renderer.pageCount(); }
    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }
    const PaperSetup &paper() const { return m_renderer.paper(); }
    const ChartPageLayout &layout() const { return m_renderer.layout(); }
    // The current page at the current zoom, as shown.
    QImage pagePicture() const;

    void goToPage(int page);
    // A zoom entry: "200" ... "25", "Fit Width", "Fit Height", "Fit Page",
    // or a typed number (clamped to 10 .. 200); anything else shows the
    // current zoom again.
    void applyZoomText(const QString &text);

    // The commands.
    void print();
    void saveAsJpeg();
    void showOptions();
    void acceptOptions();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void readSettings();
    void layOut();
    void redraw();
    void updateNavigation();
    double screenDpi() const;

    std::shared_ptr<const ChartSheet> m_sheet;
    ChartPageRenderer m_renderer;
    PrinterControl m_printer;
    PaperSetup m_paperSetup;
    bool m_landscape = false;
    bool m_wholeDoc = false;
    int m_page = 1;
    double m_zoom = 1.0;
    QString m_zoomText = QStringLiteral("100");
    bool m_drawn = false;

    QComboBox *m_zoomBox = nullptr;
    QLineEdit *m_pageBox = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QPushButton *m_options = nullptr;
    QScrollArea *m_area = nullptr;
    PreviewPageWidget *m_pageWidget = nullptr;
    QLabel *m_paperLabel = nullptr;
    QGroupBox *m_optionsPanel = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscapeButton = nullptr;
    QLineEdit *m_top = nullptr;
    QLineEdit *m_left = nullptr;
    QLineEdit *m_bottom = nullptr;
    QLineEdit *m_right = nullptr;
    QCheckBox *m_whole = nullptr;
};

} // namespace tess
